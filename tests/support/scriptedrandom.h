#pragma once
// The scripted random source of the tests, apart from the Qt ports so that the widget-free core is
// tested without Widgets.
#include "core/random.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>

namespace kv::test {

// Given values first, then a seeded engine, so no redraw loop can hang a test.
class ScriptedRandom final : public RandomSource {
public:
  explicit ScriptedRandom(std::uint64_t seed = 12345) : engine_(seed) {}
  ScriptedRandom(std::initializer_list<double> values, std::uint64_t seed = 12345) : values_(values), engine_(seed) {}
  double next() override;
  void reseed() override { ++reseeds; }
  // Queues the value that draws v from (K, B): r = (v - B + 0.5) / K.
  void pushDraw(long long v, long long K, long long B);
  void push(double r) { values_.push_back(r); }
  std::size_t pending() const { return values_.size(); }
  int reseeds = 0;

private:
  std::deque<double> values_;
  EngineRandom engine_;
};

// The value that draws v from (K, B).
inline double rFor(long long v, long long K, long long B) {
  return (static_cast<double>(v - B) + 0.5) / static_cast<double>(K);
}

}  // namespace kv::test

// Readable QString output in failed assertions.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
