#pragma once
// The fraction expression evaluator of the fraction paper and the exam: two to four operands
// (fractions, whole numbers, decimals) joined by ＋ － × ÷, with parentheses and at most one pair
// of square brackets.  It picks its order of steps from the positions of the brackets among the
// operator characters and computes one exact fraction operation per step.
#include "fractions/fraction.h"

namespace kv {

// The value of `expr` as reduced fraction text without the "/1" of a whole number ("3/4", "2",
// "1/-6"), exactly the value of the usual reading; a text whose layout it cannot compute (three
// operators in one pair of parentheses, square brackets without parentheses inside, a number
// against a bracket, ...) is a fault, never a value.  In tolerant mode a zero divisor leaves a
// text ending in "/0".
std::expected<QString, FractionFault> woyt(QStringView expr, FractionMode mode = FractionMode::Strict);

}  // namespace kv
