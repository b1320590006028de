/*
 * Evaluates the arithmetic texts of a paper exactly in GMP rationals with a recursive-descent
 * Parser: expr takes + and −, term × and ÷, factor a leading sign, and atom an X, a bracket, or a
 * number with fraction bars and a trailing X. Every partial result is a rational function num/den
 * in X, built by combine, which refuses any result whose numerator or denominator would pass
 * degree 1. exactValue and exactSteps accept only a constant result. exactSolution parses each
 * side of "=" on its own and solves the cross-multiplied equation when it is linear.
 */
#include "exact_oracle.h"

#include <array>

namespace kv::test {
namespace {

// A polynomial in X of degree at most 2: c[0] + c[1]·X + c[2]·X².
struct Poly {
  std::array<mpq_class, 3> c{0, 0, 0};
  static Poly constant(const mpq_class& v) {
    Poly p;
    p.c[0] = v;
    return p;
  }
  bool isConstant() const { return c[1] == 0 && c[2] == 0; }
  int degree() const { return c[2] != 0 ? 2 : c[1] != 0 ? 1 : 0; }
};

// Refuses when the degrees add up past 2, so the product always fits the three coefficients and
// the i + j <= 2 bound drops no nonzero term.
std::optional<Poly> mul(const Poly& a, const Poly& b) {
  if (a.degree() + b.degree() > 2) return std::nullopt;
  Poly r;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; i + j <= 2; ++j) r.c[static_cast<std::size_t>(i + j)] += a.c[static_cast<std::size_t>(i)] * b.c[static_cast<std::size_t>(j)];
  return r;
}
// A positive sign adds b and any other sign subtracts it.
Poly add(const Poly& a, const Poly& b, int sign) {
  Poly r;
  for (std::size_t i = 0; i < 3; ++i) r.c[i] = a.c[i] + (sign > 0 ? b.c[i] : mpq_class(-b.c[i]));
  return r;
}

// A rational function num / den, both of degree at most 1 while being built.
struct Value {
  Poly num = Poly::constant(0);
  Poly den = Poly::constant(1);
};

// + and − cross-multiply onto the denominator l.den·r.den, and / multiplies by the reciprocal. A
// divisor in X such as "6÷X" is kept and becomes the denominator.
std::optional<Value> combine(const Value& l, const Value& r, QChar op) {
  Value v;
  if (op == u'+' || op == u'-') {
    auto a = mul(l.num, r.den), b = mul(r.num, l.den), d = mul(l.den, r.den);
    if (!a || !b || !d) return std::nullopt;
    v.num = add(*a, *b, op == u'+' ? 1 : -1);
    v.den = *d;
  } else if (op == u'*') {
    auto n = mul(l.num, r.num), d = mul(l.den, r.den);
    if (!n || !d) return std::nullopt;
    v.num = *n;
    v.den = *d;
  } else {
    // Only a constant zero is refused here; a zero reached through X is caught later when the
    // denominator folds to 0.
    if (r.num.degree() == 0 && r.num.c[0] == 0) return std::nullopt;  // a zero divisor
    auto n = mul(l.num, r.den), d = mul(l.den, r.num);
    if (!n || !d) return std::nullopt;
    v.num = *n;
    v.den = *d;
  }
  // Keep the denominator's leading part simple: a constant denominator is folded in.
  if (v.den.isConstant()) {
    if (v.den.c[0] == 0) return std::nullopt;
    for (auto& c : v.num.c) c /= v.den.c[0];
    v.den = Poly::constant(1);
  }
  // Keeping every partial value within degree 1 keeps the next mul within degree 2. X×X is refused
  // here.
  if (v.num.degree() > 1 || v.den.degree() > 1) return std::nullopt;
  return v;
}

// ASCII "/" is not listed, so it is never a division operator; atom reads it as a fraction bar.
// Every other character maps to the null QChar, which ends the loops in term and expr.
QChar canonicalOperator(QChar c) {
  switch (c.unicode()) {
    case u'＋': case u'+': return u'+';
    case u'－': case u'-': return u'-';
    case u'×': case u'*': return u'*';
    case u'÷': case u'：': case u':': return u'/';
    default: return QChar();
  }
}

struct Parser {
  QString s;
  int i = 0;
  std::vector<mpq_class>* steps = nullptr;  // where each operation's value is noted, when wanted

  // A result that still holds X is returned but not recorded.
  std::optional<Value> step(const Value& l, const Value& r, QChar op) {
    auto v = combine(l, r, op);
    if (v && steps && v->num.isConstant() && v->den.isConstant()) steps->push_back(v->num.c[0] / v->den.c[0]);
    return v;
  }

