/*
 * Computes the key's answers exactly: rounded to whole numbers in whole-number mode, to four
 * decimals otherwise, with no leading zero.
 */
#include "quickcalc/exactkey.h"

namespace kv {

int quickCalcKeyDecimals(NumberMode mode) { return isWhole(mode) ? 0 : 4; }

std::expected<QString, KeyFault> keyValueText(const QString& expr, NumberMode mode) {
  return exactRoundedText(expr, quickCalcKeyDecimals(mode), LeadingZero::No);
}

}  // namespace kv
