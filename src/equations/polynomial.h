#pragma once
// Polynomials in x with exact coefficients (negative powers allowed), and the reader of typed
// expressions: it decides whether a typed line keeps to the windows' grammar before any step is
// printed, and gives the value of an expression so that answers can be checked.
#include "equations/rational.h"

#include <QString>
#include <map>
#include <optional>

namespace kv::eq {

struct Poly {
  std::map<long long, Rational> coef;  // exponent -> non-zero coefficient

  static Poly constant(const Rational& r);
  static Poly power(const Rational& r, long long e);
  bool isZero() const { return coef.empty(); }
  bool isMonomial() const { return coef.size() == 1; }
  Poly operator+(const Poly& o) const;
  Poly operator-(const Poly& o) const;
  Poly operator*(const Poly& o) const;
  // Division by a monomial only; nullopt otherwise (and for a zero divisor).
  std::optional<Poly> dividedBy(const Poly& o) const;
  // Value at x (x == 0 with a negative power raises kDivisionByZero).
  Rational at(const Rational& x) const;
  bool operator==(const Poly& o) const = default;
};

// Power: "^" after a bracket, which the windows cannot raise.
enum class ReadError { None, Brackets, Slash, Term, Power };

struct ReadResult {
  ReadError error = ReadError::None;
  // The value when the text keeps to the grammar and can be worked out (no division by a sum
  // or by zero, no value out of range).
  std::optional<Poly> value;
  // A fraction written with the denominator 0 ("3/0x", "1/0"): a division by zero even where no
  // step would divide by it.
  bool zeroDenominator = false;
};

// Typed: the grammar of the keyboard windows (parentheses inside square brackets inside braces,
// "/" only between two numbers, x^n with at most two digits).  Printed: the engine's own step
// texts as well (brackets in any nesting, "1x/3").
enum class Grammar { Typed, Printed };
ReadResult readExpression(const QString& text, Grammar g = Grammar::Typed);

// Messages for typed lines that break the grammar.
inline const QString kBracketsMessage = QStringLiteral("输入错误，括号不配对或次序不对，单击'c'键后重新输入！");
inline const QString kTermMessage = QStringLiteral("输入错误，请检查算式，单击'c'键后重新输入！");
inline const QString kBracketPowerMessage = QStringLiteral("输入错误，括号后不能用'^'乘方，请写成括号相乘，单击'c'键后重新输入！");
inline const QString kSlashMessage = QStringLiteral("输入错误，请把' / '换成'\\'，单击'c'键后重新输入！");
// The message for a typed expression, empty when it keeps to the grammar.
QString grammarMessage(const QString& text);

}  // namespace kv::eq
