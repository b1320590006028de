#include "numbertheory/routines.h"

namespace kv {

int fjdwlo(int p, int q) {
  int r = p % q;
  while (r != 0) {
    p = q;
    q = r;
    r = p % q;
  }
  return q;
}

int fjdrlo(int n) {
  int last = n;
  for (int i = 2; i * i <= n; ++i)
    while (n % i == 0) {
      n /= i;
      last = i;
    }
  // What remains above the square root is the one prime factor left.
  return n > 1 ? n : last;
}

QString qgumw(int a, int b, int m) {
  const int g = fjdwlo(a, m);
  // Solvable exactly when the common divisor divides b; a coefficient that divides its modulus
  // (or the other way round) is no reason to refuse: 12x≡24 (mod 36) has x=2+3k.
  if (b % g != 0) return kNoSolution;
  const long long a1 = a / g, b1 = b / g, m1 = m / g;
  // Modulo 1 every x solves it; the inverse search would never meet a remainder of 1 there.
  long long x0 = 0;
  if (m1 > 1) {
    long long t = 1;
    while ((a1 * t) % m1 != 1) ++t;
    x0 = (b1 * t) % m1;
  }
  return QStringLiteral("解：x=%1+%2k").arg(x0).arg(m1);
}

QString qgpyt(int a, int b, int c) {
  const int g = fjdwlo(a, b);
  // Solvable exactly when the common divisor divides c, also when one coefficient divides the
  // other (13x+26y=39 has x=1-2t, y=1+t).
  if (c % g != 0) return kNoSolution;
  const long long a1 = a / g, b1 = b / g, c1 = c / g;
  // Both inverses are searched together, one step at a time; the first to be found decides the
  // form.  Modulo 1 no inverse exists, so that side never ends the search.
  auto inverse = [](long long v, long long mod) -> long long {
    if (mod <= 1) return -1;
    long long t = 1;
    while ((v * t) % mod != 1) ++t;
    return t;
  };
  const long long s = inverse(a1, b1);  // a′·s ≡ 1 (mod b′)
  const long long u = inverse(b1, a1);  // b′·u ≡ 1 (mod a′)
  long long x0 = 0;
  if (u > 0 && (s < 0 || u <= s)) {
    const long long k = b1 * u / a1;
    x0 = -((c1 * k) % b1);
  } else if (s > 0) {
    x0 = (c1 * s) % b1;
  }
  // a′ = b′ = 1: x = 0 is a solution.
  const long long y0 = (c1 - a1 * x0) / b1;
  // A zero x is written "0", never "-0".
  return QStringLiteral("解：x=%1-%2t   y =%3+%4t  （其中t为整数）").arg(x0).arg(b1).arg(y0).arg(a1);
}

}  // namespace kv
