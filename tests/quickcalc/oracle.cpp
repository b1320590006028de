/*
 * Reads an item's shown text into exact GMP rationals with a recursive-descent Reader: sum takes +
 * and − (ASCII or full-width), prod takes ×, *, ÷ and /, and atom takes a leading minus, a
 * bracketed sum, X, or a decimal number, optionally written directly before X. Each part is kept
 * as a Lin, and any step that would leave the a·X + b + c/X shape throws Bad, which every public
 * function turns into an empty result. oracleValue accepts only a text without X, and oracleSolve
 * solves the two sides of one '=' for X.
 */
#include "quickcalc/oracle.h"

#include <QStringList>
#include <string>

namespace kv::test {
namespace {

// a*X + b + c/X.
struct Lin {
  mpq_class a, b, c;
};

struct Bad {};

class Reader {
public:
  explicit Reader(const QString& s) : s_(s.toStdU32String()) {}

  Lin side() { return sum(); }
  bool atEnd() {
    blanks();
    return i_ == s_.size();
  }
  bool eat(char32_t c) {
    blanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

private:
  void blanks() {
    while (i_ < s_.size() && s_[i_] == U' ') ++i_;
  }
  bool plus() { return eat(U'+') || eat(U'＋'); }
  bool minus() { return eat(U'-') || eat(U'－'); }
  Lin sum() {
    Lin v = prod();
    for (;;) {
      if (plus()) {
        Lin w = prod();
        v.a += w.a;
        v.b += w.b;
        v.c += w.c;
      } else if (minus()) {
        Lin w = prod();
        v.a -= w.a;
        v.b -= w.b;
        v.c -= w.c;
      } else {
        return v;
      }
    }
  }
  Lin prod() {
    Lin v = atom();
    for (;;) {
      if (eat(U'×') || eat(U'*')) {
        Lin w = atom();
        // A product stays in shape only with no 1/X part and at most one factor holding X: (pX +
        // q)(rX + s) drops its p·r·X² term, so X × X throws.
        if (v.c != 0 || w.c != 0 || (v.a != 0 && w.a != 0)) throw Bad{};
        v = Lin{v.a * w.b + w.a * v.b, v.b * w.b, 0};
      } else if (eat(U'÷') || eat(U'/')) {
        Lin w = atom();
        if (w.c != 0) throw Bad{};
        if (w.a != 0) {  // a constant divided by a multiple of X
          if (w.b != 0 || v.a != 0 || v.c != 0) throw Bad{};
          // For example 187÷X gives v.b = 187 and w.a = 1, so c = 187; a divisor such as X + 1 has
          // w.b ≠ 0 and throws above.
          v = Lin{0, 0, v.b / w.a};
        } else {
          if (w.b == 0) throw Bad{};
          v = Lin{v.a / w.b, v.b / w.b, v.c / w.b};
        }
      } else {
        return v;
      }
    }
  }
  Lin atom() {
    if (minus()) {
      Lin v = atom();
      return Lin{-v.a, -v.b, -v.c};
    }
    if (eat(U'(')) {
      Lin v = sum();
      if (!eat(U')')) throw Bad{};
      return v;
    }
    if (eat(U'X')) return Lin{1, 0, 0};
    blanks();
    std::string digits;
    std::size_t decimals = 0;
    bool point = false;
    while (i_ < s_.size()) {
      const char32_t c = s_[i_];
      if (c >= U'0' && c <= U'9') {
        digits += static_cast<char>(c);
        if (point) ++decimals;
      } else if (c == U'.' && !point) {
        point = true;
      } else {
        break;
      }
      ++i_;
    }
    if (digits.empty()) throw Bad{};
    // The digits and the count of decimals give the numerator and a power of ten: 0.125 becomes
    // 125/1000, canonicalized to 1/8; .57 reads as 57/100, since the point may come first.
    mpq_class v(mpz_class(digits, 10), mpz_class("1" + std::string(decimals, '0'), 10));
    v.canonicalize();
    // A coefficient written directly before X.
    if (i_ < s_.size() && s_[i_] == U'X') {
      ++i_;
      return Lin{v, 0, 0};
    }
    return Lin{0, v, 0};
  }

  std::u32string s_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<mpq_class> oracleValue(const QString& text) {
  try {
    Reader r(text);
    // An empty or all-blank text reads as 0.
    if (r.atEnd()) return mpq_class(0);
    Lin v = r.side();
    if (!r.atEnd() || v.a != 0 || v.c != 0) return std::nullopt;
    return v.b;
  } catch (const Bad&) {
    return std::nullopt;
  }
}

std::optional<mpq_class> oracleSolve(const QString& equation) {
  const auto parts = equation.split(u'=');
  if (parts.size() != 2) return std::nullopt;
  try {
    Reader l(parts[0]), r(parts[1]);
    const Lin a = l.side(), b = r.side();
    if (!l.atEnd() || !r.atEnd()) return std::nullopt;
    // Moves the X and 1/X terms to the left and the constants to the right: 13X＋195=2691 gives
    // coef 13, inverse 0 and rest 2496, so X = 2496 / 13 = 192.
    const mpq_class coef = a.a - b.a, inverse = a.c - b.c, rest = b.b - a.b;
    if (coef != 0 && inverse == 0) return mpq_class(rest / coef);
    // inverse / X = rest
    if (coef == 0 && inverse != 0 && rest != 0) return mpq_class(inverse / rest);
    return std::nullopt;
  } catch (const Bad&) {
    return std::nullopt;
  }
}

// v·10^decimals has denominator 1 exactly when v needs no more decimals than that: 3/8 × 1000 =
// 375 passes at 3, while 3/8 × 100 = 37.5 fails at 2.
bool terminatesWithin(const mpq_class& v, int decimals) {
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  const mpq_class s = v * scale;
  return s.get_den() == 1;
}

QString oracleText(const mpq_class& v) {
  // Find the least number of decimals that holds v.
  int decimals = 0;
  while (!terminatesWithin(v, decimals) && decimals < 40) ++decimals;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  const mpq_class scaled = abs(v) * scale;
  const mpz_class units = scaled.get_num();
  std::string s = units.get_str();
  if (decimals > 0) {
    // Zeros are padded on the left before the point goes in, so 0.05 (units 5, two decimals)
    // becomes "05" and then ".05", with no 0 before the point.
    if (static_cast<int>(s.size()) < decimals) s.insert(0, std::string(decimals - s.size(), '0'));
    s.insert(s.size() - static_cast<std::size_t>(decimals), ".");
  }
  if (v < 0) s.insert(0, "-");
  return QString::fromStdString(s);
}

}  // namespace kv::test
