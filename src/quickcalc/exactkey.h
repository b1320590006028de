#pragma once
// The answers of the quick-calculation key, computed exactly: the items' evaluable texts hold
// products such as 888888888 *888888888 (790123455209876544) that a double cannot hold.
#include "core/numbermode.h"
#include "core/numbers.h"

#include <QString>
#include <expected>

namespace kv {

enum class KeyFault { Syntax, DivisionByZero };

// The value text of an evaluable item text (numbers, + - * /, parentheses, a sign after an
// operator, blanks; the empty text is 0), rounded to a whole number in whole-number mode and to
// four decimals otherwise, halves away from zero: no trailing zeros, no point for a whole value,
// no "0" before the point below 1 (".25"), "-" when negative.
std::expected<QString, KeyFault> keyValueText(const QString& expr, NumberMode mode);

// The same reading, rounded to `decimals` places (halves away from zero) and written without
// trailing zeros, with or without a "0" before the point below 1: the general form for the keys
// of the other item windows.
std::expected<QString, KeyFault> exactRoundedText(const QString& expr, int decimals, LeadingZero lz);

}  // namespace kv
