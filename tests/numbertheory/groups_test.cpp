/*
 * Checks blockRepeatCount, isPrime, factor and ax3 against independent computations: hand long
 * division, trial division, modular powers in GMP, and a digit-by-digit quotient. Small inputs are
 * swept exhaustively. Large ones come from fixed-seed generators, so any failure repeats.
 */
#include "numbertheory/groups.h"
#include "numbertheory/modarith.h"

#include "support/scripted.h"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <random>

using namespace kv;
using namespace kv::modarith;

namespace {

// The least k for which k copies of the block 1 0…0 (n digits) leave no remainder, digit by
// digit as long division finds it.
u64 bruteForceCount(u64 x, int n) {
  // r is the running remainder; each block feeds the digit 1 and then n−1 zeros, and k counts
  // blocks until the remainder returns to 0.
  u64 r = 0, k = 0;
  do {
    ++k;
    for (int j = 1; j <= n; ++j) r = (r * 10 + (j == 1 ? 1 : 0)) % x;
  } while (r != 0);
  return k;
}

}  // namespace

TEST(FunctionalGroups, MatchRepunitSearchForSmallNumbers) {
  for (u64 x = 1; x <= 3000; ++x) {
    // Multiples of 2 and 5 are left out of the comparison.
    if (x % 2 == 0 || x % 5 == 0) continue;
    for (int n = 1; n <= 6; ++n) ASSERT_EQ(blockRepeatCount(x, n), bruteForceCount(x, n)) << x << " n=" << n;
  }
}

TEST(FunctionalGroups, PrimeTestAndFactorsAgreeWithTrialDivision) {
  for (u64 n = 0; n <= 20000; ++n) {
    bool prime = n >= 2;
    for (u64 d = 2; d * d <= n && prime; ++d) prime = n % d != 0;
    ASSERT_EQ(isPrime(n), prime) << n;
  }
  std::mt19937_64 rnd(3);
  for (int i = 0; i < 300; ++i) {
    // n runs from 1 to 10^18, and factor's prime powers must multiply back to it exactly.
    const u64 n = rnd() % 1'000'000'000'000'000'000ULL + 1;
    u64 product = 1;
    for (const auto& [p, e] : factor(n)) {
      ASSERT_TRUE(isPrime(p)) << p;
      for (int k = 0; k < e; ++k) product *= p;
    }
    ASSERT_EQ(product, n);
  }
}

// For large x the count is checked against GMP: x divides (10^(n·k) − 1)/(10^n − 1) and no
// proper divisor k/q of k does.
TEST(FunctionalGroups, LargeNumbersAreExactAndLeast) {
  std::mt19937_64 rnd(11);
  // Fixed values of up to eighteen digits, plus a product of repeated small primes, join forty
  // random ones.
  std::vector<u64> xs = {2147483647ULL, 2147483629ULL, 999999999999999989ULL, 3ULL * 3 * 3 * 7 * 7 * 11 * 13 * 37};
  for (int i = 0; i < 40; ++i) {
    u64 x = rnd() % 1'000'000'000'000'000ULL + 1;
    while (x % 2 == 0 || x % 5 == 0) x = x / 2 + 1;
    xs.push_back(x);
  }
  auto divides = [](u64 x, u64 n, u64 k) {
    mpz_class m = mpz_class(std::to_string(x)), block, all;
    mpz_ui_pow_ui(block.get_mpz_t(), 10, n);
    // Working modulo x·(10^n−1) makes 10^(n·k) ≡ 1 equivalent to x dividing (10^(n·k)−1)/(10^n−1).
    mpz_class mod = m * (block - 1);
    mpz_class p;
    mpz_powm_ui(p.get_mpz_t(), block.get_mpz_t(), k, mod.get_mpz_t());
    return p == 1 % mod;
  };
  for (u64 x : xs)
    for (u64 n : {1, 2, 7}) {
      const u64 k = blockRepeatCount(x, n);
      ASSERT_TRUE(divides(x, n, k)) << x << " n=" << n << " k=" << k;
      // k is the least count when no k/q works for any prime q of k; every proper divisor of k
      // divides one such k/q.
      for (const auto& [q, e] : factor(k)) ASSERT_FALSE(divides(x, n, k / q)) << x << " n=" << n << " k=" << k;
    }
}

TEST(FunctionalGroups, BlockDivisionAgreesWithLongDivision) {
  // [b]m ÷ d digit by digit, as a pupil would.
  std::mt19937 rnd(5);
  for (int i = 0; i < 300; ++i) {
    // Blocks of 1 to 4 digits may start with 0, and repeat counts run from 1 to 30.
    const int len = 1 + rnd() % 4, times = 1 + rnd() % 30;
    const long long d = 1 + rnd() % 100000;
    QString block;
    for (int j = 0; j < len; ++j) block += QChar(static_cast<char16_t>(u'0' + rnd() % 10));
    QString q;
    long long r = 0;
    for (int t = 0; t < times; ++t)
      for (QChar c : block) {
        const long long v = r * 10 + (c.unicode() - u'0');
        q += QChar(static_cast<char16_t>(u'0' + v / d));
        r = v % d;
      }
    while (q.size() > 1 && q[0] == u'0') q.remove(0, 1);
    QString expected = QStringLiteral("[%1]%2÷%3=%4").arg(block).arg(times).arg(d).arg(q);
    // The remainder is appended only when it is nonzero.
    if (r != 0) expected += QStringLiteral("……") + QString::number(r);
    ASSERT_EQ(ax3(block, QString::number(times), QString::number(d)).text, expected);
  }
}
