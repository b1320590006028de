// The geometry commands of 自动出题 with scripted draws: the whole section to the character.
#include "problems/geometry.h"
#include "exercisemenu/exercisemenu.h"
#include "problems/sections.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Line separator of the document text. lines() appends it after every line, the last one included.
const QString CR = QStringLiteral("\r\n");

// Queues each value as one scripted draw with the same K and B, which are 89 and 11 unless given.
void lengths(ScriptedRandom& r, std::initializer_list<long long> values, long long K = 89, long long B = 11) {
  for (long long v : values) r.pushDraw(v, K, B);
}
// The unit of a problem, then its kind draws (the repeated ones are drawn again).
void problem(ScriptedRandom& r, long long unit, std::initializer_list<long long> kinds, long long K, long long B) {
  // In these tests unit 0 prints 米, unit 1 prints 分米 and unit 2 prints 厘米, as the expected
  // sentences show.
  r.pushDraw(unit, 3, 0);
  for (long long k : kinds) r.pushDraw(k, K, B);
}

// One window with its scripted random source and dialogs, reused across clicks so that a test can
// inspect what a command leaves behind.
struct Section {
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  自动出题 w;
  NumberMode mode = NumberMode::Whole;
  void click(void (*command)(自动出题&, Ports&), bool ok) {
    // One answer per click, because each command asks the solve question once.
    dlg.okAnswers = {ok};
    Ports p{rnd, dlg, mode};
    command(w, p);
  }
};

// Joins expected lines, each followed by CR LF as the commands write them.
QString lines(std::initializer_list<QString> ls) {
  QString s;
  for (const QString& l : ls) s += l + CR;
  return s;
}

TEST(GeometrySections, RectanglesWithSolutions) {
  Section r;
  // The preset text shows that the section is appended and does not replace the document.
  r.w.docText = QStringLiteral("earlier");
  // Five sets of four values are drawn before any problem, and problem i states values of set i.
  // For example, set one gives width 20 and area 60×20 = 1200.
  lengths(r.rnd, {60, 20, 33, 44});
  lengths(r.rnd, {15, 25, 12, 13});
  lengths(r.rnd, {50, 50, 48, 40, 11, 12});  // an equal pair is drawn again
  lengths(r.rnd, {99, 11, 20, 21});
  lengths(r.rnd, {11, 12, 13, 14});
  // K 12 and B 1 match the twelve kinds 1 to 12 that tyga covers.
  problem(r.rnd, 0, {3}, 12, 1);
  problem(r.rnd, 2, {11}, 12, 1);
  problem(r.rnd, 1, {7}, 12, 1);
  // Kinds 3 and 7 repeat problems one and three, so they are drawn again; problem four takes kind
  // 8.
  problem(r.rnd, 0, {3, 7, 8}, 12, 1);
  r.click(tyga_Click, true);
  EXPECT_EQ(r.w.docText, QStringLiteral("earlier解下列问题：") + CR +
                             lines({QStringLiteral("(1)  一个长方形的面积是1200平方米，宽是20米，求它的长。 "),
                                    QStringLiteral("(2)  一个长方形的宽是25厘米，长是宽的4倍，求它的面积。 "),
                                    QStringLiteral("(3)  一个长方形的长是48分米，宽比长短40分米，求它的面积。 "),
                                    QStringLiteral("(4)  一个长方形的长是99米，宽比长短11米，求它的周长。 "), QStringLiteral("解："),
                                    QStringLiteral("(1)   1200÷20=60"), QStringLiteral("(2)   25×(25×4)=2500"),
                                    QStringLiteral("(3)   48×(48-40)=384"), QStringLiteral("(4)   (2×99-11)×2=374")}));
  EXPECT_EQ(r.w.boxText(), r.w.docText);
  EXPECT_EQ(r.dlg.prompts, QStringList{QStringLiteral("求解吗？")});
  EXPECT_EQ(r.rnd.reseeds, 5);  // once for the values, once before each problem
  EXPECT_EQ(r.rnd.pending(), 0u);
  // itemText[5][3] keeps problem three's printed solution line.
  EXPECT_EQ(r.w.itemText[5][3].text(), QStringLiteral("(3)   48×(48-40)=384"));
  // Set two was drawn as 15, 25, yet slot 1 holds 25 and slot 2 holds 15. Set one's 33 and 44 land
  // in slots 4 and 3.
  EXPECT_EQ(r.w.itemNum[1][2].number(), 25);
  EXPECT_EQ(r.w.itemNum[2][2].number(), 15);
  EXPECT_EQ(r.w.itemNum[4][1].number(), 33);
  EXPECT_EQ(r.w.itemNum[3][1].number(), 44);
}

