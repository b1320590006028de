#pragma once
// Sums of consecutive whole numbers, and the primes between two numbers.
#include "numbertheory/workinput.h"

#include <cstdint>
#include <vector>

namespace kv {

// Every run of at least two consecutive whole numbers whose sum is n, one line each (CR LF), by
// decreasing length; a power of two is refused.
Outcome ax15(const QString& n);
// The primes from start to end, each followed by a blank.
Outcome ax16(const QString& start, const QString& end, CancelFlag cancel = nullptr);

// The primes from lo to hi (both included) by a segmented sieve; stops early, returning false,
// when more than `limit` are found or the flag is set.
bool primesBetween(std::uint64_t lo, std::uint64_t hi, std::size_t limit, std::vector<std::uint64_t>& out,
                   CancelFlag cancel = nullptr);

// A prime list longer than this is refused: nobody reads it.
inline constexpr std::size_t kMaxPrimes = 100'000;
// The highest end of a prime list.
inline constexpr std::uint64_t kMaxPrimeEnd = 1'000'000'000'000ULL;
// More runs than this are refused.
inline constexpr std::size_t kMaxRuns = 10'000;

}  // namespace kv
