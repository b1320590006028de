/*
 * Reads the windows' texts into exact polynomials with a recursive-descent parser (sum, product,
 * factor, term), then evaluates, compares and prints them. The parser walks one string with the
 * cursor i. It sets bad for text outside the grammar, which stops the sum at once. It sets
 * undefined for a division by 0 or by a polynomial that is not a single term, and parsing goes on
 * so the grammar can still be judged. OPoly maps hold only non-zero coefficients, so == compares
 * polynomials exactly.
 */
#include "poly_oracle.h"

namespace kv::eq::test {

namespace {

void addTerm(OPoly& p, long e, const mpq_class& v) {
  // The count check keeps operator[] from inserting a zero entry, and a sum that cancels erases
  // its exponent, so no zero coefficient is ever stored.
  mpq_class s = p.c.count(e) ? mpq_class(p.c[e] + v) : v;
  if (s == 0) p.c.erase(e);
  else p.c[e] = s;
}

OPoly plus(const OPoly& a, const OPoly& b) {
  OPoly r = a;
  for (const auto& [e, v] : b.c) addTerm(r, e, v);
  return r;
}

struct Parser {
  QString s;
  qsizetype i = 0;
  bool bad = false;       // outside the grammar
  bool undefined = false;  // a division the value does not allow

  bool at(QChar ch) const { return i < s.size() && s[i] == ch; }
  bool digitAt(qsizetype k) const { return k < s.size() && ((s[k] >= u'0' && s[k] <= u'9') || s[k] == u'.'); }

  std::optional<mpq_class> number() {
    QString whole, frac;
    bool point = false;
    while (digitAt(i)) {
      if (s[i] == u'.') {
        if (point) return std::nullopt;
        point = true;
      } else {
        (point ? frac : whole) += s[i];
      }
      ++i;
    }
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    mpz_class den = 1;
    for (qsizetype k = 0; k < frac.size(); ++k) den *= 10;
    // The digits before and after the point form one integer over 10 to the number of fraction
    // digits: "2.25" gives 225/100, canonicalized to 9/4, and ".25" gives 25/100.
    mpq_class v(mpz_class((whole + frac).isEmpty() ? "0" : (whole + frac).toStdString(), 10), den);
    v.canonicalize();
    return v;
  }

  OPoly term() {
    mpq_class coef = 1;
    bool number_ = false;
    if (digitAt(i)) {
      auto n = number();
      if (!n) return bad = true, OPoly{};
      coef = *n;
      // A "/" directly followed by a digit makes a fraction that binds tighter than anything else,
      // so "1/3x" is one third times x. "2/0" marks the reading undefined but still parses on.
      if (at(u'/') && digitAt(i + 1)) {
        ++i;
        auto d = number();
        if (!d) return bad = true, OPoly{};
        if (*d == 0) undefined = true;
        else coef /= *d;
      }
      number_ = true;
    }
    long e = 0;
    if (at(u'x')) {
      ++i;
      e = 1;
      if (at(u'^')) {
        ++i;
        const bool neg = at(u'-');
        if (neg) ++i;
        const qsizetype start = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
        // The exponent must have one to six digits, which keeps toLong in range; a bare "x^" is
        // outside the grammar.
        if (i == start || i - start > 6) return bad = true, OPoly{};
        e = s.mid(start, i - start).toLong() * (neg ? -1 : 1);
      }
    } else if (!number_) {
      return bad = true, OPoly{};
    }
    OPoly p;
    // A zero coefficient yields the empty polynomial, so "0x" reads as 0.
    if (coef != 0) p.c[e] = coef;
    return p;
  }

  OPoly factor() {
    if (at(u'(') || at(u'[') || at(u'{')) {
      const QChar close = s[i] == u'(' ? u')' : s[i] == u'[' ? u']' : u'}';
      ++i;
      OPoly inner = sum();
      // A missing or mismatched closing bracket, as in "(x]", is outside the grammar.
      if (!at(close)) return bad = true, OPoly{};
      ++i;
      return inner;
    }
    return term();
  }

  OPoly product() {
    OPoly p = factor();
    while (!bad && (at(u'×') || at(u'÷') || at(u'/'))) {
      const bool times = s[i] == u'×';
      ++i;
      const OPoly f = factor();
      if (times) {
        p = p * f;
      } else if (f.c.size() != 1) {
        undefined = true;  // by 0 or by a sum
      } else {
        const auto& [e2, v2] = *f.c.begin();
        OPoly q;
        for (const auto& [e, v] : p.c) q.c[e - e2] = v / v2;
        p = q;
      }
    }
    return p;
  }

  OPoly sum() {
    OPoly total;
    bool first = true;
    for (;;) {
      bool neg = false;
      if (at(u'+') || at(u'-')) {
        neg = s[i] == u'-';
        ++i;
      } else if (!first) {
        break;
      }
      const OPoly p = product();
      if (bad) return {};
      total = neg ? total - p : plus(total, p);
      first = false;
      if (!(at(u'+') || at(u'-'))) break;
    }
    return total;
  }
};

}  // namespace

OPoly operator-(const OPoly& a, const OPoly& b) {
  OPoly n;
  for (const auto& [e, v] : b.c) n.c[e] = -v;
  return plus(a, n);
}

OPoly operator*(const OPoly& a, const OPoly& b) {
  OPoly r;
  for (const auto& [e1, v1] : a.c)
    for (const auto& [e2, v2] : b.c) addTerm(r, e1 + e2, v1 * v2);
  return r;
}

OracleReading oracleRead(const QString& text) {
  Parser p{text};
  const OPoly v = p.sum();
  OracleReading r;
  // The whole text must be consumed: "x)" stops at ")" and is not well formed.
  r.wellFormed = !p.bad && p.i == text.size() && !text.isEmpty();
  if (r.wellFormed && !p.undefined) r.value = v;
  return r;
}

std::optional<mpq_class> oracleAt(const OPoly& p, const mpq_class& x) {
  mpq_class sum = 0;
  for (const auto& [e, v] : p.c) {
    // A negative power has no value at 0; powers are built by repeated multiplication of |e|
    // factors.
    if (e < 0 && x == 0) return std::nullopt;
    mpq_class power = 1;
    for (long k = 0; k < (e < 0 ? -e : e); ++k) power *= x;
    sum += e < 0 ? mpq_class(v / power) : mpq_class(v * power);
  }
  return sum;
}

std::optional<mpq_class> oracleNumber(QString text) {
  bool neg = false;
  if (text.startsWith(u'+') || text.startsWith(u'-')) {
    neg = text[0] == u'-';
    text = text.mid(1);
  }
  Parser p{text};
  auto n = p.number();
  if (!n) return std::nullopt;
  // An optional sign, a number, then an optional "/" and a second number; a zero denominator or
  // any leftover text gives none.
  if (p.at(u'/')) {
    ++p.i;
    auto d = p.number();
    if (!d || *d == 0) return std::nullopt;
    *n /= *d;
  }
  if (p.i != text.size()) return std::nullopt;
  return neg ? mpq_class(-*n) : *n;
}

std::string oracleText(const OPoly& p) {
  std::string s;
  // Each term prints as coefficient and power, as "+3/2x^2-1x^0"; negative coefficients bring
  // their own "-".
  for (const auto& [e, v] : p.c) s += (v > 0 ? "+" : "") + v.get_str() + "x^" + std::to_string(e);
  return s.empty() ? "0" : s;
}

}  // namespace kv::eq::test
