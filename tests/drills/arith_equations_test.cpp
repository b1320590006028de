// Equation drills: equations built backwards from drawn numbers, and their keys.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

TEST(OneStepEquations, Examples) {
  // One group: heading, equations (1), 参考答案 (2), equations (3), answers (4).
  // Two groups: heading, equations (1, 2), 参考答案 (3), equations (4), answers (5), equations (6),
  // answers (7).  Numbers are drawn item by item: a, then b.
  const Fixture fixtures[] = {
      {"liqyt whole", kWhole, liqyt_Click, {{345, 900, 100}, {128, 900, 100}},
       {{1, {"128+X＝473"}}, {3, {"128+X＝473"}}, {4, {"解：X=345"}}}},
      {"uiqet whole", kWhole, uiqet_Click, {{345, 900, 100}, {128, 900, 100}},
       {{1, {"473－X＝128"}}, {2, {"X－128＝345"}}, {5, {"解：X=345"}}, {6, {"X－128＝345"}}, {7, {"解：X=473"}}}},
      {"tiqyt whole", kWhole, tiqyt_Click, {{23, 90, 10}, {45, 90, 10}}, {{1, {"45×X＝1035"}}, {4, {"解：X=23"}}}},
      {"biqyt whole", kWhole, biqyt_Click, {{23, 90, 10}, {45, 90, 10}},
       {{1, {"1035÷X＝45"}}, {2, {"X÷45＝23"}}, {5, {"解：X=23"}}, {7, {"解：X=1035"}}}},
      // Whole decimal draws lose their decimals; sums show no binary noise.
      {"liqyt decimal", kDecimal, liqyt_Click,
       {{345, 900, 100}, {120, 900, 100}, {350, 900, 100}, {200, 900, 100}, {110, 900, 100}, {220, 900, 100}},
       {{1, {"1.2+X＝4.65", "2+X＝5.5", "2.2+X＝3.3"}}, {4, {"解：X=3.45", "解：X=3.5", "解：X=1.1"}}}},
      {"tiqyt decimal", kDecimal, tiqyt_Click, {{34, 90, 10}, {56, 90, 10}}, {{1, {"5.6×X＝19.04"}}, {4, {"解：X=3.4"}}}},
      {"biqyt decimal", kDecimal, biqyt_Click, {{23, 90, 10}, {45, 90, 10}},
       {{1, {"10.35÷X＝4.5"}}, {2, {"X÷4.5＝2.3"}}, {5, {"解：X=2.3"}}, {7, {"解：X=10.35"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}

TEST(TwoStepEquations, Examples) {
  // K forms: heading, equations (1..K), 参考答案 (K+1), then per form k its equations (K+2k) and
  // answers (K+2k+1).
  const Fixture fixtures[] = {
      {"itqyt1 whole", kWhole, itqyt1_Click, {{12, 90, 10}, {34, 90, 10}, {56, 90, 10}},
       {{1, {"12×1904÷X＝408"}}, {2, {"1904÷34×X＝672"}}, {3, {"46－34+X＝68"}}, {4, {"56+46－X＝90"}},
        {7, {"解：X=56"}}, {9, {"解：X=12"}}, {11, {"解：X=56"}}, {12, {"56+46－X＝90"}}, {13, {"解：X=12"}}}},
      {"itqyt1 decimal", kDecimal, itqyt1_Click, {{12, 90, 10}, {34, 90, 10}, {56, 90, 10}},
       {{1, {"1.2×19.04÷X＝4.08"}}, {4, {"5.6+4.6－X＝9"}}, {13, {"解：X=1.2"}}}},
      {"itqyt2 whole", kWhole, itqyt2_Click,
       {{345, 900, 100}, {23, 90, 10}, {45, 90, 10}, {876, 900, 100}, {12, 90, 10}, {34, 90, 10},
        {120, 900, 100}, {10, 90, 10}, {12, 90, 10}},
       {{1, {"345+23×X＝1380"}}, {2, {"345+1035÷X＝390"}}, {3, {"23×45－X＝690.00", "876－12×X＝468.00", "120－10×X＝0.00"}},
        {4, {"345－1035÷X＝322"}}, {7, {"解：X=45"}}, {9, {"解：X=23"}}, {10, {"23×45－X＝690.00"}},
        {11, {"解：X=345", "解：X=34", "解：X=12"}}, {13, {"解：X=45"}}}},
      // 10.1 − 9.3 in doubles is 0.7999999999999989: the right side is read back to two places.
      {"itqyt2 decimal difference", kDecimal, itqyt2_Click,
       {{101, 900, 100}, {93, 90, 10}, {10, 90, 10}, {999, 900, 100}, {99, 90, 10}, {99, 90, 10}},
       {{2, {"10.1+9.3÷X＝11.1", "99.9+98.01÷X＝109.8"}}, {4, {"10.1－9.3÷X＝0.8", "99.9－98.01÷X＝90"}},
        {12, {"10.1－9.3÷X＝0.8"}}, {13, {"解：X=1"}}}},
      // Draws b, c, a.
      {"itqyt3 whole", kWhole, itqyt3_Click,
       {{23, 90, 10}, {14, 40, 10}, {456, 900, 100}, {45, 90, 10}, {30, 40, 10}, {456, 900, 100},
        {20, 90, 10}, {10, 40, 10}, {200, 900, 100}},
       {{1, {"(456+X)×14＝6706"}}, {2, {"(X-134)÷23＝14", "(894+X)÷45＝30", "(X-0)÷20＝10"}},
        {3, {"(456－X)×14＝6062.000"}}, {4, {"(778－X)÷14＝23"}}, {5, {"322÷(37－X)＝23"}},
        {8, {"解：X=23"}}, {10, {"解：X=456", "解：X=456", "解：X=200"}}, {12, {"解：X=23"}}, {14, {"解：X=456"}},
        {16, {"解：X=23"}}}},
      {"itqyt3 decimal", kDecimal, itqyt3_Click,
       {{23, 90, 10}, {41, 40, 10}, {567, 900, 100}, {20, 90, 10}, {10, 40, 10}, {200, 900, 100},
        {23, 90, 10}, {40, 40, 10}, {230, 900, 100}},
       {{1, {"(5.67+X)×4.1＝32.677"}}, {2, {"(3.76+X)÷2.3＝4.1", "(X-0.00)÷2＝1"}},
        {3, {"(5.67－X)×4.1＝13.817", "(2－X)×1＝0.000", "(2.3－X)×4＝0.000"}}, {4, {"(15.1－X)÷4.1＝2.3"}},
        {5, {"9.43÷(6.4－X)＝2.3"}}, {12, {"解：X=2.3", "解：X=2", "解：X=2.3"}}}},
      // Draws b, c, n.
      {"itqyt4 whole", kWhole, itqyt4_Click, {{34, 90, 10}, {25, 90, 10}, {7, 8, 2}},
       {{1, {"34X＋25X＝413"}}, {2, {"34X－25X＝63"}}, {5, {"解：X=7"}}, {7, {"解：X=7"}}}},
      // c equal to b would give 45X－45X＝0, true for every X: c is drawn again.
      {"itqyt4 equal terms", kWhole, itqyt4_Click, {{45, 90, 10}, {45, 90, 10}, {45, 90, 10}, {30, 90, 10}, {7, 8, 2}},
       {{1, {"45X＋30X＝525"}}, {2, {"45X－30X＝105"}}, {7, {"解：X=7"}}}},
      {"itqyt4 decimal", kDecimal, itqyt4_Click, {{11, 90, 10}, {91, 90, 10}, {99, 90, 10}},
       {{1, {"1.1X＋9.1X＝100.98"}}, {2, {"9.1X－1.1X＝79.2"}}, {5, {"解：X=9.9"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}

namespace {
// Always the same value: every redraw gives the same number again.
class ConstantRandom final : public RandomSource {
public:
  double next() override { return 0.5; }
  void reseed() override {}
};
}  // namespace

TEST(TwoStepEquations, RedrawThatNeverSucceedsStopsWithAMessage) {
  const NumberMode nm = numberModeFromText(kWhole);
  自动出题 w;
  ConstantRandom rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg, nm};
  itqyt4_Click(w, p);
  EXPECT_EQ(w.docText, QStringLiteral("解方程\r\n"));
  EXPECT_EQ(w.boxText(), w.docText);
  EXPECT_TRUE(dlg.prompts.isEmpty());  // no question about a section that was not written
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("内部错误")));
}
