// Written drills: exact sums, differences, products and quotients of drawn numbers.
#include "drill_testing.h"

using namespace kv;
using namespace kv::test;

namespace {
constexpr int P = 1, K = 3;
}  // namespace

TEST(Written, Examples) {
  const Fixture fixtures[] = {
      {"litt whole", kWhole, litt_Click, {{457, 900, 100}, fill(19), {382, 900, 100}},
       {{P, {"382+457＝"}}, {K, {"382+457＝839"}}}},
      // Read-back addends drop their zeros (3.50 is written 3.5, 4.00 is written 4).
      {"litt decimal", kDecimal, litt_Click, {{427, 900, 100}, {300, 900, 100}, fill(18), {350, 900, 100}, {400, 900, 100}},
       {{P, {"3.5+4.27＝", "4+3＝"}}, {K, {"3.5+4.27＝7.77", "4+3＝7"}}}},
      {"uitt whole", kWhole, uitt_Click, {{457, 900, 100}, fill(19), {382, 900, 100}},
       {{P, {"839－457＝"}}, {K, {"839－457＝382"}}}},
      {"titt decimal", kDecimal, titt_Click, {{25, 90, 10}, {30, 90, 10}, fill(18), {437, 900, 100}, {250, 900, 100}},
       {{P, {"4.37×2.5＝", "2.5×3＝"}}, {K, {"4.37×2.5＝10.925", "2.5×3＝7.5"}}}},
      {"titt whole", kWhole, titt_Click, {{99, 90, 10}, fill(19), {999, 900, 100}}, {{K, {"999×99＝98901"}}}},
      {"bitt0 whole", kWhole, bitt0_Click, {{99, 99, 1}, {1, 99, 1}, fill(18), {99, 90, 10}, {47, 90, 10}},
       {{P, {"9801÷99＝", "47÷47＝"}}, {K, {"9801÷99＝99", "47÷47＝1"}}}},
      // The dividend shows two decimals; divisor and quotient keep their formatted zeros.
      {"bitt0 decimal", kDecimal, bitt0_Click,
       {{23, 99, 1}, {1, 99, 1}, {20, 99, 1}, fill(17), {45, 90, 10}, {47, 90, 10}, {10, 90, 10}},
       {{P, {"10.35÷4.5＝", "0.47÷4.7＝", "2.00÷1.0＝"}}, {K, {"10.35÷4.5＝2.3", "0.47÷4.7＝0.1", "2.00÷1.0＝2.0"}}}},
  };
  for (const Fixture& f : fixtures) checkFixture(f);
}
