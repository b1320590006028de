#pragma once
// 64-bit modular arithmetic for the functional groups: products through 128 bits, a
// deterministic primality test, factorisation and multiplicative orders.
#include <cstdint>
#include <map>

namespace kv::modarith {

using u64 = std::uint64_t;

u64 mulmod(u64 a, u64 b, u64 m);
u64 powmod(u64 a, u64 e, u64 m);
// Exact for every 64-bit n (Miller–Rabin with a base set proven for this range).
bool isPrime(u64 n);
// Prime factors of n ≥ 1 with their exponents.
std::map<u64, int> factor(u64 n);
// Least k ≥ 1 with y^k ≡ 1 (mod p), p prime, p ∤ y.
u64 orderModPrime(u64 y, u64 p);
// Least k ≥ 1 such that x divides the number made of k copies of the block 1 followed by n − 1
// zeros (n = 1: k ones).  x ≥ 1 shares no factor with 10, n ≥ 1.  Time depends on factoring,
// not on k or n.
u64 blockRepeatCount(u64 x, u64 n);

}  // namespace kv::modarith
