#pragma once
// The one random source of the program.  Logic draws through this interface so that tests can
// script the values.
#include <cstdint>
#include <random>

namespace kv {

class RandomSource {
public:
  virtual ~RandomSource() = default;
  // Uniform in [0, 1).
  virtual double next() = 0;
  // Mixes the clock into the state; never restarts the sequence, so a redraw loop always moves on.
  virtual void reseed() = 0;
};

// The program's engine: std::mt19937_64, seeded once from the clock and std::random_device.
class EngineRandom final : public RandomSource {
public:
  EngineRandom();
  explicit EngineRandom(std::uint64_t seed);
  double next() override;
  void reseed() override;

private:
  std::mt19937_64 engine_;
};

// The integer part of r*K + B, kept inside B .. B+K-1 whatever r is.
long long drawFrom(double r, long long K, long long B);
// Next value of `rnd` drawn as above.
long long draw(RandomSource& rnd, long long K, long long B);

// The program-wide source used by the windows.
RandomSource& programRandom();

// Redraw loops keep their acceptance rules but stop after this many tries: hitting it is an
// internal error shown to the user, never a silently accepted bad draw.
inline constexpr int kRedrawCap = 1'000'000;

// Runs `drawAndTest` (draw, then judge the draw) until it accepts, at most kRedrawCap times;
// false when the cap was reached.
template <class DrawAndTest>
bool redrawUntil(DrawAndTest&& drawAndTest) {
  for (int tries = 0; tries < kRedrawCap; ++tries)
    if (drawAndTest()) return true;
  return false;
}

}  // namespace kv
