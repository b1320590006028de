/*
 * Implements the program's random source over a 64-bit Mersenne Twister. It turns the engine's
 * output into doubles in [0, 1), and drawFrom maps those onto bounded integers.
 */
#include "core/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kv {

EngineRandom::EngineRandom() {
  std::random_device rd;
  std::seed_seq seq{static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()),
                    static_cast<std::uint64_t>(rd()), static_cast<std::uint64_t>(rd())};
  engine_.seed(seq);
}

EngineRandom::EngineRandom(std::uint64_t seed) : engine_(seed) {}

double EngineRandom::next() {
  // 53 random bits: uniform in [0, 1).
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

void EngineRandom::reseed() {
  const auto t = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // Advance by a clock-dependent amount: the state moves on, it never returns to a start.
  engine_.discard(1 + (t % 64));
}

long long drawFrom(double r, long long K, long long B) {
  // A K of zero or less leaves no range, so B is returned.
  if (K <= 0) return B;
  // Clamped to 0 .. K-1. With r = 0.999, K = 6 and B = 1: 5.994 floors to 5, giving 6. An r of 1.0
  // also gives 6.
  double f = std::floor(r * static_cast<double>(K));
  if (f < 0) f = 0;
  long long k = static_cast<long long>(f);
  return B + std::min(K - 1, k);
}

long long draw(RandomSource& rnd, long long K, long long B) { return drawFrom(rnd.next(), K, B); }

RandomSource& programRandom() {
  // Built on first use and shared by every caller.
  static EngineRandom engine;
  return engine;
}

}  // namespace kv
