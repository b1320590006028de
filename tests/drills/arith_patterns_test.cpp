// Product and quotient patterns: the base block and its scaled copies.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

TEST(Patterns, ProductBlocks) {
  // Lines: heading, blocks 1-8, 参考答案 (line 9), key blocks 1-8 (lines 10-17).
  const Fixture fixtures[] = {
      {"trft whole", kWhole, trft_Click, {{34, 90, 10}, fill(4), {12, 90, 10}, {99, 90, 10}},
       {{1, {"12×34＝408"}}, {2, {"120×34＝"}}, {7, {"1200×340＝"}}, {10, {"12×34＝408"}},
        {11, {"120×34＝4080"}}, {16, {"1200×340＝408000"}}}},
      {"trft whole largest", kWhole, trft_Click, {{99, 90, 10}, fill(4), {99, 90, 10}},
       {{16, {"9900×990＝9801000"}}, {17, {"990×9900＝9801000"}}}},
      {"trft decimal", kDecimal, trft_Click, {{34, 90, 10}, fill(4), {12, 90, 10}},
       {{1, {"0.12×0.34＝0.0408"}}, {11, {"1.2×0.34＝0.408"}}, {13, {"1.2×3.4＝4.08"}}, {17, {"1.2×34＝40.8"}}}},
      // 0.10 unscaled keeps its zero; scaled it reads 1 or 10.  Blocks 2-3 keep three decimals,
      // blocks 4-8 drop trailing zeros.
      {"trft decimal 0.10", kDecimal, trft_Click, {{40, 90, 10}, fill(4), {10, 90, 10}},
       {{1, {"0.10×0.40＝0.0400"}}, {2, {"1×0.40＝"}}, {6, {"10×0.40＝"}}, {11, {"1×0.40＝0.400"}},
        {12, {"0.10×4＝0.400"}}, {13, {"1×4＝4"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}

TEST(Patterns, QuotientBlocks) {
  // Lines: heading, blocks 1-7, an empty line (8), 参考答案 (9), key blocks 1-7 (lines 10-16).
  const Fixture fixtures[] = {
      {"urft whole", kWhole, urft_Click, {{7, 99, 1}, fill(5), {35, 90, 10}},
       {{1, {"245÷35＝7"}}, {3, {"24500÷35＝"}}, {6, {"24500÷3500＝"}}, {8, {}}, {10, {"245÷35＝7"}},
        {12, {"24500÷35＝700"}}, {15, {"24500÷3500＝7"}}}},
      // The base dividend has four decimals in the problems and none to spare in the key.
      {"urft decimal", kDecimal, urft_Click, {{7, 99, 1}, fill(5), {35, 90, 10}},
       {{1, {"2.4500÷3.5＝0.7"}}, {10, {"2.45÷3.5＝0.7"}}, {11, {"24.5÷3.5＝7"}}, {14, {"24.5÷35＝0.7"}}}},
      {"urft decimal quotient 1.0", kDecimal, urft_Click, {{10, 99, 1}, fill(5), {20, 90, 10}},
       {{1, {"2.0000÷2.0＝1.0"}}, {10, {"2÷2.0＝1.0"}}, {11, {"20÷2.0＝10"}}, {12, {"200÷2.0＝100"}},
        {13, {"2000÷2.0＝1000"}}, {14, {"20÷20＝1.0"}}, {16, {"2000÷2000＝1.0"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}
