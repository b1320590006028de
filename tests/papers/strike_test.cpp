// The sentence items of the fraction paper's section 五 and of the exam, as a teacher reads them:
// every difference a sentence names is taken larger operand first, and no answer is 0 or below.
#include "exact_oracle.h"
#include "fractions/items.h"
#include "support/scripted.h"
#include "support/teachercheck.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(StrikeFreeFractionSentences, EveryKindInPaperAndExam) {
  test::StrikeTally strikes;
  for (const FractionItemWindow window : {FractionItemWindow::Paper, FractionItemWindow::Exam}) {
    const QString where = window == FractionItemWindow::Paper ? QStringLiteral("分数试卷") : QStringLiteral("考试");
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
      test::ScriptedRandom rnd(seed * 31);
      FractionItemState st;
      for (int k = 81; k <= 100; ++k) {
        ASSERT_TRUE(fractionItem(k, st, rnd, window)) << k;
        const QString& expr = st.items.expr[static_cast<std::size_t>(k)];
        const auto value = test::exactValue(expr);
        ASSERT_TRUE(value) << expr.toStdString();
        strikes.check(where + QStringLiteral(" %1").arg(k), st.items.shown[static_cast<std::size_t>(k)],
                      expr + "=" + QString::fromStdString(value->get_str()),
                      [](const QString& f) { return test::exactValue(f); });
      }
    }
  }
  EXPECT_EQ(strikes.faults(), 0) << strikes.report();
  EXPECT_EQ(strikes.problems, 2 * 300 * 20);
}

// The draw the issue was found on: 0.25 and 5 in kind 85 are drawn again until the larger comes
// first, and the expression then takes the difference as the sentence names it.
TEST(StrikeFreeFractionSentences, DifferenceFollowsTheSentence) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    test::ScriptedRandom rnd(seed);
    FractionItemState st;
    for (int k : {84, 85, 88}) {
      ASSERT_TRUE(fractionItem(k, st, rnd, FractionItemWindow::Exam));
      EXPECT_TRUE(st.items.expr[static_cast<std::size_t>(k)].contains(st.operandA + "－" + st.operandB)) << k;
      EXPECT_GT(*test::exactValue(st.operandA + "－" + st.operandB), 0);
    }
  }
}

}  // namespace
}  // namespace kv
