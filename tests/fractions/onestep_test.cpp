/*
 * Checks the five one-step fraction drills, each a pair of commands run through FractionCommands:
 * the make command draws a problem into every grid cell with its answer hidden, and the show
 * command reveals that answer. A parameterised suite runs every drill many times from one seeded
 * ScriptedRandom and checks each cell against the independent oracle evaluator. A second fixture
 * queues exact raw draws, so rejected draws, the denominator limit and the operator kept across
 * redraws can be traced number by number. Both fixtures register the drills in SetUp before any
 * command runs.
 */
#include "fractions/fraction.h"
#include "fractions/fractionwindow.h"
#include "oracle.h"
#include "support/scripted.h"

#include <gtest/gtest.h>
#include <numeric>

namespace kv {
namespace {

// One drill's command pair; rejectsNegative marks the drills whose answers must also have a
// non-negative numerator and a positive denominator.
struct Drill {
  const char* make;
  const char* show;
  const char16_t* op;  // fixed operator, or empty for one drawn per cell
  bool rejectsNegative;
};

// Only subtraction and the mixed drill, whose operator can be "－", are held to non-negative
// answers.
const Drill kDrills[] = {
    {"lkbm", "lkyt", u"＋", false}, {"uibm", "uiyt", u"－", true}, {"tibm", "tiyt", u"×", false},
    {"bibm", "biyt", u"÷", false},  {"vibm", "viyt", u"", true},
};

class OneStepDrills : public ::testing::TestWithParam<Drill> {
protected:
  void run(const QString& control) { ASSERT_TRUE(FractionCommands::instance().run(control, w, ports)); }
  void SetUp() override {
    registerOneStepDrills(FractionCommands::instance());
  }
  分数 w;
  test::ScriptedRandom rnd{static_cast<std::uint64_t>(7)};
  test::ScriptedDialogs dlg;
  FractionPorts ports{rnd, dlg};
};

// Many seeded commands: the problem shown, evaluated independently, equals the hidden answer;
// operands are reduced and never 1, answers are reduced with a denominator within 1..100.
TEST_P(OneStepDrills, HiddenAnswerIsTheValueOfTheShownProblem) {
  const Drill& d = GetParam();
  std::map<QString, int> operatorCount;
  for (int command = 0; command < 300; ++command) {
    run(QString::fromLatin1(d.make));
    ASSERT_EQ(w.surfaceText, QStringLiteral(" 计算下列各题："));
    for (int i = 0; i < kCellCount; ++i) {
      const GridCell& c = w.cells[static_cast<size_t>(i)];
      SCOPED_TRACE(i);
      for (Lbl l : {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e}) ASSERT_TRUE(c[l].visible);
      for (Lbl l : {Lbl::f, Lbl::g, Lbl::h, Lbl::o, Lbl::i}) ASSERT_FALSE(c[l].visible);
      // Bars 1 and 2 are the two operand fraction bars; bar 3 goes with the hidden answer and must
      // stay off until the show command.
      ASSERT_TRUE(c.bars[1] && c.bars[2] && !c.bars[3]);
      ASSERT_TRUE(c.T.isEmpty());
      const QString op = c[Lbl::c].caption;
      if (*d.op) {
        ASSERT_EQ(op, QString::fromUtf16(d.op));
      }
      ++operatorCount[op];
      ASSERT_EQ(c[Lbl::f].caption, QStringLiteral("＝"));
      // The operands are built as fraction literals a/b and d/e, which the oracle binds tighter
      // than the operator, so "2/3÷4/9" means (2/3)÷(4/9).
      const QString problem = c[Lbl::a].caption + u'/' + c[Lbl::b].caption + op + c[Lbl::d].caption + u'/' +
                              c[Lbl::e].caption;
      const auto value = test::oracleEvaluate(problem);
      ASSERT_TRUE(value.has_value()) << problem.toStdString();
      const QString answer = c[Lbl::g].caption + u'/' + c[Lbl::h].caption;
      const auto shown = test::oracleReadFraction(answer);
      ASSERT_TRUE(shown.has_value()) << answer.toStdString();
      EXPECT_EQ(*shown, *value) << problem.toStdString() << " = " << answer.toStdString();

      const long long g = c[Lbl::g].caption.toLongLong(), h = c[Lbl::h].caption.toLongLong();
      EXPECT_LE(h, 100) << answer.toStdString();
      EXPECT_NE(h, 0);
      // A zero numerator makes gcd(0, h) equal |h|, so only non-zero answers are required to be in
      // lowest terms.
      EXPECT_EQ(std::gcd(g, h), g == 0 ? std::llabs(h) : 1LL) << answer.toStdString();
      if (d.rejectsNegative) {
        EXPECT_TRUE(g >= 0 && h > 0) << answer.toStdString();
      }
      // Operands: reduced, never 1, from raw draws 2..37 with numerator ≠ denominator.
      for (int k : {1, 2, 3, 4}) {
        const double raw = w.rawDraw[static_cast<size_t>(k)][static_cast<size_t>(i)].number();
        EXPECT_TRUE(raw >= 2 && raw <= 37) << raw;
      }
      EXPECT_NE(w.rawDraw[1][static_cast<size_t>(i)].number(), w.rawDraw[2][static_cast<size_t>(i)].number());
      EXPECT_NE(w.rawDraw[3][static_cast<size_t>(i)].number(), w.rawDraw[4][static_cast<size_t>(i)].number());
      const long long a = c[Lbl::a].caption.toLongLong(), b = c[Lbl::b].caption.toLongLong();
      const long long dd = c[Lbl::d].caption.toLongLong(), e = c[Lbl::e].caption.toLongLong();
      EXPECT_EQ(std::gcd(a, b), 1);
      EXPECT_EQ(std::gcd(dd, e), 1);
      EXPECT_FALSE(a == b || dd == e);
      EXPECT_EQ(a, static_cast<long long>(w.fracNum[1][static_cast<size_t>(i)].number()));
      EXPECT_EQ(e, static_cast<long long>(w.fracDen[2][static_cast<size_t>(i)].number()));
    }
    // Stops after the first command with a failure, so a failing check is reported once rather
    // than again for every later command.
    if (HasFailure()) return;
  }
  if (!*d.op) {
    // Every operator fills a fair share of the cells, "－" included although it is rejected most.
    ASSERT_EQ(operatorCount.size(), 4u);
    // In integer arithmetic the bound is 300 × 6 / 4 × 8 / 10 = 360, which is 80% of an even share
    // of 1800 cells, one in four per operator.
    for (const auto& [op, n] : operatorCount) EXPECT_GT(n, 300 * 6 / 4 * 8 / 10) << op.toStdString();
  }
}

TEST_P(OneStepDrills, RevealShowsTheAnswerSlotOnly) {
  const Drill& d = GetParam();
  run(QString::fromLatin1(d.make));
  // A copy of the drawn state, so the checks below can prove that the reveal changes visibility
  // only and leaves every caption as drawn.
  const 分数 drawn = w;
  run(QString::fromLatin1(d.show));
  for (int i = 0; i < kCellCount; ++i) {
    const GridCell& c = w.cells[static_cast<size_t>(i)];
    EXPECT_TRUE(c[Lbl::f].visible && c[Lbl::g].visible && c[Lbl::h].visible && c.bars[3]);
    EXPECT_FALSE(c[Lbl::i].visible || c.bars[4]);
    for (int l = 0; l < kLabelCount; ++l)
      EXPECT_EQ(c.labels[static_cast<size_t>(l)].caption, drawn.cells[static_cast<size_t>(i)].labels[static_cast<size_t>(l)].caption);
  }
  // A second 出题 hides the answers again and empties the text boxes.
  w.cells[4].T = QStringLiteral("x");
  // Making again must reset what the reveal showed and clear a typed text box, here cell 4's.
  run(QString::fromLatin1(d.make));
  EXPECT_FALSE(w.cells[0][Lbl::g].visible);
  EXPECT_FALSE(w.cells[0].bars[3]);
  EXPECT_TRUE(w.cells[4].T.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(All, OneStepDrills, ::testing::ValuesIn(kDrills),
                         [](const auto& info) { return std::string(info.param.make); });

class OneStepScripted : public ::testing::Test {
protected:
  void SetUp() override { registerOneStepDrills(FractionCommands::instance()); }
  // Queues one cell's four raw draws.
  void cell(long long r1, long long r2, long long r3, long long r4) {
    // Every raw operand draw is queued with the same (36, 2) arguments.
    for (long long v : {r1, r2, r3, r4}) rnd.pushDraw(v, 36, 2);
  }
  QString answer(int i) const { return w.cells[static_cast<size_t>(i)][Lbl::g].caption + u'/' + w.cells[static_cast<size_t>(i)][Lbl::h].caption; }
  QString operand(int i, int slot) const {
    const GridCell& c = w.cells[static_cast<size_t>(i)];
    return c[numeratorOf(slot)].caption + u'/' + c[denominatorOf(slot)].caption;
  }
  分数 w;
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  FractionPorts ports{rnd, dlg};
};

TEST_F(OneStepScripted, SubtractionRedrawsNegativeDifferencesWhereverTheSignStands) {
  // A rejected cell uses up its four queued draws and the next four fill the same cell, so eight
  // queued cells fill the answers checked for cells 0 to 5.
  cell(1 * 2, 3 * 2, 2, 2 * 2);   // 2/6 − 4/2 → 1/3 − 2/1: negative, drawn again
  // A zero difference is kept: 2/3 − 2/3 fills cell 0 with the answer 0/1.
  cell(2, 3, 3, 2);               // 2/3 − 2/3... raw3 = 3 is the denominator: 2/3 − 2/3
  cell(5, 2, 2, 3);               // 5/2 − 3/2 = 1
  cell(4, 2, 2, 3);               // 2/1 − 3/2 = 1/2
  // 37/4 − 37/25 = (925 − 148)/100 = 777/100, a denominator right at the limit of 100.
  cell(37, 4, 25, 37);            // 37/4 − 37/25 = 777/100
  cell(1 + 2, 4 + 2, 2 + 1, 1 + 2 + 1);  // 3/6 − 4/3 → 1/2 − 4/3 negative: drawn again
  cell(3, 2, 4, 3);               // 3/2 − 3/4 = 3/4
  // 1 + 36 = 37 is the largest raw value; 37/2 − 2/3 = 111/6 − 4/6 = 107/6.
  cell(1 + 36, 2, 2 + 1, 2);      // 37/2 − 2/3 = 107/6
  w.cells[0][Lbl::o].caption = QStringLiteral("stale");
  ASSERT_TRUE(FractionCommands::instance().run(QStringLiteral("uibm"), w, ports));
  // Two rejected cells still leave a single reseed for the whole command.
  EXPECT_EQ(rnd.reseeds, 1);
  EXPECT_EQ(operand(0, 1), QStringLiteral("2/3"));
  EXPECT_EQ(answer(0), QStringLiteral("0/1"));
  EXPECT_EQ(answer(1), QStringLiteral("1/1"));
  EXPECT_EQ(operand(2, 1), QStringLiteral("2/1"));
  EXPECT_EQ(answer(2), QStringLiteral("1/2"));
  EXPECT_EQ(answer(3), QStringLiteral("777/100"));
  EXPECT_EQ(answer(4), QStringLiteral("3/4"));
  EXPECT_EQ(answer(5), QStringLiteral("107/6"));
  EXPECT_EQ(w.cells[0][Lbl::o].caption, QString());
}

TEST_F(OneStepScripted, DenominatorLimitIsInclusive) {
  cell(2, 4, 26, 3);   // 1/2 × 3/26 = 3/52 passes
  // 3/104 is over the limit of 100 and is rejected, while 3/100 in the next cell is accepted, so
  // the limit includes 100.
  cell(2, 8, 26, 3);   // 1/4 × 3/26 = 3/104: drawn again
  cell(2, 8, 25, 3);   // 1/4 × 3/25 = 3/100 passes
  cell(37, 2, 3, 37);  // 37/2 × 37/3 = 1369/6
  cell(2, 3, 9, 4);    // 2/3 × 4/9 = 8/27
  cell(3, 2, 2, 3);    // 3/2 × 3/2 = 9/4
  cell(2, 3, 3, 2);    // 2/3 × 2/3 = 4/9
  ASSERT_TRUE(FractionCommands::instance().run(QStringLiteral("tibm"), w, ports));
  EXPECT_EQ(answer(0), QStringLiteral("3/52"));
  EXPECT_EQ(answer(1), QStringLiteral("3/100"));
  EXPECT_EQ(answer(2), QStringLiteral("1369/6"));
}

TEST_F(OneStepScripted, DivisionDividesTheFirstFractionByTheSecond) {
  cell(2, 3, 9, 4);    // 2/3 ÷ 4/9 = 3/2
  cell(2, 8, 3, 25);   // 1/4 ÷ 25/3 = 3/100
  cell(37, 2, 37, 2);  // 37/2 ÷ 2/37 = 1369/4
  // Equal fractions divide to 1, which is shown as 1/1 rather than as a whole number.
  for (int k = 0; k < 3; ++k) cell(3, 2, 2, 3);  // 3/2 ÷ 3/2 = 1
  ASSERT_TRUE(FractionCommands::instance().run(QStringLiteral("bibm"), w, ports));
  EXPECT_EQ(answer(0), QStringLiteral("3/2"));
  EXPECT_EQ(answer(1), QStringLiteral("3/100"));
  EXPECT_EQ(answer(2), QStringLiteral("1369/4"));
  EXPECT_EQ(answer(3), QStringLiteral("1/1"));
}

TEST_F(OneStepScripted, MixedDrillKeepsACellsOperatorWhenItsDrawIsRejected) {
  // The operator is drawn once per cell before its operands; a rejected operand set does not draw
  // it again.
  rnd.pushDraw(2, 4, 1);  // cell 0: "－"
  cell(2, 6, 2, 4);       // 1/3 − 2/1: rejected, the operator stays
  // A raw numerator and denominator that are both 2 break the rule that a fraction's two raw
  // numbers differ, so this cell is drawn again too.
  cell(2, 2, 5, 6);       // equal raw numbers: drawn again
  cell(5, 2, 2, 3);       // 5/2 − 3/2 = 1
  for (int i = 1; i < kCellCount; ++i) {
    rnd.pushDraw(4, 4, 1);  // "÷"
    cell(2, 3, 9, 4);
  }
  ASSERT_TRUE(FractionCommands::instance().run(QStringLiteral("vibm"), w, ports));
  EXPECT_EQ(w.cells[0][Lbl::c].caption, QStringLiteral("－"));
  EXPECT_EQ(answer(0), QStringLiteral("1/1"));
  EXPECT_EQ(w.cells[5][Lbl::c].caption, QStringLiteral("÷"));
  EXPECT_EQ(answer(5), QStringLiteral("3/2"));
}

TEST_F(OneStepScripted, RevealBeforeAnyDrillShowsEmptyCaptions) {
  // With nothing drawn, the reveal still turns on bar 3 and label g, which shows an empty caption.
  ASSERT_TRUE(FractionCommands::instance().run(QStringLiteral("viyt"), w, ports));
  EXPECT_TRUE(w.cells[2].bars[3]);
  EXPECT_TRUE(w.cells[2][Lbl::g].visible);
  EXPECT_TRUE(w.cells[2][Lbl::g].caption.isEmpty());
}

}  // namespace
}  // namespace kv
