#pragma once
// Exact fraction arithmetic on numerator/denominator pairs of 64-bit whole numbers.
//
// Every product and sum is checked (an overflow is a fault, never a wrong number), and a result
// is reduced by Euclid's loop with a truncating remainder: the divisor keeps the sign the loop
// leaves, so a negative value carries its "-" on the numerator or on the denominator
// (1/3 － 1/2 is written 1/-6).  Callers compare these texts, so the sign placement and the
// "/1" of a whole result are part of the contract.
#include "core/signs.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <expected>
#include <optional>

namespace kv {

// What goes wrong in a fraction computation.  Each reaches the user as a message.
enum class FractionFault {
  ZeroDivisor,        // a zero denominator or a division by zero
  Overflow,           // a value beyond 64 bits
  BadOperand,         // an operand that is empty or not a number
  NoOperator,         // nothing to compute
  TooManyOperators,   // more than three operators
  UnsupportedLayout,  // well-formed brackets in a layout that cannot be computed
  MissingOperator,    // a step of the chosen layout has no operator
  EmptyExpression,    // nothing typed
  BracketMismatch,    // brackets that do not pair or nest
  SignAtBracket,      // a number or a bracket written against a bracket without a sign
  MixedNumber,        // a whole number and a fraction separated by a blank
};
QString faultText(FractionFault f);

// Strict: a zero denominator is a fault.  Tolerant: it gives the unreduced numerator over 0.
enum class FractionMode { Strict, Tolerant };

struct Fraction {
  long long num = 0;
  long long den = 0;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// Numerator, "/", denominator as written (the "/1" of a whole number stays).
QString fractionText(const Fraction& f);

// The four operator characters of the fraction windows (full-width plus and minus) are the core's
// signs (core/signs.h): signchar::kWidePlus, kWideMinus, kTimes and kDivide.
inline bool isOperatorChar(QChar c) {
  return c == signchar::kWidePlus || c == signchar::kWideMinus || c == signchar::kTimes || c == signchar::kDivide;
}
inline bool isAdditive(QChar c) { return c == signchar::kWidePlus || c == signchar::kWideMinus; }
inline bool isMultiplicative(QChar c) { return c == signchar::kTimes || c == signchar::kDivide; }

// Greatest common divisor by the truncating remainder loop: (12, 18) → 6, (0, 5) → 5,
// (4, -6) → -2.  b = 0 is a zero-divisor fault.
std::expected<long long, FractionFault> bdwlo(long long a, long long b);

// One operation l op r, reduced.  No value (an empty result) when op is not one of the four.
using FractionStep = std::expected<std::optional<Fraction>, FractionFault>;
FractionStep fractionStep(QChar op, const Fraction& l, const Fraction& r, FractionMode mode = FractionMode::Strict);

// The same as text: a/b op c/d.  `op` must be exactly one operator character, otherwise the
// result is the empty text.
std::expected<QString, FractionFault> fractionOp(QStringView op, long long a, long long b, long long c, long long d,
                                                 FractionMode mode = FractionMode::Strict);

// Operand readers.  A decimal number text (optional sign, digits, optional point and decimals,
// optional exponent; blanks around it allowed) as an exact fraction: a value with at most three
// decimals over 1000 (0.5 → 500/1000, 3 → 3000/1000), one with more decimals over its own power
// of ten.
std::expected<Fraction, FractionFault> scaledOperand(QStringView text);
// A fraction written numerator "/" denominator (both members decimal number texts; a member
// with decimals is brought to whole numbers exactly); a second "/" is a bad operand.
std::expected<Fraction, FractionFault> slashOperand(QStringView text);
// A whole number written as a member of a fraction: "3" → 3/1.
std::expected<Fraction, FractionFault> wholeOperand(QStringView text);

}  // namespace kv