TEST(GeometrySections, TrapeziumHeadingAndCancel) {
  // Runs the same script in every number mode. Outside whole-number mode each drawn value is
  // stated in tenths, so 25 becomes 2.5.
  for (NumberMode mode : {NumberMode::Whole, NumberMode::Decimal, NumberMode::Other}) {
    Section r;
    r.mode = mode;
    // An entry beyond the four problems, which the command must empty.
    r.w.itemText[2][5] = QStringLiteral("left by a word problem");
    // Problem one's set gives 上底 13, 下底 25 and 高 15, so the area is (13+25)×15÷2 = 285, or 2.85
    // from the tenths 1.3, 2.5 and 1.5.
    lengths(r.rnd, {25, 13, 20, 15});
    for (int i = 2; i <= 5; ++i) lengths(r.rnd, {30, 20, 40, 50});
    problem(r.rnd, 0, {34}, 12, 34);
    problem(r.rnd, 0, {41}, 12, 34);
    problem(r.rnd, 1, {35}, 12, 34);
    problem(r.rnd, 2, {45}, 12, 34);
    // Cancel: the problems are printed but the solutions are not.
    r.click(suga_Click, false);
    const bool whole = mode == NumberMode::Whole;
    const QString first = whole ? QStringLiteral("(1)  一个梯形的上底是13米，下底是25米，高是15米，求它的面积。 ")
                                : QStringLiteral("(1)  一个梯形的上底是1.3米，下底是2.5米，高是1.5米，求它的面积。 ");
    EXPECT_TRUE(r.w.docText.startsWith((whole ? QStringLiteral("解下列问题：") : QStringLiteral("解下列问题：(得数保留两位小数)")) +
                                       CR + first + CR));
    EXPECT_FALSE(r.w.docText.contains(QStringLiteral("解：")));
    // Five CR LF pairs: the heading and four problems, with no solution block.
    EXPECT_EQ(r.w.docText.count(CR), 5);
    // Problem four's area comes from the set {30, 20, 40, 50}: (20+30)×50÷2 = 1250, or (2+3)×5÷2 =
    // 12.5 in tenths, with the height asked for.
    EXPECT_TRUE(r.w.docText.endsWith(whole ? QStringLiteral("(4)  一个梯形的面积是1250平方厘米，上底是20厘米，下底是30厘米，求它的高。 ") + CR
                                           : QStringLiteral("(4)  一个梯形的面积是12.5平方厘米，上底是2厘米，下底是3厘米，求它的高。 ") + CR));
    // The solution is still computed and kept even though cancel leaves it off the document.
    EXPECT_EQ(r.w.itemText[2][1].text(), whole ? QStringLiteral("(13+25)×15÷2=285") : QStringLiteral("(1.3+2.5)×1.5÷2=2.85"));
    EXPECT_TRUE(r.w.itemText[2][5].text().isEmpty());
  }
}

TEST(GeometrySections, SquaresMakeTwoProblems) {
  Section r;
  // gyga takes a single set of five values. Problem one states the perimeter 4×12 = 48, and
  // problem two states the side 40.
  lengths(r.rnd, {12, 40, 41, 42, 43});
  problem(r.rnd, 1, {15}, 3, 13);
  // Kind 15 repeats problem one's kind and is drawn twice before kind 14 is accepted.
  problem(r.rnd, 0, {15, 15, 14}, 3, 13);
  r.click(gyga_Click, true);
  EXPECT_EQ(r.w.docText, QStringLiteral("解下列问题：") + CR +
                             lines({QStringLiteral("(1)  一个正方形的周长是48分米，求它的边长。 "),
                                    QStringLiteral("(2)  一个正方形的边长是40米，求它的周长。 "), QStringLiteral("解："),
                                    QStringLiteral("(1)   48÷4=12"), QStringLiteral("(2)   40×4=160")}));
  EXPECT_EQ(r.rnd.pending(), 0u);
}

