#pragma once
#include "support/scripted.h"
#include "problems/wordproblems.h"

#include <initializer_list>
#include <utility>

namespace kv::test {

// Slots by number; the rest stay 0.
inline WordArgs withSlots(std::initializer_list<std::pair<int, float>> values) {
  WordArgs a;
  for (const auto& [k, v] : values) a[k] = v;
  return a;
}

}  // namespace kv::test
