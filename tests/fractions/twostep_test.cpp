/*
 * Drives the two-step and mixed fraction drills through the shared DrillFixture and checks the
 * grids they leave in the window state w. Seeded tests run each make command many times, check
 * rules that must hold in every cell, then run the matching show command and check that the answer
 * is revealed. Scripted tests queue exact operator and raw-number draws in rnd before run, so the
 * queued values must match the order in which the drawing code asks for them, including the draws
 * spent on rejected cells. One data test checks mixed::tripleGroups against the level pattern of
 * every operator triple.
 */
#include "drillsupport.h"
#include "fractions/mixed.h"

#include <numeric>

namespace kv {
namespace {

using test::cellOf;
using test::evaluate;
using test::rowBefore;
using test::valueOfSlot;

// Pairs a drill's make command with its show command; answerSlot is the fraction slot that holds
// the answer, 4 after two operators and 5 after three.
struct Case {
  const char* make;
  const char* show;
  int answerSlot;
};

class SeededDrills : public test::DrillFixture, public ::testing::WithParamInterface<Case> {};

// Many seeded commands: the visible row, brackets included, evaluates to the hidden answer; no
// answer is negative; answer denominators lie within 1..100; operands are reduced and never 1.
TEST_P(SeededDrills, VisibleRowEvaluatesToTheHiddenAnswer) {
  const Case& k = GetParam();
  for (int command = 0; command < 250; ++command) {
    run(k.make);
    ASSERT_TRUE(dlg.messages.isEmpty());
    ASSERT_EQ(w.surfaceText, QStringLiteral(" 计算下列各题："));
    for (int i = 0; i < kCellCount; ++i) {
      const GridCell& c = cellOf(w, i);
      SCOPED_TRACE(rowBefore(c, k.answerSlot).toStdString());
      // Before show, the answer's numerator is hidden and its bar is off, yet its value is already
      // stored, so the visible row can be checked against it.
      ASSERT_FALSE(c[numeratorOf(k.answerSlot)].visible);
      ASSERT_FALSE(c.bars[static_cast<size_t>(k.answerSlot)]);
      const mpq_class answer = valueOfSlot(c, k.answerSlot);
      // rowBefore gives the visible row up to the answer slot, brackets included, and evaluate
      // works it out exactly; for example, 1/2＋1/3－1/4 gives 7/12.
      EXPECT_EQ(evaluate(rowBefore(c, k.answerSlot)), answer);
      EXPECT_GE(answer, 0);
      const long long num = c[numeratorOf(k.answerSlot)].caption.toLongLong();
      const long long den = c[denominatorOf(k.answerSlot)].caption.toLongLong();
      EXPECT_TRUE(num >= 0 && den >= 1 && den <= 100) << num << "/" << den;
      // A reduced answer has gcd 1, except zero, which is written 0/den; gcd(0, den) is den, so
      // 0/1 passes.
      EXPECT_EQ(std::gcd(num, den), num == 0 ? den : 1);
      for (int slot = 1; slot < k.answerSlot; ++slot) {
        const long long n = c[numeratorOf(slot)].caption.toLongLong(), d = c[denominatorOf(slot)].caption.toLongLong();
        // Operands are reduced draws: 2/4 shows as 1/2, and a draw equal to 1, such as 2/2, never
        // reaches the grid.
        EXPECT_TRUE(n >= 1 && d >= 1 && n <= 37 && d <= 37 && n != d && std::gcd(n, d) == 1) << n << "/" << d;
      }
      EXPECT_TRUE(c.T.isEmpty());
    }
    // The show command only reveals: each cell must now show the answer, a sign label ending in ＝,
    // and the answer's bar.
    run(k.show);
    for (int i = 0; i < kCellCount; ++i) {
      const GridCell& c = cellOf(w, i);
      EXPECT_TRUE(c[numeratorOf(k.answerSlot)].visible && c[denominatorOf(k.answerSlot)].visible);
      EXPECT_TRUE(c[signBefore(k.answerSlot)].caption.endsWith(u'＝'));
      EXPECT_TRUE(c.bars[static_cast<size_t>(k.answerSlot)]);
    }
  }
}

// Slot 4 is for the two-operator drills and slot 5 for the three-operator ones; each instance is
// named after its make command.
INSTANTIATE_TEST_SUITE_P(All, SeededDrills,
                         ::testing::Values(Case{"mxbm", "mxyt", 4}, Case{"nxbm", "nxyt", 4}, Case{"rkbm", "rkyt", 4},
                                           Case{"ifbm", "ifyt", 5}, Case{"idbm", "idyt", 5}),
                         [](const auto& info) { return std::string(info.param.make); });

// The operators of the two-step drills: one level in 同级运算, both levels otherwise, and the
// brackets of 括号运算 around the low-level pair.
using TwoStepDrills = test::DrillFixture;

TEST_F(TwoStepDrills, OperatorPairs) {
  auto isLow = [](QChar q) { return q == u'＋' || q == u'－'; };
  for (int command = 0; command < 200; ++command) {
    for (const char* make : {"mxbm", "nxbm", "rkbm"}) {
      run(make);
      for (const GridCell& c : w.cells) {
        // Brackets share labels with operators: c may read op1 then "(", and f may read ")" then
        // op2. Stripping them leaves one operator each.
        const QString op1 = QString(c[Lbl::c].caption).remove(u'('), op2 = QString(c[Lbl::f].caption).remove(u')');
        ASSERT_EQ(op1.size(), 1);
        ASSERT_EQ(op2.size(), 1);
        if (std::string(make) == "mxbm") {
          const QString pair = op1 + op2;
          EXPECT_TRUE(pair == "＋－" || pair == "－＋" || pair == "×÷" || pair == "÷×") << pair.toStdString();
          // In 同级运算, Lbl::i stays hidden after make, while 括号运算 shows it with its ＝ or )＝.
          EXPECT_FALSE(c[Lbl::i].visible);
        } else {
          EXPECT_NE(isLow(op1[0]), isLow(op2[0]));
        }
        if (std::string(make) == "rkbm") {
          EXPECT_TRUE(c[Lbl::i].visible);
          // When op1 is low, the bracket opens in Lbl::o before the first fraction and closes
          // ahead of op2 in Lbl::f. Otherwise it opens after op1 and closes with the ＝, as in
          // 1/2×(1/3＋1/4) ending in )＝.
          if (isLow(op1[0])) {
            EXPECT_EQ(c[Lbl::o].caption, "(");
            EXPECT_TRUE(c[Lbl::o].visible);
            EXPECT_EQ(c[Lbl::f].caption, ")" + op2);
            EXPECT_EQ(c[Lbl::i].caption, "＝");
          } else {
            EXPECT_FALSE(c[Lbl::o].visible);
            EXPECT_EQ(c[Lbl::c].caption, op1 + "(");
            EXPECT_EQ(c[Lbl::i].caption, ")＝");
          }
        }
      }
    }
  }
}

// op queues one operator draw: 1 to 4 stand for ＋, －, ×, ÷, as the traces below show. raws queues
// raw numbers, reduced in pairs, with the second pair read denominator first: 2,4,6,2,2,8 gives
// 2/4, 2/6, 2/8, that is 1/2, 1/3, 1/4.
class TwoStepScripted : public test::DrillFixture {
protected:
  void op(int k) { rnd.pushDraw(k, 4, 1); }
  void raws(std::initializer_list<long long> v) {
    for (long long x : v) rnd.pushDraw(x, 36, 2);
  }
  QString answer(int i, int slot) const { return test::slotText(cellOf(w, i), slot); }
};

TEST_F(TwoStepScripted, SameLevelWorksFromTheLeftAndKeepsTheFirstStep) {
  op(1);
  raws({2, 4, 6, 2, 2, 8});  // 1/2 ＋ 1/3 － 1/4
  run("mxbm");
  EXPECT_EQ(rowBefore(cellOf(w, 0), 4), "1/2＋1/3－1/4");
  EXPECT_EQ(answer(0, 4), "7/12");
  // The first step, 1/2＋1/3 = 5/6, stays in cell 0's fraction arrays at index 2, showing that the
  // row is worked from the left.
  EXPECT_EQ(w.fracNum[2][0].text() + "/" + w.fracDen[2][0].text(), "5/6");
}

TEST_F(TwoStepScripted, SameLevelRejectsANegativeSecondPairAfterPlus) {
  op(1);
  // 1/4 － 1/3 = −1/12 is negative, so the cell is drawn again even though the whole row, 5/12, is
  // positive. The next queued draws then give the row of the previous test.
  raws({2, 4, 8, 2, 2, 6});  // 1/2 ＋ 1/4 － 1/3: drawn again (test 3)
  op(1);
  raws({2, 4, 6, 2, 2, 8});
  run("mxbm");
  EXPECT_EQ(rowBefore(cellOf(w, 0), 4), "1/2＋1/3－1/4");
}

TEST_F(TwoStepScripted, MixedLevelWorksTheHighLevelFirst) {
  op(1);
  op(3);
  // × goes first: 1/3 × 3/4 = 1/4, then 1/2 ＋ 1/4 = 3/4.
  raws({2, 4, 6, 2, 3, 4});  // 1/2 ＋ 1/3 × 3/4 = 3/4
  op(2);
  op(3);
  raws({3, 4, 2, 2, 3, 2});  // raw pair equal: whole cell anew
  op(2);
  op(2);
  raws({3, 4, 4, 2, 3, 2});  // same level: op2 and the numbers drawn anew, op1 kept
  op(3);
  // 1/2 × 3/2 = 3/4, then 3/4 － 3/4 = 0, which shows as 0/1.
  raws({3, 4, 4, 2, 3, 2});  // 3/4 － 1/2 × 3/2 = 0
  run("nxbm");
  EXPECT_EQ(answer(0, 4), "3/4");
  EXPECT_EQ(rowBefore(cellOf(w, 1), 4), "3/4－1/2×3/2");
  EXPECT_EQ(answer(1, 4), "0/1");
}

TEST_F(TwoStepScripted, BracketedDivisionByAZeroDifferenceIsDrawnAgain) {
  op(4);
  op(2);
  raws({3, 4, 3, 2, 4, 6});  // 3/4 ÷ ( 2/3 － 2/3 ): no answer
  op(3);
  op(1);
  raws({2, 4, 6, 2, 2, 8});  // 1/2 × ( 1/3 ＋ 1/4 ) = 7/24
  op(1);
  op(3);
  raws({2, 4, 6, 2, 3, 4});  // ( 1/2 ＋ 1/3 ) × 3/4 = 5/8
  run("rkbm");
  // The zero divisor is redrawn silently, so no message reaches dlg.
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(rowBefore(cellOf(w, 0), 4), "1/2×(1/3＋1/4)");
  // 1/3＋1/4 = 7/12 and × 1/2 gives 7/24; in the next cell 5/6 × 3/4 = 15/24 = 5/8.
  EXPECT_EQ(answer(0, 4), "7/24");
  EXPECT_EQ(rowBefore(cellOf(w, 1), 4), "(1/2＋1/3)×3/4");
  EXPECT_EQ(answer(1, 4), "5/8");
}

// The 64 triples as data: each in exactly one group, the groups as their level patterns say.
TEST(MixedTriples, EveryTripleHasExactlyOneGroup) {
  const QString ops = QStringLiteral("＋－×÷");
  const auto& groups = mixed::tripleGroups();
  // The sizes add to 64 = 4³. Low, high, low gives 2·2·2 = 8 for group 2; low, high, high gives 8
  // for group 4; any a with b low and c high gives 4·2·2 = 16 for group 3; the other 32 fall to
  // group 1.
  EXPECT_EQ(groups[1].size(), 32u);
  EXPECT_EQ(groups[2].size(), 8u);
  EXPECT_EQ(groups[3].size(), 16u);
  EXPECT_EQ(groups[4].size(), 8u);
  auto low = [](QChar q) { return q == u'＋' || q == u'－'; };
  for (QChar a : ops)
    for (QChar b : ops)
      for (QChar c : ops) {
        const QString t = QString(a) + b + c;
        int found = 0;
        // Each triple is counted across groups 1 to 4; index 0 is not looked at.
        for (int g = 1; g <= 4; ++g) found += static_cast<int>(std::count(groups[static_cast<size_t>(g)].begin(),
                                                                           groups[static_cast<size_t>(g)].end(), t));
        EXPECT_EQ(found, 1) << t.toStdString();
        int expected = 1;
        if (low(a) && !low(b) && low(c)) expected = 2;
        else if (low(a) && !low(b) && !low(c)) expected = 4;
        else if (low(b) && !low(c)) expected = 3;
        EXPECT_EQ(mixed::groupOf(t), expected) << t.toStdString();
      }
}

// ops queues three operator draws, one for each gap of a four-fraction row.
class MixedScripted : public TwoStepScripted {
protected:
  void ops(int a, int b, int c) {
    op(a);
    op(b);
    op(c);
  }
};

TEST_F(MixedScripted, WithoutBracketsByPrecedence) {
  // Here the raw draws come in four pairs, the second again read denominator first (3,2 gives
  // 2/3). Then 2/3 × 3/4 = 1/2, and 1/2 ＋ 1/2 ＋ 5/6 = 11/6.
  op(1);
  op(3);
  op(1);
  raws({2, 4, 3, 2, 6, 8, 5, 6});  // 1/2 ＋ 2/3 × 3/4 ＋ 5/6 = 11/6
  op(1);
  op(3);
  op(2);
  raws({2, 2, 3, 2, 6, 8, 5, 6});  // equal raw pair: drawn again, op1 stays "＋"
  // After that rejection, only op2 and op3 are queued again; op1 keeps ＋.
  op(2);
  op(3);
  raws({2, 4, 6, 3, 2, 8, 2, 3});  // 1/2 ＋ 1/2 － 1/4 × 2/3 = 5/6
  run("ifbm");
  EXPECT_EQ(test::slotText(cellOf(w, 0), 5), "11/6");
  EXPECT_EQ(cellOf(w, 1)[Lbl::c].caption, "＋");
  // 1/4 × 2/3 = 1/6, and 1 － 1/6 = 5/6.
  EXPECT_EQ(rowBefore(cellOf(w, 1), 5), "1/2＋1/2－1/4×2/3");
  EXPECT_EQ(test::slotText(cellOf(w, 1), 5), "5/6");
  EXPECT_FALSE(cellOf(w, 1)[Lbl::L].visible);
  // Running show twice must still leave exactly ＝ in L.
  run("ifyt");
  run("ifyt");
  EXPECT_EQ(cellOf(w, 1)[Lbl::L].caption, "＝");
}

TEST_F(MixedScripted, WithBracketsAndTheZeroDivisorRedrawn) {
  // This row has no answer, so the whole cell, operators included, is drawn anew without a
  // message.
  ops(4, 2, 1);
  raws({3, 4, 3, 2, 4, 6, 2, 3});  // 3/4 ÷( 2/3 － 2/3 )＋ 2/3: no answer, drawn anew
  ops(1, 2, 3);
  raws({2, 4, 3, 2, 3, 9, 3, 4});  // 1/2 ＋( 2/3 － 1/3 )× 3/4 = 3/4
  ops(1, 3, 2);
  raws({2, 4, 3, 2, 3, 4, 2, 8});  // 1/2 ＋( 2/3 × 3/4 － 1/4 ) = 3/4, group 2
  ops(1, 3, 4);
  raws({2, 4, 3, 2, 3, 4, 5, 6});  // ( 1/2 ＋ 2/3 × 3/4 )÷ 5/6 = 6/5, group 4
  ops(3, 1, 2);
  raws({3, 4, 3, 2, 3, 9, 2, 4});  // 3/4 ×( 2/3 ＋ 1/3 )－ 1/2 = 1/4, group 1
  run("idbm");
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(rowBefore(cellOf(w, 0), 5), "1/2＋(2/3－1/3)×3/4");
  EXPECT_EQ(test::slotText(cellOf(w, 0), 5), "3/4");
  EXPECT_EQ(rowBefore(cellOf(w, 1), 5), "1/2＋(2/3×3/4－1/4)");
  EXPECT_TRUE(cellOf(w, 1)[Lbl::L].visible);
  // Cell 2's row starts with a space before its opening bracket. Its value: 1/2 ＋ 1/2 = 1, and 1 ÷
  // 5/6 = 6/5.
  EXPECT_EQ(rowBefore(cellOf(w, 2), 5), " (1/2＋2/3×3/4)÷5/6");
  EXPECT_EQ(test::slotText(cellOf(w, 2), 5), "6/5");
  EXPECT_EQ(rowBefore(cellOf(w, 3), 5), "3/4×(2/3＋1/3)－1/2");
  EXPECT_EQ(test::slotText(cellOf(w, 3), 5), "1/4");
  // Cell 3's answer 1/4 is also stored: the numerator in cellAnswerNum and the denominator in
  // cellProblemNo.
  EXPECT_EQ(w.cellAnswerNum[3].text() + "/" + w.cellProblemNo[3].text(), "1/4");
  // After the show commands, a bracket that closes at the row's end joins the ＝ in L. Cell 1 shows
  // )＝, while cell 0, whose bracket closed earlier, shows only ＝.
  run("idyt");
  run("ifyt");
  EXPECT_EQ(cellOf(w, 1)[Lbl::L].caption, ")＝");
  EXPECT_EQ(cellOf(w, 0)[Lbl::L].caption, "＝");
}

}  // namespace
}  // namespace kv
