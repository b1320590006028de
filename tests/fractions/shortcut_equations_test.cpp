/*
 * Checks the shortcut drill (twbm, revealed by twyt) and the two equation drills (asbm and xwbm,
 * revealed by asfq and xwfq) through the shared DrillFixture. Seeded runs compare each revealed
 * result with the value of the problem as it was shown, or put the revealed X back into the
 * equation. Scripted runs queue pattern or form draws and raw operand draws, then trace rejected
 * draws through to the cells that are finally shown.
 */
#include "drillsupport.h"

#include <numeric>

namespace kv {
namespace {

using test::cellOf;
using test::evaluate;
using test::valueOfSlot;

// The problem as shown: every visible sign and fraction from the left.
QString shownProblem(const GridCell& c) {
  QString s;
  for (int slot = 1; slot <= 5; ++slot) {
    const GridLabel& sign = c[signBefore(slot)];
    // Slots fill from the left, so the first slot with a hidden numerator ends the problem; the
    // sign before a slot is added only when it is visible.
    if (!c[numeratorOf(slot)].visible) break;
    if (sign.visible) s += sign.caption;
    s += test::slotText(c, slot);
  }
  return s;
}

using ShortcutDrill = test::DrillFixture;

// Every seeded pattern: the revealed result (a mixed number where the sign label holds a whole
// part) equals the value of the problem shown; operands keep their bounds.
TEST_F(ShortcutDrill, RevealEqualsTheProblemsValue) {
  std::map<long long, int> seen;
  for (int command = 0; command < 300; ++command) {
    run("twbm");
    ASSERT_EQ(w.surfaceText, QStringLiteral(" 简便计算下列各题："));
    std::array<QString, kCellCount> problems;
    for (int i = 0; i < kCellCount; ++i) {
      const GridCell& c = cellOf(w, i);
      // The problem is read before the reveal, which makes the result slots visible and would add
      // them to the text.
      problems[static_cast<size_t>(i)] = shownProblem(c);
      // No operand equals 1: 1/1 is no shortcut.
      for (int slot = 1; slot <= 5 && c[numeratorOf(slot)].visible; ++slot)
        EXPECT_NE(c[numeratorOf(slot)].caption, c[denominatorOf(slot)].caption) << problems[static_cast<size_t>(i)].toStdString();
    }
    run("twyt");
    const QString afterOnce = test::gridDump(w);
    for (int i = 0; i < kCellCount; ++i) {
      const GridCell& c = cellOf(w, i);
      const long long pattern = static_cast<long long>(w.cellProblemType[static_cast<size_t>(i)].number());
      ++seen[pattern];
      const QString& problem = problems[static_cast<size_t>(i)];
      SCOPED_TRACE(std::to_string(pattern) + ": " + problem.toStdString());
      const mpq_class value = evaluate(problem);
      // Where the result stands: the sign label after the problem and, but for 7 and 8, a fraction.
      mpq_class shown;
      auto wholePart = [](const QString& sign) {
        EXPECT_TRUE(sign.startsWith(u'＝')) << sign.toStdString();
        return sign.size() > 1 ? mpq_class(static_cast<long>(sign.mid(1).toLongLong())) : mpq_class(0);
      };
      // Patterns 1 and 2 put the result in label f and slot 3, patterns 3 and 4 in label i and
      // slot 4, and patterns 7 and 8 only a whole part in label i; the rest use label L and slot
      // 5, and a lone "＝" counts as whole part 0.
      if (pattern <= 2) shown = wholePart(c[Lbl::f].caption) + valueOfSlot(c, 3);
      else if (pattern <= 4) shown = wholePart(c[Lbl::i].caption) + valueOfSlot(c, 4);
      else if (pattern == 7 || pattern == 8) shown = wholePart(c[Lbl::i].caption);
      else shown = wholePart(c[Lbl::L].caption) + valueOfSlot(c, 5);
      EXPECT_EQ(shown, value);
      for (int slot = 1; slot <= 5 && c[numeratorOf(slot)].visible; ++slot) {
        EXPECT_TRUE(c.bars[static_cast<size_t>(slot)]);
        const long long d = c[denominatorOf(slot)].caption.toLongLong();
        // The loop runs after the reveal, so the result slot's denominator is held to the same
        // bound as the operands.
        EXPECT_TRUE(d >= 1 && d <= (pattern == 3 ? 44 : 38)) << d;
      }
    }
    run("twyt");
    // A second reveal must leave the grid exactly as the first one did.
    EXPECT_EQ(test::gridDump(w), afterOnce);
  }
  // The 300 commands must between them reach all ten patterns.
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(ShortcutDrill, ScriptedPatterns) {
  // Each cell draws its pattern once; operand draws rejected for that cell are replaced without a
  // new pattern draw.
  auto pattern = [&](int p) { rnd.pushDraw(p, 10, 1); };
  auto raws = [&](std::initializer_list<long long> v, long long K = 36, long long B = 2) {
    for (long long x : v) rnd.pushDraw(x, K, B);
  };
  pattern(1);
  raws({12, 5});  // 11/1 × 5/12 = 4 7/12
  pattern(1);
  raws({4, 2});   // 1/1 × 1/2: an operand 1, drawn again
  raws({9, 2});   // 8/1 × 2/9 = 1 7/9
  pattern(3);
  // Pattern 3 draws its operands with (40, 5) instead of (36, 2); 3/7 + 5/12 + 7/12 = 3/7 + 1.
  raws({6, 14, 12, 5}, 40, 5);  // 3/7 ＋ 5/12 ＋ 7/12 = 1 3/7
  pattern(4);
  // 9/4 − 1 = 5/4 shows no whole part: label i is "＝" alone and slot 4 holds 5/4.
  raws({9, 4, 12, 5});  // 9/4 － 5/12 － 7/12 = 5/4
  pattern(7);
  raws({3, 6});  // 1/2 × 1/1 ＋ 1/2: an operand 1, drawn again
  raws({3, 7});  // 3/7 × 6/1 ＋ 3/7 = 3
  pattern(6);
  raws({7, 3, 2, 4});   // 7/3 × 2/1 － 1/1 × 7/3: an operand 1, drawn again
  raws({7, 3, 2, 2});   // equal raw pair: drawn again
  raws({7, 3, 5, 12});  // 7/3 × 12/5 － 7/5 × 7/3 = 7/3
  run("twbm");
  EXPECT_EQ(shownProblem(cellOf(w, 5)), "7/3×12/5－7/5×7/3");
  // Whole operands are written as fractions over 1, as in "11/1" here and "6/1" in cell 4.
  EXPECT_EQ(shownProblem(cellOf(w, 0)), "11/1×5/12");
  EXPECT_EQ(shownProblem(cellOf(w, 1)), "8/1×2/9");
  EXPECT_EQ(shownProblem(cellOf(w, 4)), "3/7×6/1＋3/7");
  run("twyt");
  EXPECT_EQ(cellOf(w, 0)[Lbl::f].caption, "＝4");
  EXPECT_EQ(test::slotText(cellOf(w, 0), 3), "7/12");
  EXPECT_EQ(cellOf(w, 1)[Lbl::f].caption, "＝1");
  EXPECT_EQ(test::slotText(cellOf(w, 1), 3), "7/9");
  EXPECT_EQ(cellOf(w, 2)[Lbl::i].caption, "＝1");
  EXPECT_EQ(test::slotText(cellOf(w, 2), 4), "3/7");
  EXPECT_EQ(cellOf(w, 3)[Lbl::i].caption, "＝");
  EXPECT_EQ(test::slotText(cellOf(w, 3), 4), "5/4");
  EXPECT_EQ(cellOf(w, 4)[Lbl::i].caption, "＝3");
  EXPECT_EQ(cellOf(w, 5)[Lbl::L].caption, "＝");
  EXPECT_EQ(test::slotText(cellOf(w, 5), 5), "7/3");
}

using EquationDrills = test::DrillFixture;

// X substituted back into the equation as shown makes both sides equal.
QString substituted(const GridCell& c, bool combined, long long form, const QString& x) {
  // The brackets keep the revealed text as one operand whatever sign comes before it.
  const QString A = test::slotText(c, 1), B = test::slotText(c, 2), X = u'(' + x + u')';
  if (!combined) {
    switch (form) {
      case 1: return A + "＋" + X;
      case 2: return A + "－" + X;
      case 3: return A + "×" + X;
      case 4: return A + "÷" + X;
      case 5: return X + "÷" + A;
      default: return X + "－" + A;
    }
  }
  switch (form) {
    case 1: return A + "＋" + B + "×" + X;
    case 2: return A + "－" + B + "×" + X;
    case 3: return A + "×" + B + "×" + X;
    case 4: return A + "÷(" + B + "×" + X + ")";
    case 5: return A + "×" + X + "－" + B + "×" + X;
    default: return A + "×" + X + "＋" + B + "×" + X;
  }
}

TEST_F(EquationDrills, SolutionsSubstitutedBackHold) {
  // The caption that label c must hold for each form, simple forms first and combined forms
  // second; index 0 is unused because forms run from 1 to 6.
  const QString rowOf[2][7] = {{"", "＋X＝", "－X＝", "X＝", "÷X＝", "＝", "＝"}, {"", "＋", "－", "×", "÷", "X－", "X＋"}};
  for (bool combined : {false, true}) {
    for (int command = 0; command < 250; ++command) {
      const int reseedsBefore = rnd.reseeds;
      run(combined ? "xwbm" : "asbm");
      // The rise in reseeds must equal the cell count, one reseed per cell.
      ASSERT_EQ(rnd.reseeds - reseedsBefore, kCellCount);  // one reseed per cell
      ASSERT_EQ(w.surfaceText, QStringLiteral(" 解下列各方程："));
      run(combined ? "xwfq" : "asfq");
      for (int i = 0; i < kCellCount; ++i) {
        const GridCell& c = cellOf(w, i);
        const long long form = static_cast<long long>(w.cellProblemType[static_cast<size_t>(i)].number());
        ASSERT_TRUE(form >= 1 && form <= 6);
        EXPECT_EQ(c[Lbl::c].caption, rowOf[combined][form]);
        // X is the revealed slot 4 of a combined equation and slot 3 of a simple one; the
        // right-hand side is the slot just before it.
        const int xSlot = combined ? 4 : 3;
        EXPECT_EQ(c[signBefore(xSlot)].caption, "解X＝");
        EXPECT_TRUE(c[numeratorOf(xSlot)].visible && c.bars[static_cast<size_t>(xSlot)]);
        const QString x = test::slotText(c, xSlot);
        const mpq_class xv = valueOfSlot(c, xSlot);
        const mpq_class rhs = valueOfSlot(c, combined ? 3 : 2);
        SCOPED_TRACE(substituted(c, combined, form, x).toStdString());
        EXPECT_EQ(evaluate(substituted(c, combined, form, x)), rhs);
        EXPECT_GE(xv, 0);
        const long long den = c[denominatorOf(xSlot)].caption.toLongLong();
        EXPECT_TRUE(den >= 1 && den <= 100 && c[numeratorOf(xSlot)].caption.toLongLong() >= 0);
        if (!combined && form >= 5) {
          EXPECT_EQ(c[Lbl::o].caption, form == 5 ? "X÷" : "X－");
        }
        if (combined) {
          EXPECT_EQ(c[Lbl::f].caption, "X＝");
        }
        // Label o is visible exactly for forms 5 and 6, in both drills.
        EXPECT_EQ(c[Lbl::o].visible, form >= 5);
      }
    }
  }
}

TEST_F(EquationDrills, CombinedFormFiveWithEqualFractionsIsDrawnAgain) {
  rnd.pushDraw(5, 6, 1);
  // 2/3 X − 2/3 X has coefficient 0, so no X solves it, and the cell is drawn again with the same
  // form 5.
  for (long long v : {2, 3, 6, 4, 3, 4}) rnd.pushDraw(v, 36, 2);  // 2/3 X － 2/3 X ＝ 3/4: no solution
  for (long long v : {2, 3, 3, 2, 3, 4}) rnd.pushDraw(v, 36, 2);  // 2/3 X － 2/3 X again
  // 1/2 − 1/3 = 1/6, and 3/4 ÷ 1/6 = 9/2.
  for (long long v : {2, 4, 6, 2, 3, 4}) rnd.pushDraw(v, 36, 2);  // (1/2 − 1/3) X ＝ 3/4: X = 9/2
  rnd.pushDraw(4, 6, 1);
  // 2/3 X must equal 1/2 ÷ 3/4 = 2/3, so X = 1, shown as 1/1.
  for (long long v : {2, 4, 3, 2, 3, 4}) rnd.pushDraw(v, 36, 2);  // 1/2 ÷ 2/3 X ＝ 3/4: X = 1
  run("xwbm");
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(test::slotText(cellOf(w, 0), 4), "9/2");
  EXPECT_EQ(test::slotText(cellOf(w, 1), 4), "1/1");
  EXPECT_FALSE(cellOf(w, 0)[Lbl::j].visible);
}

TEST_F(EquationDrills, SimpleFormsWithEqualFractionsGiveZero) {
  rnd.pushDraw(2, 6, 1);
  // 2/3 − X = 4/6 gives X = 0; after the reveal, slot 2 is checked as 2/3 and X as 0/1.
  for (long long v : {2, 3, 6, 4}) rnd.pushDraw(v, 36, 2);  // 2/3 －X＝ 4/6 → X = 0
  run("asbm");
  run("asfq");
  EXPECT_EQ(test::slotText(cellOf(w, 0), 2), "2/3");
  EXPECT_EQ(test::slotText(cellOf(w, 0), 3), "0/1");
}

}  // namespace
}  // namespace kv
