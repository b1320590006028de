#include "quickcalc/exactkey.h"

namespace kv {

std::expected<QString, KeyFault> keyValueText(const QString& expr, NumberMode mode) {
  return exactRoundedText(expr, isWhole(mode) ? 0 : 4, LeadingZero::No);
}

}  // namespace kv
