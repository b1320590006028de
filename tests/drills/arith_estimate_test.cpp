// Estimation drills: exact numbers in the problems, rounded ones in the key.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {
// The problem line and the key line of a one-line section.
constexpr int P = 1, K = 3;
}  // namespace

TEST(Estimation, ExamplesAndHalves) {
  const Fixture fixtures[] = {
      {"liwt whole", kWhole, liwt_Click, {{532874, 900000, 10000}, fill(19), {126433, 990000, 10000}},
       {{P, {"126433+532874≈"}}, {K, {"126433+532874≈660000"}}}},
      // Halves go to the even ten-thousand: 125000 gives 120000, 135000 gives 140000.
      {"liwt whole halves", kWhole, liwt_Click, {{125000, 900000, 10000}, fill(19), {135000, 990000, 10000}},
       {{K, {"135000+125000≈260000"}}}},
      {"liwt decimal halves", kDecimal, liwt_Click, {{250, 900, 100}, fill(19), {350, 900, 100}},
       {{P, {"3.5+2.5≈"}}, {K, {"3.5+2.5≈6"}}}},
      {"uiwt whole", kWhole, uiwt_Click, {{532874, 900000, 10000}, fill(19), {127559, 990000, 10000}},
       {{P, {"660433－532874≈"}}, {K, {"660433－532874≈130000"}}}},
      {"uiwt decimal", kDecimal, uiwt_Click, {{120, 900, 100}, fill(19), {250, 900, 100}},
       {{P, {"3.7－1.2≈"}}, {K, {"3.7－1.2≈2"}}}},
      {"tiwt decimal", kDecimal, tiwt_Click, {{250, 900, 10}, fill(19), {628, 900, 100}},
       {{P, {"6.28×2.50≈"}}, {K, {"6.28×2.50≈18"}}}},
      // The second factor's halves go up, the first factor's to even.
      {"tiwt whole halves", kWhole, tiwt_Click, {{25, 90, 10}, {24, 90, 10}, fill(18), {250, 900, 100}, {350, 900, 100}},
       {{K, {"250×25≈6000", "350×24≈8000"}}}},
      {"tiwt decimal small factor", kDecimal, tiwt_Click,
       {{49, 900, 10}, {50, 900, 10}, fill(18), {628, 900, 100}, {250, 900, 100}},
       {{K, {"6.28×0.49≈0", "2.50×0.50≈2"}}}},
      {"biwd whole", kWhole, biwd_Click, {{25, 90, 10}, fill(19), {157, 900, 100}},
       {{P, {"157÷25≈"}}, {K, {"157÷25≈5"}}}},
      // An exact half goes to the smaller tenth; a whole estimate keeps its zero.
      {"biwd decimal halves", kDecimal, biwd_Click,
       {{12, 90, 10}, {14, 90, 10}, {10, 90, 10}, {99, 90, 10}, fill(16),
        {115, 900, 100}, {125, 900, 100}, {135, 900, 100}, {999, 900, 100}},
       {{P, {"1.15÷1.2≈", "1.25÷1.4≈"}}, {K, {"1.15÷1.2≈1.1", "1.25÷1.4≈1.2", "1.35÷1.0≈1.3", "9.99÷9.9≈1.0"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}
