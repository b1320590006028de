#pragma once
// The answers of the quick-calculation key, computed exactly: the items' evaluable texts hold
// products such as 888888888 *888888888 (790123455209876544) that a double cannot hold.
#include "core/exactvalue.h"
#include "core/numbermode.h"
#include "core/numbers.h"

#include <QString>
#include <expected>

namespace kv {

using KeyFault = ExactFault;

// The quick-calculation key's rounding: to a whole number in whole-number mode, to four decimals
// in every other.
int quickCalcKeyDecimals(NumberMode mode);

// The value text of an evaluable item text (numbers, + - * /, parentheses, a sign after an
// operator, blanks; the empty text is 0), rounded to quickCalcKeyDecimals, halves away from zero: no trailing zeros, no point for a whole value,
// no "0" before the point below 1 (".25"), "-" when negative.  The other item windows use the
// general form, exactRoundedText.
std::expected<QString, KeyFault> keyValueText(const QString& expr, NumberMode mode);

}  // namespace kv
