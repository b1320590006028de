// Shortcut drills: the distributive pairs of 混算1 and the fourteen forms of 杂题 简便计算.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {

// With 45 and 77, the drill writes 23 (100−77) and 177 (100+77), so both problems equal 100×45 =
// 4500.
TEST(DistributivePairs, WholeNumberSection) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  // The pair is scripted for five items; each item gives one sum and one difference.
  r.draws({{45, 90, 10}, {77, 90, 10}}, 5);
  r.run(twyt1_Click);
  QString want = QStringLiteral("简便计算下面各题，并写出简算过程：\r\n");
  // Sums fill the first problem line and differences the second, each cell 22 wide, while all ten
  // keys share one line at width 29.
  for (int i = 0; i < 5; ++i) want += padTo(QStringLiteral("23×45＋77×45"), 22);
  want += CRLF;
  for (int i = 0; i < 5; ++i) want += padTo(QStringLiteral("177×45－77×45"), 22);
  want += QStringLiteral("\r\n参考答案\r\n");
  for (int i = 0; i < 5; ++i) want += padTo(QStringLiteral("23×45＋77×45＝4500"), 29);
  for (int i = 0; i < 5; ++i) want += padTo(QStringLiteral("177×45－77×45＝4500"), 29);
  want += CRLF;
  EXPECT_EQ(r.w.docText, want);
  EXPECT_EQ(r.w.boxText(), want);
}

// Decimal mode divides the draws by ten: 45 and 77 give 4.5 and 7.7, and 2.3 + 7.7 = 10, so both
// keys equal 10×4.5 = 45; a whole decimal such as 5.0 is written 5.
TEST(DistributivePairs, DecimalKeys) {
  struct Case {
    long long a, c;
    const char16_t* sumKey;
    const char16_t* differenceKey;
  };
  const Case cases[] = {
      {45, 77, u"2.3×4.5＋7.7×4.5＝45", u"17.7×4.5－7.7×4.5＝45"},
      {45, 99, u"0.1×4.5＋9.9×4.5＝45", u"19.9×4.5－9.9×4.5＝45"},
      {11, 50, u"5×1.1＋5×1.1＝11", u"15×1.1－5×1.1＝11"},
  };
  const NumberMode nm = numberModeFromText(QStringLiteral("小数"));
  for (const Case& c : cases) {
    DrillRun r(nm);
    r.draws({{c.a, 90, 10}, {c.c, 90, 10}}, 5);
    r.run(twyt1_Click);
    // Adjacent items give the same sum key, so two padded copies stand side by side.
    EXPECT_TRUE(r.w.docText.contains(padTo(QString::fromUtf16(c.sumKey), 29) + padTo(QString::fromUtf16(c.sumKey), 29)));
    // itemText[1][5] holds the last text built for item 5: its difference with the answer.
    EXPECT_EQ(r.w.itemText[1][5].text(), QString::fromUtf16(c.differenceKey));
  }
}

// After Cancel the last line is the difference problems, and item 3 keeps its difference without
// an answer.
TEST(DistributivePairs, CancelLeavesTheDifferences) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  r.draws({{45, 90, 10}, {77, 90, 10}}, 5);
  r.run(twyt1_Click, false);
  EXPECT_TRUE(r.w.docText.endsWith(padTo(QStringLiteral("177×45－77×45"), 22) + CRLF));
  EXPECT_EQ(r.w.itemText[1][3].text(), QStringLiteral("177×45－77×45"));
}

// 杂题 简便计算: the same numbers for all fourteen problems, and the kinds in a given order.
struct ShortcutNumbers {
  long long a, b, d, cSteps, g;  // drawn values: c is cSteps hundreds (tens in decimal mode)
};
// Scripts a in 11 .. 99, b in 11 .. 99, d in 100 .. 998, c's step in 2 .. 10 and g in 2 .. 10 for
// fourteen problems, then one kind pick from 1 .. 14 per problem.
void pushShortcut(DrillRun& r, const ShortcutNumbers& n, const std::vector<int>& kinds) {
  r.draws({{n.a, 89, 11}, {n.b, 89, 11}, {n.d, 899, 100}, {n.cSteps, 9, 2}, {n.g, 9, 2}}, 14);
  for (int k : kinds) r.rnd.pushDraw(k, 14, 1);
}

