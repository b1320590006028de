// Seeded runs of every fraction item kind, checked against an exact evaluator that shares no
// code with the generators or with woyt.
#include "fractions/items.h"
#include "fractions/woyt.h"
#include "items_support.h"
#include "oracle.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kv {
namespace {

using test::oracleEvaluate;
using test::oracleReadFraction;
using test::ScriptedRandom;

constexpr int kRuns = 300;
// Seeds per kind; the paper's and the exam's generators take turns.
constexpr int kSeeds = 6;

// The slot the answer key evaluates for item k.
size_t evaluableSlot(int k) { return static_cast<size_t>(k >= 38 && k <= 40 ? 100 + k - 37 : k); }

// The exact value of an item expression.  A numerator written with its sign after a plus (kind 27)
// is the same as a minus before the positive fraction.
std::optional<mpq_class> exact(QString expr) {
  expr.replace(QStringLiteral("＋-"), QStringLiteral("－"));
  return oracleEvaluate(expr);
}

QString asText(const mpq_class& v) { return QString::fromStdString(v.get_str()); }

// Both sides of an equation in X ("：" a division) with X replaced by `x`.
std::optional<std::pair<mpq_class, mpq_class>> sides(QString equation, const mpq_class& x) {
  equation.replace(QStringLiteral("X/"), QStringLiteral("X÷"));
  equation.replace(u'X', u'(' + asText(x) + u')');
  const QStringList parts = equation.split(u'=');
  if (parts.size() != 2) return std::nullopt;
  const auto l = oracleEvaluate(parts[0]);
  const auto r = oracleEvaluate(parts[1]);
  if (!l || !r) return std::nullopt;
  return std::pair{*l, *r};
}

std::optional<mpq_class> firstOperand(const QString& expr) {
  const qsizetype end = expr.indexOf(QRegularExpression(QStringLiteral("[＋－×÷]")));
  return oracleReadFraction(expr.left(end));
}

// The check above rests on the exact value coming from the text alone, not from a bracket
// layout table: a grouping that such a table gets wrong is still valued right here.
TEST(FractionItemOracle, ValuesAGroupedSumWithAProductInside) {
  EXPECT_EQ(*exact(QStringLiteral("(1/2＋1/3＋1/4×2)")), mpq_class(4, 3));
  EXPECT_EQ(*exact(QStringLiteral("2/5×7/3＋-1/3÷5/2")), mpq_class(4, 5));
  EXPECT_NE(*oracleReadFraction(QStringLiteral("13/6")), mpq_class(4, 3));
}

const std::set<int> kValueKinds{41, 42, 43, 44, 45, 46, 49, 50, 52, 53, 54, 58, 59, 60, 61, 62};

class EveryKind : public ::testing::TestWithParam<int> {};

TEST_P(EveryKind, SeededDrawsGiveSoundItems) {
  const int k = GetParam();
  const auto slot = static_cast<size_t>(k);
  const bool usesOperands = k >= 41 && k != 77;
  for (int seed = 0; seed < kSeeds; ++seed) {
    ScriptedRandom rnd(static_cast<std::uint64_t>(1000 * (seed + 1) + k));
    const FractionItemWindow window = seed % 2 ? FractionItemWindow::Exam : FractionItemWindow::Paper;
    for (int run = 0; run < kRuns; ++run) {
      FractionItemState st;
      ASSERT_TRUE(fractionItem(k, st, rnd, window)) << "redraw cap reached";
      const QString& expr = st.items.expr[evaluableSlot(k)];
      const QString printed = k <= 60 ? st.items.expr[slot] : st.items.shown[slot];
      SCOPED_TRACE((QStringLiteral("kind %1 seed %2: %3 | %4").arg(k).arg(seed).arg(printed, expr)).toStdString());

      // The answer key's evaluator computes every item (its layout lies inside what it computes)
      // and agrees with the exact value, which is never negative.
      const auto w = woyt(expr);
      ASSERT_TRUE(w.has_value()) << faultText(w.error()).toStdString();
      ASSERT_FALSE(w->isEmpty());
      const auto exactValue = exact(expr);
      ASSERT_TRUE(exactValue.has_value());
      const auto read = oracleReadFraction(*w);
      ASSERT_TRUE(read.has_value()) << w->toStdString();
      EXPECT_EQ(*read, *exactValue) << "woyt gives " << w->toStdString() << ", exactly " << exactValue->get_str();
      EXPECT_GE(sgn(*exactValue), 0);

      EXPECT_FALSE(printed.isEmpty());
      EXPECT_LT(printed.size(), kItemCellWidth);

      // Only the item's own slots are written.
      for (size_t i = 1; i < st.items.expr.size(); ++i) {
        const bool own = i == slot || i == evaluableSlot(k);
        EXPECT_EQ(st.items.expr[i].isEmpty(), !own) << "expr slot " << i;
        EXPECT_EQ(st.items.shown[i].isEmpty(), !(i == slot && k > 60)) << "shown slot " << i;
        if (i != slot) {
          EXPECT_TRUE(st.items.value[i].isEmpty()) << "value slot " << i;
        }
      }
      if (kValueKinds.count(k))
        EXPECT_EQ(st.items.value[slot].text(), *w);
      else
        EXPECT_TRUE(st.items.value[slot].isEmpty());

      if (usesOperands) {
        for (const QString& o : {st.operandA, st.operandB, st.operandC, st.operandD}) {
          EXPECT_NE(o, u"1");
          EXPECT_FALSE(o.isEmpty());
        }
      }
      // A blank stands only after the first operand of kinds 41 to 54 and in some sentences.
      if (k <= 40 || (k >= 55 && k <= 80)) {
        EXPECT_FALSE(printed.contains(u' '));
        EXPECT_FALSE(expr.contains(u' '));
      } else if (k <= 54) {
        EXPECT_EQ(expr.count(u' '), 1);
        EXPECT_EQ(expr.indexOf(u' '), expr.indexOf(QRegularExpression(QStringLiteral("[＋－×÷]"))) - 1);
      }

      if (k >= 38 && k <= 40) {
        // The six-operand text and its evaluable form have one value: the common factor.
        const auto shownValue = exact(st.items.expr[slot]);
        ASSERT_TRUE(shownValue.has_value());
        EXPECT_EQ(*shownValue, *exactValue);
      }
      if (k == 25 || k == 26 || (k >= 38 && k <= 40)) {
        EXPECT_EQ(firstOperand(printed), *exactValue);
      }
      if (k == 32) {
        EXPECT_EQ(*firstOperand(printed) + 1, *exactValue);
      }
      if (k == 33) {
        EXPECT_EQ(*firstOperand(printed) - 1, *exactValue);
      }
      if (k == 23 || k == 24 || k == 22) {
        EXPECT_EQ(exactValue->get_den(), 1);
      }

      if (k >= 61 && k <= 80) {
        // The solution balances the equation, and no other value does.
        const auto at = sides(printed, *exactValue);
        ASSERT_TRUE(at.has_value()) << "the equation cannot be evaluated at its solution";
        EXPECT_EQ(at->first, at->second);
        const auto elsewhere = sides(printed, *exactValue + 1);
        ASSERT_TRUE(elsewhere.has_value());
        EXPECT_NE(elsewhere->first, elsewhere->second);
      }
      if (k == 93) {
        EXPECT_NE(exactValue->get_den(), 1);
      }
      if (k == 89 || k == 90 || k == 91 || k == 92 || (k >= 94 && k <= 97) || k == 100) {
        const QString& named = k == 89 ? st.operandA : k == 92 ? st.operandC : k == 90 ? QString(u'/') : st.operandD;
        EXPECT_TRUE(named.contains(u'/')) << named.toStdString();
        if (k == 89) {
          EXPECT_TRUE(st.operandC.contains(u'/'));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::Range(1, kFractionItemKinds + 1),
                         [](const auto& info) { return "k" + std::to_string(info.param); });

// Both windows run one generator: the same draws give the same item, except that the exam's
// kind 90 wants slash fractions in A and C.
TEST(FractionItemWindows, PaperAndExamAgreeExceptKind90) {
  for (int k = 1; k <= kFractionItemKinds; ++k) {
    ScriptedRandom paperRnd(77), examRnd(77);
    FractionItemState paper, exam;
    for (int run = 0; run < 20; ++run) {
      ASSERT_TRUE(fractionItem(k, paper, paperRnd, FractionItemWindow::Paper));
      ASSERT_TRUE(fractionItem(k, exam, examRnd, FractionItemWindow::Exam));
      if (k == 90) {
        EXPECT_TRUE(exam.operandA.contains(u'/') && exam.operandC.contains(u'/'));
        continue;
      }
      EXPECT_EQ(paper.items.expr, exam.items.expr) << "kind " << k;
      EXPECT_EQ(paper.items.shown, exam.items.shown) << "kind " << k;
    }
  }
}

TEST(FractionItemWindows, Kind90OnPaperTakesOperandsOfAnyForm) {
  ScriptedRandom rnd(90);
  FractionItemState st;
  bool wholeOrDecimalSeen = false;
  for (int run = 0; run < 200; ++run) {
    ASSERT_TRUE(fractionItem(90, st, rnd, FractionItemWindow::Paper));
    wholeOrDecimalSeen |= !st.operandA.contains(u'/') || !st.operandC.contains(u'/');
  }
  EXPECT_TRUE(wholeOrDecimalSeen);
}

// A source that repeats a few values for ever: a redraw loop meets its cap and reports it.
class StuckRandom final : public RandomSource {
public:
  explicit StuckRandom(std::vector<double> cycle) : cycle_(std::move(cycle)) {}
  double next() override { return cycle_[i_++ % cycle_.size()]; }
  void reseed() override {}

private:
  std::vector<double> cycle_;
  std::size_t i_ = 0;
};

TEST(FractionItems, ARedrawLoopThatNeverPassesEndsWithFalse) {
  FractionItemState st;
  // Every draw 6: kind 1's fractions are 6/6, a whole number, for ever.
  StuckRandom sixes({test::rFor(6, 9, 1)});
  EXPECT_FALSE(fractionItem(1, st, sixes, FractionItemWindow::Paper));
  // Every pair 1 over 2: four operands "2", accepted by the source, but kind 47's divisor
  // 2－2－2 is negative for ever.
  StuckRandom twos({test::rFor(1, 9, 1)});
  EXPECT_TRUE(drawFractionOperands(st, twos));
  EXPECT_EQ(st.operandA, u"2");
  EXPECT_FALSE(fractionItem(47, st, twos, FractionItemWindow::Exam));
  // Every pair 2 over 2: the source itself never gets past "1".
  StuckRandom ones({test::rFor(2, 9, 1), test::rFor(2, 9, 2)});
  EXPECT_FALSE(drawFractionOperands(st, ones));
  EXPECT_FALSE(fractionItem(91, st, ones, FractionItemWindow::Paper));
}

}  // namespace
}  // namespace kv
