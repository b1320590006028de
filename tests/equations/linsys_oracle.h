// An exact reader of the linear-system window's notation and the rational-function algebra the
// seeded tests use as their oracle: GMP rationals only, nothing shared with the window's engine.
#pragma once

#include <QString>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv::eq::oracle {

// --- an independent evaluator of the window's notation --------------------------------------------

inline mpq_class decimal(const std::string& t) {
  const auto dot = t.find('.');
  if (dot == std::string::npos) return mpq_class(mpz_class(t, 10));
  std::string digits = t.substr(0, dot) + t.substr(dot + 1);
  mpz_class den = 1;
  for (size_t i = dot + 1; i < t.size(); ++i) den *= 10;
  mpq_class q(mpz_class(digits == "-" || digits.empty() ? "0" : digits, 10), den);
  q.canonicalize();
  return q;
}

// A side or a line in the window's notation, worked out at given x and y: × and ÷ before ＋ and
// －, a number before a letter or bracket multiplies it (after "÷" a number and its letter are
// one divisor: a÷bx is a÷(bx)), a bar after a letter or bracket divides,
// a side or bracket may open with a sign, the ASCII "-" is a number's sign.
class Oracle {
public:
  explicit Oracle(const QString& text, std::optional<mpq_class> x = {}, std::optional<mpq_class> y = {})
      : s_(text), x_(x), y_(y) {
    s_.remove(u' ');
  }
  std::optional<mpq_class> run() {
    auto v = sum();
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

private:
  bool at(QChar c) const { return pos_ < s_.size() && s_[pos_] == c; }
  std::optional<mpq_class> sum() {
    std::optional<mpq_class> v;
    if (at(u'＋') || at(u'－')) v = mpq_class(0);
    else v = product();
    while (v && (at(u'＋') || at(u'－'))) {
      const QChar op = s_[pos_++];
      auto w = product();
      if (!w) return std::nullopt;
      if (op == u'＋') *v += *w;
      else *v -= *w;
    }
    return v;
  }
  bool startsAtom() const {
    return pos_ < s_.size() && (s_[pos_].isDigit() || at(u'.') || at(u'x') || at(u'y') || at(u'(') || at(u'['));
  }
  std::optional<mpq_class> product() {
    auto v = atom();
    while (v) {
      if (at(u'×') || at(u'÷')) {
        const QChar op = s_[pos_++];
        auto w = atom();
        // a÷bx: the number and the letter after it are one term, the whole divisor.
        while (w && op == u'÷' && (at(u'x') || at(u'y'))) {
          const auto letter = atom();
          if (!letter) return std::nullopt;
          *w *= *letter;
        }
        if (!w || (op == u'÷' && *w == 0)) return std::nullopt;
        if (op == u'×') *v *= *w;
        else *v /= *w;
      } else if (startsAtom()) {
        auto w = atom();
        if (!w) return std::nullopt;
        *v *= *w;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<mpq_class> atom() {
    std::optional<mpq_class> v;
    if (at(u'(') || at(u'[')) {
      const QChar close = s_[pos_] == u'(' ? u')' : u']';
      ++pos_;
      v = sum();
      if (!v || !at(close)) return std::nullopt;
      ++pos_;
    } else if (at(u'x') || at(u'y')) {
      v = s_[pos_++] == u'x' ? x_ : y_;
    } else {
      v = number();
      if (!v) return std::nullopt;
      if (at(u'/') && pos_ + 1 < s_.size() && (s_[pos_ + 1].isDigit() || s_[pos_ + 1] == u'.')) {
        ++pos_;
        auto d = number();
        if (!d || *d == 0) return std::nullopt;
        *v /= *d;
      }
    }
    // A bar after a letter or a bracket, or before a bracket, divides.
    if (v && at(u'/')) {
      ++pos_;
      auto d = atom();
      if (!d || *d == 0) return std::nullopt;
      *v /= *d;
    }
    return v;
  }
  std::optional<mpq_class> number() {
    std::string t;
    if (at(u'-')) t += s_[pos_++].toLatin1();
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) t += s_[pos_++].toLatin1();
    if (t.empty() || t == "-" || t.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    try {
      return decimal(t);
    } catch (const std::exception&) {
      ADD_FAILURE() << "number " << t;
      return std::nullopt;
    }
  }
  QString s_;
  qsizetype pos_ = 0;
  std::optional<mpq_class> x_, y_;
};

inline std::optional<mpq_class> exact(const QString& text) { return Oracle(text).run(); }

// A polynomial in x, lowest power first, no zero at the top; the generator's own exact record of
// what it types.
using Poly = std::vector<mpq_class>;

inline void trim(Poly& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}
inline int degree(const Poly& p) { return static_cast<int>(p.size()) - 1; }
inline Poly sum(const Poly& a, const Poly& b, int sign = 1) {
  Poly r(std::max(a.size(), b.size()), mpq_class(0));
  for (size_t i = 0; i < a.size(); ++i) r[i] += a[i];
  for (size_t i = 0; i < b.size(); ++i) r[i] += sign * b[i];
  trim(r);
  return r;
}
inline Poly product(const Poly& a, const Poly& b) {
  if (a.empty() || b.empty()) return {};
  Poly r(a.size() + b.size() - 1, mpq_class(0));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  trim(r);
  return r;
}
inline Poly remainder(Poly a, const Poly& b, Poly* q = nullptr) {
  if (q) q->assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, mpq_class(0));
  while (!a.empty() && a.size() >= b.size()) {
    const size_t shift = a.size() - b.size();
    const mpq_class k = a.back() / b.back();
    if (q) (*q)[shift] = k;
    for (size_t i = 0; i < b.size(); ++i) a[i + shift] -= k * b[i];
    trim(a);
  }
  if (q) trim(*q);
  return a;
}
inline Poly gcd(Poly a, Poly b) {
  while (!b.empty()) {
    Poly r = remainder(a, b);
    a = std::move(b);
    b = std::move(r);
  }
  return a;
}
inline mpq_class valueAt(const Poly& p, const mpq_class& x) {
  mpq_class v = 0;
  for (size_t i = p.size(); i-- > 0;) v = v * x + p[i];
  return v;
}

// A rational function of x with every divisor it met (none may be 0 at an answer).
struct Fn {
  Poly num, den{mpq_class(1)};
  std::vector<Poly> divisors;
};
inline Fn constant(const mpq_class& c) { return {c == 0 ? Poly{} : Poly{c}, Poly{mpq_class(1)}, {}}; }
inline Fn xFn() { return {Poly{mpq_class(0), mpq_class(1)}, Poly{mpq_class(1)}, {}}; }
inline std::vector<Poly> both(const Fn& a, const Fn& b) {
  std::vector<Poly> d = a.divisors;
  d.insert(d.end(), b.divisors.begin(), b.divisors.end());
  return d;
}
inline Fn add(const Fn& a, const Fn& b, int sign = 1) {
  return {sum(product(a.num, b.den), product(b.num, a.den), sign), product(a.den, b.den), both(a, b)};
}
inline Fn mul(const Fn& a, const Fn& b) { return {product(a.num, b.num), product(a.den, b.den), both(a, b)}; }
inline Fn div(const Fn& a, const Fn& b) {
  Fn r{product(a.num, b.den), product(a.den, b.num), both(a, b)};
  r.divisors.push_back(b.num);
  return r;
}
inline Fn negated(const Fn& a) { return add(constant(0), a, -1); }

}  // namespace kv::eq::oracle