  void skip() {
    while (i < s.size() && s[i].isSpace()) ++i;
  }
  QChar peek() {
    skip();
    return i < s.size() ? s[i] : QChar();
  }
  // "2.75" joins to 275 over 100, which canonicalizes to 11/4. ".5" gives 5/10 = 1/2, and "."
  // alone gives 0.
  std::optional<mpq_class> number() {
    skip();
    QString digits;
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.')) digits += s[i++];
    if (digits.isEmpty()) return std::nullopt;
    const int dot = static_cast<int>(digits.indexOf(u'.'));
    if (dot < 0) return mpq_class(mpz_class(digits.toStdString(), 10));
    const QString whole = digits.left(dot) + digits.mid(dot + 1);
    mpz_class den = 1;
    for (int k = dot + 1; k < digits.size(); ++k) den *= 10;
    mpq_class v(mpz_class(whole.isEmpty() ? std::string("0") : whole.toStdString(), 10), den);
    v.canonicalize();
    return v;
  }
  // A number, then a fraction bar to another number, then an X that it multiplies.
  std::optional<Value> atom() {
    const QChar c = peek();
    Value v;
    if (c == u'X' || c == u'x') {
      ++i;
      v.num.c[1] = 1;
    } else if (c == u'(' || c == u'[' || c == u'（') {
      const QChar close = c == u'(' ? u')' : c == u'[' ? u']' : u'）';
      ++i;
      auto inner = expr();
      if (!inner || peek() != close) return std::nullopt;
      ++i;
      return inner;
    } else {
      auto n = number();
      if (!n) return std::nullopt;
      v.num = Poly::constant(*n);
    }
    // "n/m" and "X/m": the bar binds tighter than every operator.
    while (peek() == u'/') {
      // When no number follows, the bar is given back. Because "/" is no operator, whole() then
      // fails on it.
      const int save = i;
      ++i;
      auto d = number();
      if (!d) {
        i = save;
        break;
      }
      if (*d == 0) return std::nullopt;
      // "3/4/5" divides twice and gives 3/20.
      for (auto& coef : v.num.c) coef /= *d;
    }
    if (peek() == u'X' || peek() == u'x') {
      ++i;
      auto p = mul(v.num, [] {
        Poly x;
        x.c[1] = 1;
        return x;
      }());
      if (!p) return std::nullopt;
      v.num = *p;
    }
    return v;
  }
  // Signs may repeat, as in "--3". Negating the numerator negates the whole value.
  std::optional<Value> factor() {
    const QChar c = peek();
    if (c == u'-' || c == u'－' || c == u'+' || c == u'＋') {
      ++i;
      auto f = factor();
      if (!f) return std::nullopt;
      if (canonicalOperator(c) == u'-')
        for (auto& coef : f->num.c) coef = -coef;
      return f;
    }
    return atom();
  }
  // Operators are applied left to right: "8÷4÷2" is (8÷4)÷2, and it records the steps 2 and then
  // 1.
  std::optional<Value> term() {
    auto v = factor();
    while (v) {
      const QChar op = canonicalOperator(peek());
      if (op != u'*' && op != u'/') break;
      ++i;
      auto r = factor();
      if (!r) return std::nullopt;
      v = step(*v, *r, op);
    }
    return v;
  }
  std::optional<Value> expr() {
    auto v = term();
    while (v) {
      const QChar op = canonicalOperator(peek());
      if (op != u'+' && op != u'-') break;
      ++i;
      auto r = term();
      if (!r) return std::nullopt;
      v = step(*v, *r, op);
    }
    return v;
  }
  std::optional<Value> whole() {
    auto v = expr();
    // All input must be consumed, with trailing blanks allowed.
    if (!v || peek() != QChar()) return std::nullopt;
    return v;
  }
};

}  // namespace

std::optional<mpq_class> exactValue(const QString& text) {
  Parser p{text};
  auto v = p.whole();
  if (!v || !v->num.isConstant() || !v->den.isConstant() || v->den.c[0] == 0) return std::nullopt;
  return mpq_class(v->num.c[0] / v->den.c[0]);
}

std::optional<std::vector<mpq_class>> exactSteps(const QString& text) {
  std::vector<mpq_class> steps;
  Parser p{text};
  p.steps = &steps;
  auto v = p.whole();
  // A bare number is valid here and yields an empty list of steps.
  if (!v || !v->num.isConstant() || !v->den.isConstant()) return std::nullopt;
  return steps;
}

std::optional<mpq_class> exactSolution(const QString& equation) {
  // The ASCII "=" is searched first; the full-width one is used only when there is no ASCII one.
  const auto eq = equation.indexOf(u'=') >= 0 ? equation.indexOf(u'=') : equation.indexOf(u'＝');
  if (eq < 0) return std::nullopt;
  Parser l{equation.left(eq)}, r{equation.mid(eq + 1)};
  auto lv = l.whole(), rv = r.whole();
  if (!lv || !rv) return std::nullopt;
  // num_l · den_r − num_r · den_l = 0, of degree at most 2.
  auto a = mul(lv->num, rv->den), b = mul(rv->num, lv->den);
  if (!a || !b) return std::nullopt;
  const Poly e = add(*a, *b, -1);
  // Refuses an X² term and an equation in which X cancels out. "X/2=3" gives e = ½X − 3, so x = 6.
  if (e.c[2] != 0 || e.c[1] == 0) return std::nullopt;
  mpq_class x = -e.c[0] / e.c[1];
  x.canonicalize();
  return x;
}

// Only the first "/" splits the text, and each side may carry its own leading "-". "1/-6" gives
// −1/6.
std::optional<mpq_class> readExact(const QString& text) {
  const QString t = text.trimmed();
  const auto bar = t.indexOf(u'/');
  auto signedNumber = [](QString s) -> std::optional<mpq_class> {
    bool negative = s.startsWith(u'-');
    if (negative) s.remove(0, 1);
    Parser p{s};
    auto n = p.number();
    if (!n || p.peek() != QChar()) return std::nullopt;
    return negative ? mpq_class(-*n) : *n;
  };
  if (bar < 0) return signedNumber(t);
  auto n = signedNumber(t.left(bar)), d = signedNumber(t.mid(bar + 1));
  if (!n || !d || *d == 0) return std::nullopt;
  mpq_class v = *n / *d;
  v.canonicalize();
  return v;
}

mpq_class roundedTo(const mpq_class& v, int decimals) {
  mpz_class scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  // A decimals value of zero or below leaves scale at 1, which rounds to a whole number.
  const mpq_class scaled = abs(v) * scale;
  // floor(|v|·scale + 1/2), then the sign back.
  mpz_class q = (scaled.get_num() * 2 + scaled.get_den()) / (scaled.get_den() * 2);
  if (v < 0) q = -q;
  mpq_class r(q, scale);
  r.canonicalize();
  return r;
}

}  // namespace kv::test
