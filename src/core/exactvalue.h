#pragma once
// Exact values of arithmetic texts: every number is read as the decimal it is written as, and
// + - * / are computed on exact rationals.  Where a key says "=" or rounds a half, it decides on
// this value and not on a binary double, whose 86.30-86.10 is 0.19999999999999574.
#include "core/numbers.h"

#include <QString>
#include <expected>

namespace kv {

enum class ExactFault { Syntax, DivisionByZero };

// How an exact value stands to a number of decimals.
struct ExactRounding {
  bool exact = false;     // the value has at most that many decimals
  bool belowOne = false;  // the value is less than 1 (0 and negatives included)
  QString fixed;          // rounded (halves away from zero), exactly that many decimals: "0.50"
  QString plain;          // rounded the same way, no trailing zeros, no point for a whole value: "0.5"

  // The text after a formula, for a rounding to two decimals: "=" and the value when it is exact
  // (below 1 with two decimals, "=0.50", when `twoDecimalsBelowOne`), otherwise "≈" and `fixed`.
  QString resultText(bool twoDecimalsBelowOne) const {
    if (!exact) return QStringLiteral("≈") + fixed;
    return QStringLiteral("=") + (twoDecimalsBelowOne && belowOne ? fixed : plain);
  }
};

// The reading of an arithmetic text: decimal numbers (".5" and "5." too), + - * /, parentheses,
// a sign before a factor, blanks; the empty text is 0.
std::expected<ExactRounding, ExactFault> exactRounding(const QString& expr, int decimals);

// How the steps of a text's evaluation stand: every + - * / worked in the order that the brackets
// and the operators give (a sign before a factor is no step).  45-78+34*67 has the step 45-78.
struct ExactSteps {
  bool negative = false;    // some step's value is below 0
  bool fractional = false;  // some step's value is not a whole number
};
std::expected<ExactSteps, ExactFault> exactSteps(const QString& expr);

// The sign of the value: -1, 0 or 1.
std::expected<int, ExactFault> exactSign(const QString& expr);

// The value rounded to `decimals` places (halves away from zero), written without trailing zeros,
// with or without a "0" before the point below 1, "-" when negative.
std::expected<QString, ExactFault> exactRoundedText(const QString& expr, int decimals, LeadingZero lz);

// The value rounded to `digits` significant digits (halves away from zero) and written as a
// single or double is written: no exponent, no trailing zeros, a "0" before the point below 1.
std::expected<QString, ExactFault> exactSignificantText(const QString& expr, int digits);

// The text after an evaluated formula, decided on its exact value: "=" and the value when it has
// at most two decimals (below 1 with two decimals, "=0.50", when `twoDecimalsBelowOne`, else
// without trailing zeros), otherwise "≈" and the value rounded to two decimals.
std::expected<QString, ExactFault> exactResultText(const QString& expr, bool twoDecimalsBelowOne);

}  // namespace kv