// Worked row: kind 1 with a 45 gives 45 ×98 = 4410, and kind 9 with c 400 gives 25 ×4 × 100 =
// 10000.
TEST(ShortcutDrill, WholeNumberKeys) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  DrillRun r(nm);
  // a 45, b 25, d 400, c 400, g 3; kind 9 stands fourth.
  pushShortcut(r, {45, 25, 400, 4, 3}, {1, 13, 10, 9, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14});
  r.run(twyt_Click);
  const QStringList want = {
      u"45 ×98 =4410"_qs,        u"845 +25 - 45=825"_qs, u"400 -375 - 25=0"_qs,  u"25 ×4 × 100=10000"_qs,
      u"45 ×102 =4590"_qs,       u"45 ×99 + 45=4500"_qs, u"45 ×101 - 45=4500"_qs, u"45 ×25 + 45 ×375=18000"_qs,
      u"45 ×425 - 45 ×25=18000"_qs, u"45 +25 + 375=445"_qs, u"25 + 45 + 375=445"_qs, u"9 +397 × 3=1200"_qs,
      u"403 × 3 -9=1200"_qs,
  };
  // itemText[5] holds the key lines; want starts at index 0, items at 1.
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(r.w.itemText[5][i].text(), want[i - 1]) << i;
  // Kind 14 is a decimal form: the fourteenth problem is left out.
  EXPECT_EQ(r.w.itemText[1][14].text(), QString());
  // Five parts: heading, problem line, key heading, key line and the empty part after the final
  // break.
  const QStringList lines = r.w.docText.split(CRLF);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("简便计算下面各题："));
  // Thirteen problem cells of width 33 on one line, each the key text before "=".
  EXPECT_EQ(lines[1], padTo(QStringLiteral("45 ×98 "), 33) + padTo(QStringLiteral("845 +25 - 45"), 33) +
                          padTo(QStringLiteral("400 -375 - 25"), 33) + padTo(QStringLiteral("25 ×4 × 100"), 33) +
                          padTo(QStringLiteral("45 ×102 "), 33) + padTo(QStringLiteral("45 ×99 + 45"), 33) +
                          padTo(QStringLiteral("45 ×101 - 45"), 33) + padTo(QStringLiteral("45 ×25 + 45 ×375"), 33) +
                          padTo(QStringLiteral("45 ×425 - 45 ×25"), 33) + padTo(QStringLiteral("45 +25 + 375"), 33) +
                          padTo(QStringLiteral("25 + 45 + 375"), 33) + padTo(QStringLiteral("9 +397 × 3"), 33) +
                          padTo(QStringLiteral("403 × 3 -9"), 33));
  EXPECT_EQ(lines[2], QStringLiteral("参考答案"));
  EXPECT_EQ(lines[4], QString());
}

TEST(ShortcutDrill, KindsThatDropOut) {
  const NumberMode nm = numberModeFromText(QStringLiteral("整数"));
  {
    // Position 7 with c = 300: 300 is not divisible by 7.  d below c: no kind 10.
    DrillRun r(nm);
    pushShortcut(r, {45, 25, 299, 3, 3}, {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 13, 14});
    r.run(twyt_Click);
    EXPECT_EQ(r.w.itemText[1][7].text(), QString());
    EXPECT_EQ(r.w.itemText[1][8].text(), QString());
    // Kinds 9 and 10 fail and kind 14 is decimal, so 14 − 3 = 11 key cells remain, each 33 wide.
    EXPECT_EQ(r.w.docText.split(CRLF)[3].size(), 11 * 33);
  }
  {
    // With c 700 and d 700 both kinds stay: 25 ×7 × 100 = 17500 and 700 − 675 − 25 = 0.
    DrillRun r(nm);
    pushShortcut(r, {45, 25, 700, 7, 3}, {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 13, 14});
    r.run(twyt_Click);
    EXPECT_EQ(r.w.itemText[5][7].text(), QStringLiteral("25 ×7 × 100=17500"));
    EXPECT_EQ(r.w.itemText[5][8].text(), QStringLiteral("700 -675 - 25=0"));
  }
}

// Worked decimal keys: 0.49 is 0.7×0.7 and 29.3 is 30−0.7, so 0.49 + 29.3×0.7 = 0.7×30 = 21;
// likewise 4.5×2.5 + 45×2.75 = 4.5×(2.5+27.5) = 135.
TEST(ShortcutDrill, DecimalKeys) {
  const NumberMode nm = numberModeFromText(QStringLiteral("小数"));
  {
    // a 4.5, b 2.5, d 40, c 30, g 0.7.
    DrillRun r(nm);
    pushShortcut(r, {45, 25, 400, 3, 7}, {11, 12, 14, 13, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9});
    r.run(twyt_Click);
    EXPECT_EQ(r.w.itemText[5][1].text(), QStringLiteral("0.49 +29.3 × 0.7=21"));
    EXPECT_EQ(r.w.itemText[5][2].text(), QStringLiteral("30.7 × 0.7 -0.49=21"));
    EXPECT_EQ(r.w.itemText[5][3].text(), QStringLiteral("4.5 ×2.5 + 45 ×2.75=135"));
    EXPECT_EQ(r.w.itemText[5][4].text(), QStringLiteral("84.5 +2.5 - 4.5=82.5"));
    EXPECT_EQ(r.w.itemText[5][5].text(), QStringLiteral("4.5 ×98 =441"));
    EXPECT_EQ(r.w.itemText[5][6].text(), QStringLiteral("40 -27.5 - 2.5=10"));
  }
  {
    // g = 1.0 keeps its text; a whole decimal a = 3.0 is written 3.
    DrillRun r(nm);
    pushShortcut(r, {30, 25, 400, 3, 10}, {11, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14});
    r.run(twyt_Click);
    EXPECT_EQ(r.w.itemText[1][1].text(), QStringLiteral("1.00 +29 × 1.0"));
    EXPECT_EQ(r.w.itemText[1][2].text(), QStringLiteral("83 +2.5 - 3"));
    EXPECT_EQ(r.w.itemText[1][3].text(), QStringLiteral("3 ×98 "));
    // itemText[2] holds the evaluation text, written with '*' where the shown text has '×'.
    EXPECT_EQ(r.w.itemText[2][3].text(), QStringLiteral("3 *98 "));
  }
}

}  // namespace