TEST(GeometrySections, CirclesInBothModes) {
  Section r;
  // Every value uses K 21 and B 1. Radius 21 gives problem three's circumference 2×21×3.14 =
  // 131.88 and the area 21×21×3.14 = 1384.74.
  lengths(r.rnd, {5, 7, 21, 1}, 21, 1);
  // K 6 and B 46 match lkmi's six kinds 46 to 51.
  problem(r.rnd, 0, {46}, 6, 46);
  problem(r.rnd, 1, {48}, 6, 46);
  problem(r.rnd, 2, {51}, 6, 46);
  problem(r.rnd, 0, {50}, 6, 46);
  r.click(lkmi_Click, true);
  EXPECT_EQ(r.w.docText,
            QStringLiteral("解下列问题：") + CR +
                lines({QStringLiteral("(1)  一个圆形的半径是5米，求它的面积。 "), QStringLiteral("(2)  一个圆形的直径是14分米，求它的周长。 "),
                       QStringLiteral("(3)  一个圆形的周长是131.88厘米，求它的面积。 "), QStringLiteral("(4)  一个圆形的周长是6.28米，求它的半径。 "),
                       QStringLiteral("解："), QStringLiteral("(1)   5×5×3.14=78.5"), QStringLiteral("(2)   14×3.14=43.96"),
                       QStringLiteral("(3)   (131.88÷3.14÷ 2)×( 131.88÷3.14÷ 2)×3.14=1384.74"),
                       QStringLiteral("(4)   6.28÷3.14÷ 2=1")}));
  EXPECT_EQ(r.rnd.pending(), 0u);

  Section d;
  d.mode = NumberMode::Decimal;
  // In decimal mode these values are read in tenths. Radius 2.5 gives the area 19.625, shown as
  // ≈19.63, and the circumference 2×2.5×3.14 = 15.7, kept in itemNum[9][1].
  lengths(d.rnd, {25, 11, 31, 20}, 21, 11);
  problem(d.rnd, 0, {46}, 6, 46);
  problem(d.rnd, 0, {49}, 6, 46);
  problem(d.rnd, 0, {47}, 6, 46);
  problem(d.rnd, 0, {50}, 6, 46);
  d.click(lkmi_Click, true);
  EXPECT_EQ(d.w.itemNum[9][1].number(), 15.7);
  EXPECT_EQ(d.w.itemNum[10][1].number(), 19.625);
  // An exact quotient such as 12.56÷3.14÷2 = 2 keeps "=", while 1.1×2×3.14 = 6.908 is shown as
  // ≈6.91.
  EXPECT_TRUE(d.w.docText.endsWith(lines({QStringLiteral("(1)   2.5×2.5×3.14≈19.63"), QStringLiteral("(2)   1.1× 2× 3.14≈6.91"),
                                          QStringLiteral("(3)   (6.2÷2)×(6.2÷2)×3.14≈30.18"),
                                          QStringLiteral("(4)   12.56÷3.14÷ 2=2")})));
}

TEST(GeometrySections, MixedSolidsStateTheValuesOfTheirOwnSolid) {
  Section r;
  // Problem i states values of set i. Set one's 99 and 98 give the base 99×99×3.14 = 30775.14 and
  // the volume 30775.14×98 = 3015963.72. Set five is drawn but stated nowhere.
  lengths(r.rnd, {99, 98, 20, 30});
  lengths(r.rnd, {15, 20, 11, 12});
  lengths(r.rnd, {12, 11, 13, 14});
  lengths(r.rnd, {99, 99, 15, 16});
  lengths(r.rnd, {50, 50, 50, 50});
  // K 49 and B 52 match xwws's kinds 52 to 100.
  problem(r.rnd, 0, {80}, 49, 52);
  problem(r.rnd, 1, {65}, 49, 52);
  // Kind 65 repeats problem two's kind, so problem three draws 73 and states set three's 12 as a
  // cube: 1728 and 144.
  problem(r.rnd, 2, {65, 73}, 49, 52);
  problem(r.rnd, 0, {79}, 49, 52);
  r.click(xwws_Click, true);
  EXPECT_EQ(r.w.docText,
            QStringLiteral("解下列问题：") + CR +
                lines({QStringLiteral("(1)  一个圆柱体的体积是3015963.72立方米，高是98米，求它的底面积。 "),
                       QStringLiteral("(2)  一个长方体的体积是3600立方分米，底面积是300平方分米，求它的高。 "),
                       QStringLiteral("(3)  一个正方体的体积是1728立方厘米，底面积是144平方厘米，求它的高。 "),
                       QStringLiteral("(4)  一个圆柱体的底面积是30775.14平方米，高是99米，求它的体积。 "), QStringLiteral("解："),
                       QStringLiteral("(1)   3015963.72÷98=30775.14"), QStringLiteral("(2)   3600÷300=12"),
                       QStringLiteral("(3)   1728÷144=12"), QStringLiteral("(4)   30775.14×99=3046738.86")}));
  EXPECT_EQ(r.rnd.pending(), 0u);
}

