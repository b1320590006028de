#pragma once
// An independent exact reading of the equation windows' texts, for checking them: GMP rationals,
// polynomials in x with negative powers, the usual reading (a fraction n/m of two numbers binds
// tighter than anything, then × ÷ and "/" before + -, left to right; ( ) [ ] { } group).  It
// shares no code with the windows' engine or reader.  Only for tests.
#include <QString>
#include <gmpxx.h>
#include <map>
#include <optional>

namespace kv::eq::test {

struct OPoly {
  std::map<long, mpq_class> c;  // exponent -> non-zero coefficient
  bool isZero() const { return c.empty(); }
  friend bool operator==(const OPoly&, const OPoly&) = default;
};
OPoly operator-(const OPoly& a, const OPoly& b);
OPoly operator*(const OPoly& a, const OPoly& b);

struct OracleReading {
  bool wellFormed = false;     // the text keeps to the grammar above
  std::optional<OPoly> value;  // none when it divides by 0 or by more than one term
};
OracleReading oracleRead(const QString& text);

// The value at x; none where a negative power meets x = 0.
std::optional<mpq_class> oracleAt(const OPoly& p, const mpq_class& x);
// An exact number text: "+2", "-2/3", "+.25", "0", "2.4"; none for anything else.
std::optional<mpq_class> oracleNumber(QString text);
// Text of a polynomial for failure messages.
std::string oracleText(const OPoly& p);

}  // namespace kv::eq::test
