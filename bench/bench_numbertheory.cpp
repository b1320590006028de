// Kernels of the number workbench next to GMP called directly on the same digit texts:
// multiplication, division to four decimals and square and cube roots at 10^3, 10^5 and 10^6 digits;
// the functional group of primes near 2^31; the primes among the 10^6 numbers above 10^9.
#include "numbertheory/addends.h"
#include "numbertheory/bignumber.h"
#include "numbertheory/groups.h"

#include <benchmark/benchmark.h>
#include <gmpxx.h>
#include <map>
#include <random>
#include <string>

namespace {

std::string digits(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rnd(seed);
  std::string s(n, '0');
  s[0] = static_cast<char>('1' + rnd() % 9);
  for (std::size_t i = 1; i < n; ++i) s[i] = static_cast<char>('0' + rnd() % 10);
  return s;
}

const std::string& operand(std::size_t n, int which) {
  static std::map<std::pair<std::size_t, int>, std::string> cache;
  auto& s = cache[{n, which}];
  if (s.empty()) s = digits(n, n * 2 + which);
  return s;
}

mpz_class fromText(const std::string& s) {
  mpz_class v;
  mpz_set_str(v.get_mpz_t(), s.c_str(), 10);
  return v;
}

void Multiply(benchmark::State& st) {
  const QString a = QString::fromStdString(operand(st.range(0), 1)), b = QString::fromStdString(operand(st.range(0), 2));
  for (auto _ : st) benchmark::DoNotOptimize(kv::ax11(a, b));
}
void MultiplyGmp(benchmark::State& st) {
  const std::string &a = operand(st.range(0), 1), &b = operand(st.range(0), 2);
  for (auto _ : st) {
    mpz_class p = fromText(a) * fromText(b);
    benchmark::DoNotOptimize(p.get_str());
  }
}

// A dividend of n digits by a divisor of n/2 digits.
void Divide(benchmark::State& st) {
  const QString a = QString::fromStdString(operand(st.range(0), 1)),
                b = QString::fromStdString(operand(st.range(0) / 2, 2));
  for (auto _ : st) benchmark::DoNotOptimize(kv::ax12(a, b));
}
void DivideGmp(benchmark::State& st) {
  const std::string &a = operand(st.range(0), 1), &b = operand(st.range(0) / 2, 2);
  for (auto _ : st) {
    mpz_class x = fromText(a) * 10000, q, r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x.get_mpz_t(), fromText(b).get_mpz_t());
    benchmark::DoNotOptimize(q.get_str());
  }
}

// The root of degree range(1) of an operand of range(0) digits, to four decimals.
void Root(benchmark::State& st) {
  const QString a = QString::fromStdString(operand(st.range(0), 1));
  const int n = static_cast<int>(st.range(1));
  for (auto _ : st) benchmark::DoNotOptimize(kv::ax18(a, n));
}
void RootGmp(benchmark::State& st) {
  const std::string& a = operand(st.range(0), 1);
  const unsigned long n = static_cast<unsigned long>(st.range(1));
  for (auto _ : st) {
    mpz_class scale, y, r;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, 4 * n);
    mpz_class x = fromText(a) * scale;
    mpz_rootrem(y.get_mpz_t(), r.get_mpz_t(), x.get_mpz_t(), n);
    benchmark::DoNotOptimize(y.get_str());
  }
}

void FunctionalGroupNear2To31(benchmark::State& st) {
  // 2^31 − 1 and the prime just below it: orders in the billions.
  const QString primes[] = {QStringLiteral("2147483647"), QStringLiteral("2147483629")};
  std::size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(kv::ax1(primes[i++ % 2]));
}

void PrimesAbove1e9(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(kv::ax16(QStringLiteral("1000000001"), QStringLiteral("1001000000")));
}

}  // namespace

#define SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(0.2)
BENCHMARK(Multiply) SIZES;
BENCHMARK(MultiplyGmp) SIZES;
BENCHMARK(Divide) SIZES;
BENCHMARK(DivideGmp) SIZES;
#define ROOTS ->ArgsProduct({{1000, 100000, 1000000}, {2, 3}})->Unit(benchmark::kMicrosecond)->MinTime(0.2)
BENCHMARK(Root) ROOTS;
BENCHMARK(RootGmp) ROOTS;
BENCHMARK(FunctionalGroupNear2To31)->Unit(benchmark::kMicrosecond);
BENCHMARK(PrimesAbove1e9)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
