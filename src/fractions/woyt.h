#pragma once
// The fraction expression evaluator of the fraction paper and the exam: two to four operands
// (fractions, whole numbers, decimals) joined by ＋ － × ÷, with parentheses and at most one pair
// of square brackets.  It picks its order of steps from the positions of the brackets among the
// operator characters and computes one exact fraction operation per step.
#include "fractions/fraction.h"

namespace kv {

// The value of `expr` as reduced fraction text without the "/1" of a whole number ("3/4", "2",
// "1/-6"); the empty text when the layout's last step has no operator.  In tolerant mode a zero
// divisor leaves a text ending in "/0".
std::expected<QString, FractionFault> woyt(QStringView expr, FractionMode mode = FractionMode::Strict);

}  // namespace kv
