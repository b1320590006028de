// Seeded runs of both paper windows with the real item generators: every answer in a key equals
// the exact value of its item as the paper shows it, computed apart with GMP rationals.
#include "exact_oracle.h"
#include "fractions/bank.h"
#include "papers/paperviews.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::exactSolution;
using test::exactValue;
using test::readExact;
using test::roundedTo;

// Each value here is worked by hand. For example, 3/8÷8/5 = 3/8×5/8 = 15/64. For X/17＋X/11=17,
// X·28/187 = 17, so X = 3179/28. For [4.5－(2＋4/7)]÷0.8, the bracket is 9/2 − 18/7 = 27/14, and
// 27/14 × 5/4 = 135/56.
TEST(ExactOracle, ReadsThePrintedForms) {
  EXPECT_EQ(*exactValue("3/8÷8/5"), mpq_class(15, 64));
  EXPECT_EQ(*exactValue("6/11×14/3＋-8/3÷11/6"), mpq_class(12, 11));
  EXPECT_EQ(*exactValue("[4.5 －(2＋4/7)]÷0.8"), mpq_class(135, 56));
  EXPECT_EQ(*exactValue("152 × 9 + 48 × 9"), mpq_class(1800));
  EXPECT_EQ(*exactSolution("X/17＋X/11=17"), mpq_class(3179, 28));
  EXPECT_EQ(*exactSolution("1.5：1.5=(0.375＋5)：X"), mpq_class(43, 8));
  EXPECT_EQ(*exactSolution("2522－13X=182"), mpq_class(180));
  EXPECT_EQ(*exactSolution("270÷X=18"), mpq_class(15));
  EXPECT_EQ(*readExact("1/-6"), mpq_class(-1, 6));
  // Rounding to five places turns 2/3 into 66667/100000. The next line shows that a half rounds
  // away from zero, so −5/2 becomes −3.
  EXPECT_EQ(roundedTo(mpq_class(2, 3), 5), mpq_class(66667, 100000));
  EXPECT_EQ(roundedTo(mpq_class(-5, 2), 0), mpq_class(-3));
  // A zero divisor gives an empty optional rather than a value.
  EXPECT_FALSE(exactValue("1÷(2-2)"));
}

class SeededWholePaper : public ::testing::TestWithParam<NumberMode> {};

TEST_P(SeededWholePaper, EveryKeyAnswerIsTheItemsExactValueRounded) {
  const NumberMode mode = GetParam();
  // Each seed gets a fresh window, so no state carries over from one paper to the next.
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    试卷出题 w;
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    // "bmjg" composes the paper and "yfth" then writes the key on the same window. The key is
    // checked against the slots the paper left behind.
    ASSERT_TRUE(runPaperCommand("bmjg", w, rnd, dlg, mode));
    // Any dialog message fails the run, and the joined message text is printed.
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(' ').toStdString();
    const QString paper = w.docText;
    ASSERT_TRUE(runPaperCommand("yfth", w, rnd, dlg, mode));
    const QString key = w.docText;
    const ItemSlots& s = w.paper.itemSlots;
    // Places 1 to 80 cover sections 一 to 四. order[p] gives the item number k whose slots hold that
    // place's texts.
    for (int p = 1; p <= 80; ++p) {
      const int k = s.order[p];
      const QString& shown = s.shown[k];
      ASSERT_FALSE(shown.isEmpty()) << k;
      EXPECT_TRUE(paper.contains(padTo(shown, 82))) << k;
      // Places above 60 are section 四's equations, so they are solved for X instead of evaluated.
      const auto exact = p > 60 ? exactSolution(shown) : exactValue(shown);
      ASSERT_TRUE(exact) << "item " << k << ": " << shown.toStdString();
      if (isWhole(mode)) {
        // In whole mode, every item's exact value must have denominator 1.
        EXPECT_EQ(exact->get_den(), 1) << "not whole: " << shown.toStdString();
      }
      const QString answer = s.value[k].text();
      const auto written = readExact(answer);
      ASSERT_TRUE(written) << answer.toStdString();
      // The key must hold the exact value rounded to five decimals, not the double the program
      // computed.
      EXPECT_EQ(*written, roundedTo(*exact, 5)) << "item " << k << ": " << shown.toStdString() << " key " << answer.toStdString();
      // "=" is used when rounding loses nothing, and "≈" otherwise. Equations carry "  X" before
      // the sign. The padding after the answer is 80 minus the length of the shown text only.
      const QString sign = roundedTo(*exact, 5) == *exact ? "=" : "≈";
      EXPECT_TRUE(key.contains(shown + (p > 60 ? "  X" : "") + sign + answer + QString(80 - shown.size(), u' '))) << k;
    }
    // Items 81 to 90 are 五 and items 91 to 100 are 六, each numbered from 1 in its section. For
    // example, item 93 is numbered (3). Its line must appear exactly once.
    for (int i = 81; i <= 100; ++i) {
      const int n = i <= 90 ? i - 80 : i - 90;
      EXPECT_EQ(key.count(QStringLiteral("(%1)   ").arg(n) + s.expr[i] + "\r\n"), 1) << i;
    }
  }
}

