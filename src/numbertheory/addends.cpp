#include "numbertheory/addends.h"

#include "numbertheory/modarith.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kv {

using modarith::u64;

namespace {

// The line of the run of d numbers (d odd, d divides n) centred on n / d.
QString runLine(const QString& n, long long value, long long d) {
  const long long q = 2 * value / d;
  long long a = (q - d + 1) / 2;
  const long long b = (q + d - 1) / 2;
  // Terms from −|A| to |A| cancel against each other and 0.
  if (a <= 0) a = -a + 1;
  QString line = n + u'=';
  const long long last = b - a <= 10 ? b : a + 10;
  for (long long t = a; t <= last; ++t) {
    if (t > a) line += u'+';
    line += QString::number(t);
  }
  if (b - a > 11)
    line += QStringLiteral("+……+") + QString::number(b);
  else if (b - a == 11)
    line += u'+' + QString::number(b);
  return line + QStringLiteral("\r\n");
}

}  // namespace

Outcome ax15(const QString& typed) {
  const QString role = QStringLiteral("自然数");
  const SmallWhole n = readSmallWhole(typed, role);
  if (!n.ok()) return {n.refusal, true};
  if (n.value < 2) return {QStringLiteral("请重新输入自然数！应输入一个大于1的自然数。"), true};
  if (n.value > 1'000'000'000'000'000'000ULL / 2)
    return {QStringLiteral("请重新输入自然数！自然数不能超过500000000000000000。"), true};
  if ((n.value & (n.value - 1)) == 0) return {n.digits + QStringLiteral("不能分解成连续加数的和!")};
  // The odd divisors of n from 3 up, each giving one run; listed by decreasing divisor.
  u64 odd = n.value;
  while (odd % 2 == 0) odd /= 2;
  std::vector<u64> divisors{1};
  for (const auto& [p, e] : modarith::factor(odd)) {
    const std::size_t had = divisors.size();
    u64 pk = 1;
    for (int k = 1; k <= e; ++k) {
      pk *= p;
      for (std::size_t i = 0; i < had; ++i) divisors.push_back(divisors[i] * pk);
    }
  }
  if (divisors.size() - 1 > kMaxRuns)
    return {n.digits + QStringLiteral("有") + QString::number(divisors.size() - 1) +
                QStringLiteral("种分法，超过") + QString::number(kMaxRuns) + QStringLiteral("种，结果太长，无法显示！"),
            true};
  std::sort(divisors.begin(), divisors.end(), std::greater<>());
  QString out;
  for (u64 d : divisors)
    if (d >= 3) out += runLine(n.digits, static_cast<long long>(n.value), static_cast<long long>(d));
  return {out};
}

bool primesBetween(u64 lo, u64 hi, std::size_t limit, std::vector<u64>& out, CancelFlag cancel) {
  if (lo < 2) lo = 2;
  if (hi < lo) return true;
  const u64 root = static_cast<u64>(std::sqrt(static_cast<long double>(hi))) + 1;
  // Base primes up to the square root of the end, by a plain sieve.
  std::vector<char> small(root + 1, 1);
  std::vector<u64> base;
  for (u64 i = 2; i <= root; ++i) {
    if (!small[i]) continue;
    base.push_back(i);
    for (u64 j = i * i; j <= root; j += i) small[j] = 0;
  }
  // Odd numbers only, one byte each, in segments that stay in the cache.
  const u64 span = 1 << 18;
  std::vector<char> seg;
  if (lo <= 2 && hi >= 2) out.push_back(2);
  u64 start = std::max<u64>(lo, 3) | 1;  // first odd candidate
  while (start <= hi) {
    if (cancelled(cancel)) return false;
    const u64 count = std::min<u64>(span, (hi - start) / 2 + 1);  // odd numbers start, start+2, ...
    seg.assign(count, 1);
    const u64 top = start + 2 * (count - 1);
    for (std::size_t k = 1; k < base.size(); ++k) {
      const u64 p = base[k];
      if (p * p > top) break;
      u64 first = std::max(p * p, (start + p - 1) / p * p);
      if ((first & 1) == 0) first += p;
      for (u64 j = (first - start) / 2; j < count; j += p) seg[j] = 0;
    }
    for (u64 j = 0; j < count; ++j)
      if (seg[j]) {
        if (out.size() >= limit) return false;
        out.push_back(start + 2 * j);
      }
    start = top + 2;
  }
  return true;
}

// One end of the prime list's range.  Both ends keep to one limit, and a number of any length
// above it is refused in the same words.
static std::optional<u64> primeRangeEnd(const QString& typed, const QString& role, QString& refusal) {
  const WholeText w = readWhole(typed, role, std::numeric_limits<int>::max());
  if (!w.ok()) {
    refusal = w.refusal;
    return std::nullopt;
  }
  const int limitDigits = static_cast<int>(QString::number(kMaxPrimeEnd).size());
  if (w.digits.size() > limitDigits || w.digits.toULongLong() > kMaxPrimeEnd) {
    refusal = QStringLiteral("请重新输入") + role + u'！' + role + QStringLiteral("不能超过") + QString::number(kMaxPrimeEnd) +
              QStringLiteral("。");
    return std::nullopt;
  }
  return w.digits.toULongLong();
}

Outcome ax16(const QString& typedStart, const QString& typedEnd, CancelFlag cancel) {
  QString refusal;
  const std::optional<u64> s = primeRangeEnd(typedStart, QStringLiteral("开始数"), refusal);
  if (!s) return {refusal, true};
  const std::optional<u64> e = primeRangeEnd(typedEnd, QStringLiteral("结束数"), refusal);
  if (!e) return {refusal, true};
  std::vector<u64> primes;
  if (!primesBetween(*s, *e, kMaxPrimes, primes, cancel)) {
    if (cancelled(cancel)) return {kCancelledText, true};
    return {QStringLiteral("这个范围里的质数超过") + QString::number(kMaxPrimes) +
                QStringLiteral("个，太多了，无法显示！请缩小范围。"),
            true};
  }
  QString out;
  out.reserve(static_cast<qsizetype>(primes.size()) * 14);
  for (u64 p : primes) {
    out += QString::number(p);
    out += u' ';
  }
  return {out};
}

}  // namespace kv
