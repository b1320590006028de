// Seeded runs over every generator in both modes, checked against the rational oracle that reads
// the text each item shows.
#include "core/numbers.h"
#include "quickcalc/oracle.h"
#include "quickcalc/qc_testing.h"
#include "quickcalc/tallyvo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kv::test {
namespace {

// An evaluable text may hold only digits, the point, + - * / ( ) and blanks; a full-width sign, ×
// or ÷, or an X makes it fail, as "14＋X" would.
bool onlyEvaluatorCharacters(const QString& expr) {
  for (QChar c : expr)
    if (!(c.isDigit() || QStringLiteral(".+-*/() ").contains(c))) return false;
  return true;
}

TEST(QuickCalcProperty, EveryKeyValueIsTheExactValueOfTheShownItem) {
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal, NumberMode::Other}) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      Tallyvo w;
      EngineRandom rnd(seed);
      ScriptedDialogs dlg;
      QuickCalcPorts p{rnd, dlg, mode};
      bmjg_Click(w, p);
      const QString sheet = w.docText;
      // The sheet is 9 characters followed by 100 cells of 82 characters, 8209 in all; the cell
      // for position i starts at 9 + (i − 1) × 82, so position 2 starts at 91.
      ASSERT_EQ(sheet.size(), 9 + 100 * 82);
      yfth_Click(w, p);
      EXPECT_TRUE(dlg.messages.isEmpty());

      QString expected = QStringLiteral("参考答案：\r\n");
      for (int i = 1; i <= 100; ++i) {
        // order maps a sheet position to the item number placed there, so the slots are read
        // through k, not i.
        const int k = w.items.order[static_cast<std::size_t>(i)];
        const QString& shown = w.items.shown[static_cast<std::size_t>(k)];
        const QString& expr = w.items.expr[static_cast<std::size_t>(k)];
        ASSERT_FALSE(shown.isEmpty()) << k;
        ASSERT_LE(shown.size(), 28) << k;  // the longest item leaves its cell 54 blanks
        EXPECT_EQ(sheet.mid(9 + (i - 1) * 82, 82), padTo(shown, 82)) << k;
        EXPECT_TRUE(onlyEvaluatorCharacters(expr)) << k << " " << expr.toStdString();
        const auto value = oracleValue(shown);
        ASSERT_TRUE(value.has_value()) << k << " " << shown.toStdString();
        // The evaluable text is the same item.
        EXPECT_EQ(oracleValue(expr), value) << k << " " << expr.toStdString();
        // Every drill item comes out exact: whole in whole-number mode, within four decimals
        // otherwise, so the key shows the exact value.
        ASSERT_TRUE(terminatesWithin(*value, isWhole(mode) ? 0 : 4)) << k << " " << shown.toStdString();
        // Each key line is the shown text, "=", the exact value and 80 − length blanks: "34 ×36"
        // (6 characters) gives "34 ×36=1224" followed by 74 blanks.
        expected += shown + QStringLiteral("=") + oracleText(*value) + blanks(80 - static_cast<int>(shown.size()));
      }
      EXPECT_EQ(w.docText, expected) << "seed " << seed;
    }
  }
}

TEST(QuickCalcProperty, EveryPaperItemsEvaluableTextIsTheValueOfWhatItShows) {
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    for (int k = 1; k <= 80; ++k) {
      EngineRandom rnd(static_cast<std::uint64_t>(1000 + k));
      for (int run = 0; run < 200; ++run) {
        ItemSlots s;
        ASSERT_TRUE(paperItem(k, s, rnd, mode));
        const QString& shown = s.shown[static_cast<std::size_t>(k)];
        const QString& expr = s.expr[static_cast<std::size_t>(k)];
        ASSERT_FALSE(shown.isEmpty()) << k;
        ASSERT_LE(shown.size(), 28) << k;
        EXPECT_TRUE(onlyEvaluatorCharacters(expr)) << k << " " << expr.toStdString();
        const auto fromExpr = oracleValue(expr);
        ASSERT_TRUE(fromExpr.has_value()) << k << " " << expr.toStdString();
        // Items above 60 are equations, so their shown text is solved for X instead of evaluated.
        const auto fromShown = k > 60 ? oracleSolve(shown) : oracleValue(shown);
        ASSERT_TRUE(fromShown.has_value()) << k << " " << shown.toStdString();
        EXPECT_EQ(*fromExpr, *fromShown) << k << " " << shown.toStdString() << " / " << expr.toStdString();
        // Whole numbers stay whole; decimal answers terminate (section 一 within five places,
        // the equations within three).
        const int places = isWhole(mode) ? 0 : k <= 20 ? 5 : k > 60 ? 3 : 6;
        EXPECT_TRUE(terminatesWithin(*fromExpr, places)) << k << " " << shown.toStdString();
        if (k > 60) {
          // An equation's unknown must come out above 0.
          EXPECT_GT(*fromExpr, 0) << k;
        }
      }
    }
  }
}