TEST(GeometrySections, SmallCylindersInDecimalMode) {
  Section r;
  r.mode = NumberMode::Decimal;
  // Five sets, each drawn as two values with their own K and B: 3 is read as radius 0.3 and 11 as
  // height 1.1.
  for (int i = 1; i <= 5; ++i) {
    r.rnd.pushDraw(3, 19, 1);
    r.rnd.pushDraw(11, 19, 11);
  }
  problem(r.rnd, 0, {80}, 19, 76);
  problem(r.rnd, 0, {79}, 19, 76);
  problem(r.rnd, 0, {76}, 19, 76);
  problem(r.rnd, 0, {88}, 19, 76);
  r.click(lsws_Click, true);
  EXPECT_EQ(r.w.docText,
            QStringLiteral("解下列问题：") + CR +
                lines({QStringLiteral("(1)  一个圆柱体的体积是0.310860立方米，高是1.1米，求它的底面积。 "),
                       QStringLiteral("(2)  一个圆柱体的底面积是0.2826平方米，高是1.1米，求它的体积。 "),
                       QStringLiteral("(3)  一个圆柱体的底面半径是0.3米，高是1.1米，求它的体积。 "),
                       QStringLiteral("(4)  一个圆柱体的侧面积是2.0724平方米，高是1.1米，它的半径是多少米?"), QStringLiteral("解："),
                       QStringLiteral("(1)   0.31086÷1.1≈0.28"), QStringLiteral("(2)   0.2826×1.1≈0.31"),
                       QStringLiteral("(3)   0.3×0.30×3.14×1.1≈0.31"), QStringLiteral("(4)   2.0724÷(2×3.14×1.1)=0.30")}));
  // The circumference is 2×3.14×0.3 = 1.884 and the base area 0.3×0.3×3.14 = 0.2826. The volume
  // 0.2826×1.1 = 0.31086 and the side area 1.884×1.1 = 2.0724 follow; the sentence states the
  // volume as 0.310860.
  EXPECT_EQ(r.w.itemNum[9][1].number(), 1.884);
  EXPECT_EQ(r.w.itemNum[10][1].number(), 0.2826);
  EXPECT_EQ(r.w.itemNum[7][1].number(), 0.31086);
  EXPECT_EQ(r.w.itemNum[8][1].number(), 2.0724);
}

