/*
 * Checks the word-problem drills. quuj fills a sentence template of kinds 1 to 42 from eight
 * arguments. The aubm and gubm commands draw numbers and kinds into the window state w, and aufq
 * and gufq write the worked row into the grid. Scripted tests queue raw draws and kind draws in
 * rnd before a command, then compare whole sentences and rows. Seeded tests rebuild each answer
 * with exact rationals and check that a second solve leaves the grid unchanged. A last test sets
 * fields of 分数 by hand to reach steps that have no value.
 */
#include "drillsupport.h"
#include "fractions/wordproblems.h"
#include "fractions/wordtemplates.h"

#include <numeric>
#include <set>

namespace kv {
namespace {

using test::cellOf;
using test::evaluate;
using test::valueOfSlot;

TEST(Templates, Sentences) {
  // Kind 26 writes the first argument times 100 (19 becomes 1900); kind 1 uses it as it stands.
  const TemplateArgs a{7, 12, 3, 4, 5, 6, 2, 9};
  // Kind 1 takes the first argument as the distance and the third and fourth as the fraction 3/4.
  EXPECT_EQ(quuj(a, 1), QStringLiteral("甲工程队修路7千米，甲工程队是乙工程队的3/4，乙工程队修路多少千米？ "));
  EXPECT_EQ(quuj({9, 10, 6, 7, 1, 2, 1, 2}, 8), QStringLiteral("一种商品，6折后卖9元,原价多少元？"));
  EXPECT_EQ(quuj({19, 20, 2, 3, 5, 6, 1, 1}, 26),
            QStringLiteral("甲工程队修路1900千米，甲工程队比乙工程队的5/6多2千米，乙工程队修路多少千米？ "));
  // Kind 36 writes the smaller of arguments 4 and 6 as the time together and the larger as one
  // team's time. Only the wording follows their order: 12 before 4 gives 需要, and 4 before 12 gives
  // 需.
  EXPECT_EQ(quuj({1, 10, 1, 12, 3, 4, 1, 1}, 36),
            QStringLiteral("一项工程，甲、乙两队一起完成需要4天，甲工程队单独完成要12天，乙单独完成要多少天？"));
  EXPECT_EQ(quuj({1, 10, 1, 4, 3, 12, 1, 1}, 36),
            QStringLiteral("一项工程，甲、乙两队一起完成需4天，甲工程队单独完成要12天，乙单独完成要多少天？"));
  EXPECT_EQ(quuj({1, 10, 1, 5, 3, 5, 1, 1}, 34),
            QStringLiteral("一项工程，甲、乙两队一起完成需要5天，乙工程队单独完成要5天，甲单独完成要多少天？"));
  EXPECT_EQ(quuj(a, 31), QStringLiteral("甲工程队修路7千米，甲工程队与乙工程队的比是3：4，甲、乙工程队共修路多少千米？ "));
  // Kind 35 takes arguments 4, 6 and 8 as the three teams' times.
  EXPECT_EQ(quuj(a, 35), QStringLiteral("一项工程，甲工程队单独完成要4天，乙工程队单独完成要6天，丙工程队单独完成要9天，"
                                        "甲、乙、丙三队一起完成需要多少天？"));
  // A kind outside 1 to 42, or one that is not a whole number, gives an empty sentence.
  for (double k : {0.0, 43.0, 15.5, -1.0}) EXPECT_TRUE(quuj(a, k).isEmpty()) << k;
  // Arguments 2 and 7 never change a sentence; every kind ends in its question mark.
  for (int k = 1; k <= 42; ++k) {
    TemplateArgs b = a;
    b[1] = 99;
    b[6] = 98;
    EXPECT_EQ(quuj(a, k), quuj(b, k)) << k;
    // These kinds end with a space after the question mark; all other kinds end at the question
    // mark.
    const bool blank = (k <= 6) || (k >= 15 && k <= 18) || (k >= 21 && k <= 28) || k == 31 || k == 32;
    EXPECT_TRUE(quuj(a, k).endsWith(blank ? QStringLiteral("？ ") : QStringLiteral("？"))) << k;
    EXPECT_FALSE(quuj(a, k).contains(QStringLiteral("99")));
  }
}

class WordProblems : public test::DrillFixture {
protected:
  // Queues one raw number draw for the next drawing command.
  void raw(long long v) { rnd.pushDraw(v, 20, 2); }
  void raws(std::initializer_list<long long> v) {
    for (long long x : v) raw(x);
  }
};

// The golden sentences of kinds 1, 8, 26 and 36 as the drawing commands write them.
TEST_F(WordProblems, GoldenSentencesFromScriptedDraws) {
  // The second pair is read denominator first, so 4,3 gives 3/4.
  raws({7, 12, 4, 3});    // 7/12, 3/4
  raws({9, 10, 7, 6});    // 9/10, 6/7
  // Filler rows for the remaining cells.
  for (int i = 2; i < kCellCount; ++i) raws({7, 12, 4, 3});
  for (long long k : {1, 8, 1, 2, 3, 4, 5}) rnd.pushDraw(k, 14, 1);  // the second 1 repeats: drawn again
  run("aubm");
  EXPECT_EQ(w.surfaceText, QStringLiteral(" 解下列问题："));
  EXPECT_EQ(cellOf(w, 0).T, QStringLiteral("1、甲工程队修路7千米，甲工程队是乙工程队的3/4，乙工程队修路多少千米？ "));
  EXPECT_EQ(cellOf(w, 1).T, QStringLiteral("2、一种商品，6折后卖9元,原价多少元？"));
  EXPECT_EQ(cellOf(w, 2).T.left(2), QStringLiteral("3、"));
  // The repeated 1 is skipped because kinds in one drill differ, so cell 2 gets kind 2.
  EXPECT_EQ(w.cellProblemNo[2].number(), 2);
  run("aufq");
  // Kind 1 divides: 7 ÷ 3/4 = 28/3, with the whole number written 7/1.
  EXPECT_EQ(test::slotText(cellOf(w, 0), 1) + cellOf(w, 0)[Lbl::c].caption + test::slotText(cellOf(w, 0), 2) +
                cellOf(w, 0)[Lbl::f].caption + test::slotText(cellOf(w, 0), 3),
            QStringLiteral("7/1÷3/4=28/3"));
  // Kind 8 writes the discount unreduced as 6/10, and 9 ÷ 6/10 = 15.
  EXPECT_EQ(test::slotText(cellOf(w, 1), 2) + test::slotText(cellOf(w, 1), 3), QStringLiteral("6/1015/1"));

  // General: the second fraction's numerator is drawn before its denominator.
  raws({19, 20, 2, 3, 5, 6, 2, 3});   // 19/20, 2/3, 5/6, 2/3
  raws({7, 12, 5, 12, 3, 4, 2, 3});   // 7/12, 5/12, 3/4: days 12 and 4
  raws({2, 20, 2, 20, 10, 11, 2, 3}); // 1/10, 1/10, 10/11: 100·1·1/10 = 10 ≤ 10, no kind 27
  for (int i = 3; i < kCellCount; ++i) raws({7, 12, 5, 12, 3, 4, 2, 3});
  for (long long k : {26, 36, 27, 16, 17, 18, 19}) rnd.pushDraw(k, 27, 16);
  run("gubm");
  EXPECT_EQ(cellOf(w, 0).T,
            QStringLiteral("1、甲工程队修路1900千米，甲工程队比乙工程队的5/6多2千米，乙工程队修路多少千米？ "));
  EXPECT_EQ(cellOf(w, 1).T,
            QStringLiteral("2、一项工程，甲、乙两队一起完成需要4天，甲工程队单独完成要12天，乙单独完成要多少天？"));
  // Kind 27 would give 100·1·1/10 − 10 = 0, which is not positive, so the next draw, 16, is taken.
  EXPECT_EQ(w.cellProblemNo[2].number(), 16);
  run("gufq");
  // 26: (1900 − 2) ÷ 5/6; 36: 1 ÷ (1/4 − 1/12) = 6.
  EXPECT_EQ(cellOf(w, 0)[Lbl::o].caption, "(");
  // (1900 − 2) ÷ 5/6 = 1898 × 6/5 = 11388/5. The opening bracket sits in Lbl::o, and the closing
  // one leads Lbl::f.
  EXPECT_EQ(test::slotText(cellOf(w, 0), 1) + cellOf(w, 0)[Lbl::c].caption + test::slotText(cellOf(w, 0), 2) +
                cellOf(w, 0)[Lbl::f].caption + test::slotText(cellOf(w, 0), 3) + cellOf(w, 0)[Lbl::i].caption +
                test::slotText(cellOf(w, 0), 4),
            QStringLiteral("1900/1－2/1)÷5/6=11388/5"));
  EXPECT_EQ(test::slotText(cellOf(w, 1), 2) + test::slotText(cellOf(w, 1), 3) + test::slotText(cellOf(w, 1), 4),
            QStringLiteral("1/41/126/1"));
  // The three sign labels together read ÷(－)=, putting the bracket around the difference of the
  // two rates.
  EXPECT_EQ(cellOf(w, 1)[Lbl::c].caption + cellOf(w, 1)[Lbl::f].caption + cellOf(w, 1)[Lbl::i].caption,
            QStringLiteral("÷(－)="));
}

// A discount is fewer than ten tenths: a cell whose second numerator is 10 or more never gets
// kind 7 or 8 ("16折后卖"); one below 10 does.
TEST_F(WordProblems, DiscountsStayBelowTenTenths) {
  // 11/12 has numerator 11, so the draws 7 and 8 are refused for cell 0 and kind 1 is taken.
  raws({7, 12, 12, 11});  // 7/12, 11/12
  raws({9, 10, 7, 6});    // 9/10, 6/7
  for (int i = 2; i < kCellCount; ++i) raws({7, 12, 4, 3});
  for (long long k : {7, 8, 1, 7, 2, 3, 4, 5}) rnd.pushDraw(k, 14, 1);
  run("aubm");
  EXPECT_EQ(w.cellProblemNo[0].number(), 1);
  // Cell 1's second numerator is 6, so it takes the next draw, 7.
  EXPECT_EQ(w.cellProblemNo[1].number(), 7);
  EXPECT_EQ(cellOf(w, 1).T, QStringLiteral("2、一种商品原价9元，6折后卖多少元？"));
  for (int command = 0; command < 300; ++command) {
    run("aubm");
    for (int i = 0; i < kCellCount; ++i) {
      const auto at = static_cast<size_t>(i);
      const double kind = w.cellProblemNo[at].number();
      if (kind == 7 || kind == 8) {
        EXPECT_LT(w.fracNum[2][at].number(), 10) << cellOf(w, i).T.toStdString();
      }
    }
  }
}

// What each general kind asks, worked from its sentence with exact rationals.
mpq_class generalAnswer(long long kind, long long n1, long long n2, long long d2, long long n3, long long d3,
                        long long d4) {
  // N1 is the first fraction's numerator used as a whole number, and f2 and f3 are the second and
  // third fractions. P and Q are the smaller and larger of their denominators, so the default 1/P
  // − 1/Q is positive whenever they differ.
  const mpq_class N1(static_cast<long>(n1)), f2(static_cast<long>(n2), static_cast<long>(d2)),
      f3(static_cast<long>(n3), static_cast<long>(d3));
  const mpq_class one(1), N2(static_cast<long>(n2)), N3(static_cast<long>(n3));
  const mpq_class P(static_cast<long>(std::min(d2, d3))), Q(static_cast<long>(std::max(d2, d3)));
  const mpq_class D2(static_cast<long>(d2)), D3(static_cast<long>(d3)), D4(static_cast<long>(d4));
  switch (kind) {
    case 15: return N1 / f2 / f3;
    case 16: return N1 * f2 * f3;
    case 17: return N1 * f2 / f3;
    case 18: return N1 / f2 * f3;
    case 19: case 22: case 29: return N1 * (one - f3);
    case 20: case 21: case 30: return N1 / (one - f3);
    case 23: return N1 * (one + f3);
    case 24: return N1 / (one + f3);
    case 25: return N1 * f2 + N3;
    // With the golden draws: (100·19 − 2) ÷ 5/6 = 11388/5.
    case 26: return (100 * N1 - N2) / f3;
    case 27: return 100 * N1 * f2 - N3;
    case 28: return (N1 + N2) / f3;
    case 31: return N1 * (N2 + D2) / N2;
    case 32: return N1 * N2 / (N2 + D2);
    case 33: return one / (one / D2 + one / D3);
    case 35: return one / (one / D2 + one / D3 + one / D4);
    default: return one / (one / P - one / Q);  // 34, 36 to 42
  }
}

TEST_F(WordProblems, SeededSolutionsAnswerTheirSentences) {
  std::set<long long> kinds;
  for (int command = 0; command < 200; ++command) {
    run("gubm");
    ASSERT_TRUE(dlg.messages.isEmpty());
    struct Drawn {
      long long n1, n2, d2, n3, d3, d4;
    };
    // The draws are read and kept before solving, and each solved cell is compared with them
    // afterwards.
    std::array<Drawn, kCellCount> drawn{};
    for (int i = 0; i < kCellCount; ++i) {
      const auto at = static_cast<size_t>(i);
      auto g = [&](int k) { return static_cast<long long>(w.rawDraw[static_cast<size_t>(k)][at].number()); };
      // Reduced here from the raw draws, independently of the drawing code.
      auto red = [](long long x, long long y) { return std::pair{x / std::gcd(x, y), y / std::gcd(x, y)}; };
      const auto [n1, d1] = red(g(1), g(2));
      // The second fraction takes raw draw 4 over raw draw 3.
      const auto [n2, d2] = red(g(4), g(3));
      const auto [n3, d3] = red(g(5), g(6));
      const auto [n4, d4] = red(g(7), g(8));
      // d2 != d3 keeps 1/P − 1/Q from being zero for the work-time kinds.
      EXPECT_TRUE(n1 < d1 && d1 >= 10 && n2 < d2 && n3 < d3 && d2 != d3);
      EXPECT_TRUE(d1 <= 21 && d2 <= 21 && d3 <= 21 && n4 <= 21 && d4 <= 21);
      drawn[at] = {n1, n2, d2, n3, d3, d4};
      const long long kind = static_cast<long long>(w.cellProblemNo[at].number());
      // This command draws kinds 16 to 42, and each kind appears at most once per drill.
      EXPECT_TRUE(kind >= 16 && kind <= 42);
      for (int e = 0; e < i; ++e) EXPECT_NE(kind, static_cast<long long>(w.cellProblemNo[static_cast<size_t>(e)].number()));
      EXPECT_TRUE(cellOf(w, i).T.startsWith(QString::number(i + 1) + "、"));
      EXPECT_GT(cellOf(w, i).T.size(), 10);
    }
    run("gufq");
    const QString once = test::gridDump(w);
    for (int i = 0; i < kCellCount; ++i) {
      const auto at = static_cast<size_t>(i);
      const GridCell& c = cellOf(w, i);
      const long long kind = static_cast<long long>(w.cellProblemNo[at].number());
      kinds.insert(kind);
      const Drawn& d = drawn[at];
      const mpq_class expected = generalAnswer(kind, d.n1, d.n2, d.d2, d.n3, d.d3, d.d4);
      // Kinds 31 and 32 finish in slot 3, kind 35 in slot 5, and all others in slot 4.
      const int resultSlot = (kind == 31 || kind == 32) ? 3 : kind == 35 ? 5 : 4;
      const QString row = test::rowBefore(c, resultSlot, true);
      SCOPED_TRACE(std::to_string(kind) + ": " + row.toStdString());
      EXPECT_EQ(valueOfSlot(c, resultSlot), expected);
      EXPECT_EQ(evaluate(row), expected);
      EXPECT_GT(expected, 0);
      EXPECT_TRUE(c[numeratorOf(resultSlot)].visible && c.bars[static_cast<size_t>(resultSlot)]);
      // Word problems end their row with an ASCII =, unlike the ＝ of the drills.
      EXPECT_EQ(c[signBefore(resultSlot)].caption.right(1), "=");
    }
    // A repeated 求解 answers the same problems again.
    run("gufq");
    EXPECT_EQ(test::gridDump(w), once);
  }
  // All 27 kinds from 16 to 42 must turn up over the 200 commands.
  EXPECT_EQ(kinds.size(), 27u);
}

TEST_F(WordProblems, SimpleSolutionsAnswerTheirSentences) {
  for (int command = 0; command < 200; ++command) {
    run("aubm");
    run("aufq");
    const QString once = test::gridDump(w);
    for (int i = 0; i < kCellCount; ++i) {
      const auto at = static_cast<size_t>(i);
      const GridCell& c = cellOf(w, i);
      const long long kind = static_cast<long long>(w.cellProblemNo[at].number());
      // Simple kinds read N1 from fracNum[1] and the fraction N2/D2 from index 2.
      const mpq_class N1(static_cast<long>(w.fracNum[1][at].number()));
      const mpq_class N2(static_cast<long>(w.fracNum[2][at].number())), D2(static_cast<long>(w.fracDen[2][at].number()));
      mpq_class expected;
      switch (kind) {
        case 1: case 6: case 9: case 11: case 13: expected = N1 / (N2 / D2); break;
        case 2: case 5: case 10: case 12: case 14: expected = N1 * N2 / D2; break;
        case 3: expected = N1 / N2; break;
        case 4: expected = N2 / N1; break;
        // Discount kinds read N2 as tenths; for example, 9 × 6/10 = 27/5.
        case 7: expected = N1 * N2 / 10; break;
        default: expected = N1 / (N2 / 10); break;
      }
      EXPECT_EQ(valueOfSlot(c, 3), expected) << kind;
      EXPECT_EQ(evaluate(test::rowBefore(c, 3)), expected) << kind;
      EXPECT_EQ(c[Lbl::f].caption, "=");
      EXPECT_GE(w.fracDen[1][at].number(), 10);
    }
    run("aufq");
    EXPECT_EQ(test::gridDump(w), once);
  }
}

// A row whose step has no value (a zero divisor, numbers beyond 64 bits) gets empty result labels;
// the other cells are solved.
TEST_F(WordProblems, FailingStepsLeaveTheResultEmpty) {
  分数 s;
  // Equal times 5 and 5 give 1/5 − 1/5 = 0, so 1 ÷ 0 has no value and the result labels j and k
  // stay empty.
  s.cellProblemNo[0] = 34LL;  // 1/P − 1/Q = 0 when the two times are equal
  s.fracDen[2][0] = 5LL;
  s.fracDen[3][0] = 5LL;
  s.cellProblemNo[1] = 26LL;  // 100·N1 beyond 64 bits
  // 100 × (2^63 − 1) does not fit in a signed 64-bit integer.
  s.fracNum[1][1] = QStringLiteral("9223372036854775807");
  s.fracNum[2][1] = 1LL;
  s.fracNum[3][1] = 1LL;
  s.fracDen[3][1] = 2LL;
  s.cellProblemNo[2] = 16LL;  // everything empty: a zero denominator
  // 6 × (2 + 3) ÷ 2 = 15. The sum of 2/3's parts shows as 3＋2 in Lbl::e, and slot 4 stays hidden.
  s.cellProblemNo[3] = 31LL;
  s.fracNum[1][3] = 6LL;
  s.fracNum[2][3] = 2LL;
  s.fracDen[2][3] = 3LL;
  s.cellProblemNo[4] = 27LL;  // products beyond 64 bits
  // 100 × N1 alone still fits, but 100 · N1 · N2 does not.
  s.fracNum[1][4] = 92233720368547758LL;
  s.fracNum[2][4] = 92233720368547758LL;
  s.fracDen[2][4] = 1LL;
  // For a simple kind, solveGeneralCell writes only the labels shared by all kinds: b becomes 1
  // and i becomes =, while j keeps "old".
  s.cellProblemNo[5] = 3LL;  // a simple kind: the common row only
  s.cells[5][Lbl::j].caption = QStringLiteral("old");
  for (int i = 0; i < kCellCount; ++i) EXPECT_NO_THROW(solveGeneralCell(s, i));
  EXPECT_TRUE(s.cells[0][Lbl::j].caption.isEmpty());
  EXPECT_TRUE(s.cells[0][Lbl::k].caption.isEmpty());
  EXPECT_TRUE(s.cells[1][Lbl::j].caption.isEmpty());
  EXPECT_TRUE(s.cells[2][Lbl::j].caption.isEmpty());
  EXPECT_EQ(test::slotText(s.cells[3], 3), "15/1");
  EXPECT_EQ(s.cells[3][Lbl::e].caption, "3＋2");
  EXPECT_FALSE(s.cells[3][Lbl::j].visible);
  EXPECT_TRUE(s.cells[4][Lbl::j].caption.isEmpty());
  EXPECT_EQ(s.cells[5][Lbl::j].caption, "old");
  EXPECT_EQ(s.cells[5][Lbl::b].caption, "1");
  EXPECT_EQ(s.cells[5][Lbl::i].caption, "=");
  // The simple problems likewise.
  分数 t;
  // The divisor 0/4 has no inverse, so slot 3's numerator label g stays empty.
  t.cellProblemNo[0] = 1LL;  // N1 ÷ 0/D2
  t.fracNum[1][0] = 5LL;
  t.fracDen[2][0] = 4LL;
  t.cellProblemNo[1] = 4LL;  // N2 ÷ N1 with N1 = 0
  t.fracNum[2][1] = 3LL;
  // 6 × 2/3 = 4, shown as 4/1.
  t.cellProblemNo[2] = 2LL;
  t.fracNum[1][2] = 6LL;
  t.fracNum[2][2] = 2LL;
  t.fracDen[2][2] = 3LL;
  for (int i = 0; i < kCellCount; ++i) EXPECT_NO_THROW(solveSimpleCell(t, i));
  EXPECT_TRUE(t.cells[0][Lbl::g].caption.isEmpty());
  EXPECT_TRUE(t.cells[1][Lbl::g].caption.isEmpty());
  EXPECT_EQ(test::slotText(t.cells[2], 3), "4/1");
}

}  // namespace
}  // namespace kv