// What a teacher strikes from a sheet or a paper, over thousands of seeded sheets and papers of
// every mode: a multiplier that is not a positive number ("60 ×-6", "31 ×0") and an answer or an
// unknown of 0 ("2520 ÷ 40 - 2520 ÷ 40", "10－10", "19＋X÷18=19").  Read by the oracle from the
// shown text alone.
TEST(QuickCalcStrikes, NoMultiplierBelowOneAndNoAnswerOfZero) {
  constexpr int kSheets = 2000;
  // Matches × then optional blanks, then a minus or a 0 not followed by a point or digit: "31 ×0"
  // and "6×-2" match, while "3 × 0.25" and "2 ×101" do not.
  static const QRegularExpression badMultiplier(QStringLiteral("×\\s*(?:-|0(?![.\\d]))"));
  std::map<std::string, long long> faults;
  std::map<std::string, std::string> example;
  // Counts each kind of fault and keeps the first text that showed it, for the report.
  auto strike = [&](const std::string& what, const QString& shown) {
    if (faults[what]++ == 0) example[what] = shown.toStdString();
  };
  long long items = 0;
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal, NumberMode::Other}) {
    EngineRandom rnd(static_cast<std::uint64_t>(mode) + 97);
    for (int run = 0; run < kSheets; ++run) {
      for (int k = 1; k <= 100; ++k) {
        ItemSlots s;
        ASSERT_TRUE(sheetItem(k, s, rnd, mode));
        const QString& shown = s.shown[static_cast<std::size_t>(k)];
        ++items;
        if (shown.contains(badMultiplier)) strike("速算: a multiplier not above 0", shown);
        if (const auto v = oracleValue(shown); !v || *v == 0) strike("速算: an answer of 0", shown);
      }
      // The Other mode runs only sheet items, which is why the count below has 3 sheet modes but
      // only 2 paper modes.
      if (mode == NumberMode::Other) continue;
      for (int k = 1; k <= kPaperItemCount; ++k) {
        ItemSlots s;
        ASSERT_TRUE(paperItem(k, s, rnd, mode));
        const QString& shown = s.shown[static_cast<std::size_t>(k)];
        ++items;
        if (shown.contains(badMultiplier)) strike("试卷: a multiplier not above 0", shown);
        if (const auto v = k > 60 ? oracleSolve(shown) : oracleValue(shown); !v || *v == 0)
          strike(k > 60 ? "试卷: an unknown of 0" : "试卷: an answer of 0", shown);
      }
    }
  }
  std::string report;
  long long total = 0;
  for (const auto& [what, n] : faults) {
    total += n;
    report += what + ": " + std::to_string(n) + ", e.g. " + example[what] + "\n";
  }
  EXPECT_EQ(total, 0) << report;
  // With 2000 runs that is 3 × 2000 × 100 sheet items plus 2 × 2000 × kPaperItemCount paper items,
  // so a skipped item shows up as a mismatch here.
  EXPECT_EQ(items, 3LL * kSheets * 100 + 2LL * kSheets * kPaperItemCount);
  // The judge itself.
  for (const char16_t* struck : {u"60 ×69 + 60 ×37 + 60 ×-6", u"31 ×68 + 31 ×32 + 31 ×0", u"6×-2"})
    EXPECT_TRUE(QString::fromUtf16(struck).contains(badMultiplier));
  for (const char16_t* kept : {u"31 ×68 + 31 ×31 + 31 ×1", u"0.5×0.4", u"3 × 0.25", u"2 ×101"})
    EXPECT_FALSE(QString::fromUtf16(kept).contains(badMultiplier));
}

TEST(QuickCalcProperty, EquationsSixtySevenToSixtyNineHaveExactSolutionsInDecimalMode) {
  for (int k : {67, 68, 69}) {
    EngineRandom rnd(static_cast<std::uint64_t>(k));
    for (int run = 0; run < 300; ++run) {
      ItemSlots s;
      ASSERT_TRUE(paperItem(k, s, rnd, NumberMode::Decimal));
      const auto x = oracleSolve(s.shown[static_cast<std::size_t>(k)]);
      ASSERT_TRUE(x.has_value());
      // In decimal mode the X of items 67 to 69 must need at most two decimals.
      EXPECT_TRUE(terminatesWithin(*x, 2)) << s.shown[static_cast<std::size_t>(k)].toStdString();
    }
  }
}

TEST(QuickCalcProperty, Item80NeverDividesByZero) {
  EngineRandom rnd(80);
  for (int run = 0; run < 500; ++run) {
    ItemSlots s;
    ASSERT_TRUE(paperItem(80, s, rnd, NumberMode::Whole));
    // A shown text starting "X÷0+" would divide by zero; the solve must also succeed on every run.
    EXPECT_FALSE(s.shown[80].startsWith(QStringLiteral("X÷0+"))) << s.shown[80].toStdString();
    EXPECT_TRUE(oracleSolve(s.shown[80]).has_value());
  }
}

}  // namespace
}  // namespace kv::test