TEST(GeometrySections, CuboidsAndCubesInDecimalMode) {
  Section r;
  r.mode = NumberMode::Decimal;
  // Set one reads in tenths as 1.5, 2.3, 1.1 and 1.1; the sentence names 2.3 as the length and 1.5
  // as the width.
  lengths(r.rnd, {15, 23, 11, 11}, 19, 11);
  for (int i = 2; i <= 5; ++i) lengths(r.rnd, {20, 20, 20, 20}, 19, 11);
  problem(r.rnd, 0, {52}, 15, 52);
  problem(r.rnd, 0, {65}, 15, 52);
  problem(r.rnd, 0, {55}, 15, 52);
  problem(r.rnd, 0, {57}, 15, 52);
  r.click(tyws_Click, true);
  // The volume 2.3×1.5×1.1 = 3.795 is kept unrounded in itemNum[9][1] and printed as ≈3.80. The
  // base area is 2.3×1.5 = 3.45.
  EXPECT_EQ(r.w.itemNum[9][1].number(), 3.795);
  EXPECT_EQ(r.w.itemNum[10][1].number(), 3.45);
  EXPECT_TRUE(r.w.docText.contains(QStringLiteral("(1)  一个长方体的长是2.3米，宽是1.5米，高是1.1米，求它的体积。 ") + CR));
  EXPECT_TRUE(r.w.docText.contains(QStringLiteral("(1)   2.3×1.5×1.1≈3.80") + CR));

  Section c;
  // One set of five values. Problems one to three use 12, 13 and 14; for example, 13³ = 2197 and
  // 13² = 169.
  lengths(c.rnd, {12, 13, 14, 15, 16}, 19, 11);
  problem(c.rnd, 0, {73}, 8, 67);
  problem(c.rnd, 1, {72}, 8, 67);
  problem(c.rnd, 2, {68}, 8, 67);
  c.click(gyws_Click, true);
  EXPECT_TRUE(c.w.docText.endsWith(lines({QStringLiteral("解："), QStringLiteral("(1)   1728÷144=12"), QStringLiteral("(2)   2197÷13=169"),
                                          QStringLiteral("(3)   196×14=2744")})));
}

TEST(GeometrySections, ConesStateThreeTimesTheHeight) {
  Section r;
  for (int i = 1; i <= 5; ++i) {
    // Radius 5 and height 12 for each of the five sets.
    r.rnd.pushDraw(5, 19, 1);
    r.rnd.pushDraw(12, 19, 11);
  }
  // K 6 and B 95 match lqws's kinds 95 to 100. Problem one states a height of 3×12 = 36, so
  // 5×5×3.14×36÷3 = 942, while problem two gives the volume 942 with the drawn height 12.
  problem(r.rnd, 0, {95}, 6, 95);
  problem(r.rnd, 0, {99}, 6, 95);
  problem(r.rnd, 0, {100}, 6, 95);
  r.click(lqws_Click, true);
  EXPECT_EQ(r.w.docText,
            QStringLiteral("解下列问题：") + CR +
                lines({QStringLiteral("(1)  一个圆锥体的底面半径是5米，高是36米，求它的体积。 "),
                       QStringLiteral("(2)  一个圆锥体的体积是942立方米，高是12米，求它的底面积。 "),
                       QStringLiteral("(3)  一个圆锥体的体积是942立方米，底面积是78.5平方米，它的高是多少米?"), QStringLiteral("解："),
                       QStringLiteral("(1)   5×5×3.14×36÷3=942"), QStringLiteral("(2)   942×3÷12=235.5"),
                       QStringLiteral("(3)   942×3÷78.5=36")}));
}

// A source that never draws two different numbers: the equal pair can never be drawn again.
class Stuck final : public RandomSource {
public:
  // Always the same value, so every redraw of an equal pair repeats it.
  double next() override { return 0.5; }
  // There is nothing to reset, so reseeding cannot break the repetition.
  void reseed() override {}
};

// The command must stop with kRedrawCapMessage, leave the document untouched and never reach the
// solve prompt.
TEST(GeometrySections, RedrawCapIsAnErrorNotAHang) {
  自动出题 w;
  w.docText = QStringLiteral("before");
  Stuck rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg, NumberMode::Whole};
  tyga_Click(w, p);
  EXPECT_EQ(w.docText, QStringLiteral("before"));
  EXPECT_EQ(dlg.messages, QStringList{kRedrawCapMessage});
  EXPECT_TRUE(dlg.prompts.isEmpty());
}

TEST(GeometrySections, EveryMenuItemHasACommand) {
  ExerciseCommands table;
  registerExerciseCommands(table);
  // Only the mwjg and qdws menus are checked: each menu must be enabled, and each of its items'
  // controls must be registered.
  for (const MenuNode& menu : exerciseMenuTree().children) {
    if (menu.control != u"mwjg" && menu.control != u"qdws") continue;
    EXPECT_TRUE(table.enabled(menu)) << menu.control.toStdString();
    for (const MenuNode& item : menu.children) EXPECT_TRUE(table.has(item.control)) << item.control.toStdString();
  }
}

}  // namespace
