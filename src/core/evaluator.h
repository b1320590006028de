#pragma once
// Arithmetic evaluator used wherever a document window evaluates an expression text.
// Arithmetic only: numbers, + - * /, parentheses, unary sign, blanks.  Names, functions and
// every other character are errors; nothing is ever run as a script, since some of the input is
// typed by the user.
#include <QString>

namespace kv {

struct EvalResult {
  enum class Kind { Empty, Value, Error };
  Kind kind = Kind::Empty;
  double value = 0.0;     // the value, in double precision
  bool whole = false;     // true when every step stayed in whole numbers (exact)
  long long wholeValue = 0;
  // A whole number or a whole step went beyond the 64-bit range and was carried on in double
  // precision: the value is near the result but not the exact whole number it stands for.
  bool wholeOverflow = false;
  QString error;          // what went wrong, for Kind::Error

  bool ok() const { return kind == Kind::Value; }
  bool empty() const { return kind == Kind::Empty; }
  bool failed() const { return kind == Kind::Error; }
  // The value's plain number text: a whole result as its digits, otherwise up to 15 digits.
  QString text() const;
};

// Evaluates `expression` (leading and trailing blanks are ignored).
EvalResult evaluate(const QString& expression);

}  // namespace kv
