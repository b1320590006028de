#pragma once
// Exact fractions for the equation windows: 64-bit numerator and denominator, every operation
// checked for overflow.  Failures (a zero divisor, a value out of range, a text that is not a
// number) are raised as EngineError, which the windows print as a message.
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace kv::eq {

inline const QString kDivisionByZero = QStringLiteral("除数不能为0！");
inline const QString kOutOfRange = QStringLiteral("数值太大，无法计算！");
inline const QString kTooManyTerms = QStringLiteral("项数太多，无法计算！");
inline const QString kDivideBySum = QStringLiteral("不能除以多项式！");
inline const QString kNotANumber = QStringLiteral("输入错误，无法计算！");

// What went wrong, as a value: code that must tell one failure from another reads `kind`, never
// the message's words.
enum class EngineFault { DivisionByZero, OutOfRange, TooManyTerms, DivideBySum, NotANumber };

inline QString engineFaultText(EngineFault f) {
  switch (f) {
    case EngineFault::DivisionByZero: return kDivisionByZero;
    case EngineFault::OutOfRange: return kOutOfRange;
    case EngineFault::TooManyTerms: return kTooManyTerms;
    case EngineFault::DivideBySum: return kDivideBySum;
    case EngineFault::NotANumber: return kNotANumber;
  }
  return kNotANumber;
}

// The one error path of the equation windows: the message is printed on the window surface.
struct EngineError {
  explicit EngineError(EngineFault k) : kind(k), message(engineFaultText(k)) {}
  EngineFault kind;
  QString message;
};

class Rational {
public:
  Rational() = default;
  Rational(std::int64_t n, std::int64_t d = 1);  // reduced; d == 0 raises kDivisionByZero

  std::int64_t num() const { return n_; }
  std::int64_t den() const { return d_; }
  bool isZero() const { return n_ == 0; }
  bool negative() const { return n_ < 0; }
  double toDouble() const { return static_cast<double>(n_) / static_cast<double>(d_); }

  Rational operator+(const Rational& o) const;
  Rational operator-(const Rational& o) const;
  Rational operator*(const Rational& o) const;
  Rational operator/(const Rational& o) const;
  Rational operator-() const;
  bool operator==(const Rational& o) const = default;

  // Whether the reduced denominator has no prime factor other than 2 and 5.
  bool terminates() const;
  // Sign ("+" or "-", none for zero) and the digits: whole, terminating decimal without a "0"
  // before the point (".25"), otherwise "n/d".
  QString signedText() const;
  // Same without the "+" of a positive value.
  QString plainText() const;

  // A number text: optional sign, digits with at most one point, optionally "/" and a second
  // such number.  An empty text and a bare sign read as 1 and -1 (a coefficient written as
  // nothing or as its sign alone).  Anything else raises kNotANumber.
  static Rational parse(const QString& text);
  // Like parse(), but never raises: false for a text that is not a number and for one no Rational
  // holds (past 64 bits, a fraction over 0); `fault`, where given, then says which.
  static bool tryParse(const QString& text, Rational& out, EngineFault* fault = nullptr);

private:
  std::int64_t n_ = 0;
  std::int64_t d_ = 1;
};

// Checked 64-bit helpers (raise kOutOfRange).
std::int64_t checkedMul(std::int64_t a, std::int64_t b);
std::int64_t checkedAdd(std::int64_t a, std::int64_t b);

}  // namespace kv::eq
