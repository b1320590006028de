#include "numbertheory/modarith.h"

#include <numeric>

namespace kv::modarith {

using u128 = unsigned __int128;

u64 mulmod(u64 a, u64 b, u64 m) { return static_cast<u64>(static_cast<u128>(a) * b % m); }

u64 powmod(u64 a, u64 e, u64 m) {
  if (m == 1) return 0;
  u64 r = 1;
  a %= m;
  while (e > 0) {
    if (e & 1) r = mulmod(r, a, m);
    a = mulmod(a, a, m);
    e >>= 1;
  }
  return r;
}

bool isPrime(u64 n) {
  if (n < 2) return false;
  for (u64 p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    if (n % p == 0) return n == p;
  }
  u64 d = n - 1;
  int s = 0;
  while ((d & 1) == 0) {
    d >>= 1;
    ++s;
  }
  for (u64 a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    u64 x = powmod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int i = 1; i < s && composite; ++i) {
      x = mulmod(x, x, n);
      if (x == n - 1) composite = false;
    }
    if (composite) return false;
  }
  return true;
}

namespace {

// A non-trivial factor of an odd composite n (Brent's variant of Pollard's rho).
u64 rho(u64 n) {
  for (u64 c = 1;; ++c) {
    auto f = [&](u64 v) { return (mulmod(v, v, n) + c) % n; };
    u64 y = 2, x = 2, g = 1, q = 1, ys = 2;
    const u64 m = 128;
    u64 r = 1;
    do {
      x = y;
      for (u64 i = 0; i < r; ++i) y = f(y);
      u64 k = 0;
      do {
        ys = y;
        for (u64 i = 0; i < m && i < r - k; ++i) {
          y = f(y);
          q = mulmod(q, x > y ? x - y : y - x, n);
        }
        g = std::gcd(q, n);
        k += m;
      } while (k < r && g == 1);
      r *= 2;
    } while (g == 1);
    if (g == n) {
      do {
        ys = f(ys);
        g = std::gcd(x > ys ? x - ys : ys - x, n);
      } while (g == 1);
    }
    if (g != n) return g;
  }
}

void factorInto(u64 n, std::map<u64, int>& out) {
  if (n == 1) return;
  if (isPrime(n)) {
    ++out[n];
    return;
  }
  const u64 d = rho(n);
  factorInto(d, out);
  factorInto(n / d, out);
}

}  // namespace

std::map<u64, int> factor(u64 n) {
  std::map<u64, int> out;
  for (u64 p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}) {
    while (n % p == 0 && n > 1) {
      ++out[p];
      n /= p;
    }
  }
  factorInto(n, out);
  return out;
}

u64 orderModPrime(u64 y, u64 p) {
  u64 k = p - 1;
  for (const auto& [q, e] : factor(p - 1)) {
    for (int i = 0; i < e && k % q == 0 && powmod(y, k / q, p) == 1; ++i) k /= q;
  }
  return k;
}

u64 blockRepeatCount(u64 x, u64 n) {
  // k copies of the block are 10^(n−1)·(y^k − 1)/(y − 1) with y = 10^n.  For each prime power
  // p^e of x: when p does not divide y − 1, p^e divides the repunit exactly when the order of y
  // modulo p^e divides k; when it does, the power of p in (y^k − 1)/(y − 1) is that in k (p odd).
  u128 k = 1;
  for (const auto& [p, e] : factor(x)) {
    u64 pe = 1;
    for (int i = 0; i < e; ++i) pe *= p;
    const u64 y = powmod(10, n, pe);
    u64 part;
    if (y % p == 1 % p) {
      part = pe;
    } else {
      part = orderModPrime(y % p, p);
      u64 yt = powmod(y, part, pe);
      while (yt != 1) {
        part *= p;
        yt = powmod(yt, p, pe);
      }
    }
    k = k / std::gcd(static_cast<u64>(k), part) * part;
  }
  return static_cast<u64>(k);
}

}  // namespace kv::modarith