// The instances are named Whole and Decimal.
INSTANTIATE_TEST_SUITE_P(Modes, SeededWholePaper, ::testing::Values(NumberMode::Whole, NumberMode::Decimal),
                         [](const auto& info) { return std::string(isWhole(info.param) ? "Whole" : "Decimal"); });

// The fraction paper's key holds exact values, so no rounding step appears here.
TEST(SeededFractionPaper, EveryKeyValueIsTheItemsExactValue) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    分数试卷 w;
    test::ScriptedRandom rnd(seed);
    test::ScriptedDialogs dlg;
    ASSERT_TRUE(runFractionPaperCommand("bmjg", w, rnd, dlg));
    ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(' ').toStdString();
    const QString paper = w.docText;
    ASSERT_TRUE(runFractionPaperCommand("yfth", w, rnd, dlg));
    const QString key = w.docText;
    const ItemSlots& s = w.paper.itemState.items;
    int lines = 0;
    for (int p = 1; p <= 90; ++p) {
      const int k = s.order[p];
      ASSERT_GE(k, 1);
      // Items up to 60 are printed as their expression. Items in 四 and 五 are printed as their
      // shown text.
      const QString printed = k > 60 ? s.shown[k] : s.expr[k];
      ASSERT_FALSE(printed.isEmpty()) << k;
      EXPECT_TRUE(paper.contains(padTo(printed, 82))) << k;
      EXPECT_FALSE(printed.contains(u'-')) << "a negative number in item " << k << ": " << printed.toStdString();
      // The printed item itself, except the sentences of 五, whose expression stands in the key.
      std::optional<mpq_class> exact = k > 80 ? exactValue(s.expr[k]) : k > 60 ? exactSolution(printed) : exactValue(printed);
      ASSERT_TRUE(exact) << "item " << k << ": " << printed.toStdString();
      const QString value = s.value[k].text();
      EXPECT_FALSE(value.endsWith("/0"));
      const auto written = readExact(value);
      ASSERT_TRUE(written) << "item " << k << ": " << value.toStdString();
      EXPECT_EQ(*written, *exact) << "item " << k << ": " << printed.toStdString() << " key " << value.toStdString();
      // Lines for 五 end in CRLF. The other lines are padded with blanks to 78 minus the printed
      // length.
      const QString line = k > 80   ? s.expr[k] + "=" + value + "\r\n"
                           : k > 60 ? s.shown[k] + "  X=" + value + blanks(78 - static_cast<int>(s.shown[k].size()))
                                    : s.expr[k] + "=" + value + blanks(78 - static_cast<int>(s.expr[k].size()));
      EXPECT_TRUE(key.contains(line)) << k;
      ++lines;
    }
    EXPECT_EQ(lines, 90);
    // Places 91 to 100 stay 0, because section 六 draws bank problems instead of filling the order.
    for (int p = 91; p <= 100; ++p) EXPECT_EQ(s.order[p], 0);
    // The tail is the key's closing heading followed by one numbered bank answer per drawn
    // problem. The paper prints each problem as its number followed by its text on a line of its
    // own.
    QString tail = "列式求解下面各题：";
    for (int i = 0; i < 10; ++i) {
      const int n = w.paper.drawnProblems[i];
      ASSERT_TRUE(n >= 1 && n <= kBankSize);
      EXPECT_TRUE(paper.contains("\r\n" + QString::number(i + 1) + bankProblemText(n) + "\r\n"));
      tail += "\r\n" + QString::number(i + 1) + "、" + bankAnswerText(n);
    }
    EXPECT_TRUE(key.endsWith(tail));
  }
}

}  // namespace
}  // namespace kv
