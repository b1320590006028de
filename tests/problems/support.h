#pragma once
#include "platform/appstate.h"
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

// Sets the program-wide number mode for one test and puts the old one back.
class ModeScope {
public:
  explicit ModeScope(const QString& mode) : old_(numberMode()) { numberMode() = mode; }
  ~ModeScope() { numberMode() = old_; }

private:
  QString old_;
};

inline const QString kWhole = QStringLiteral("整数");
inline const QString kDecimal = QStringLiteral("小数");

}  // namespace kv::test
