// The solver's degree rule, and the check that an answer makes both sides of the typed equation
// agree.  Both read the equation with exact arithmetic of their own, apart from the text steps of
// the working, so that a fault in a step can never pass as an answer.
#include "equations/linsysinternal.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kv::eq::ls {

namespace {

// A polynomial in x, lowest power first, without zero coefficients at the top (0 is empty).
using Poly = std::vector<Rational>;

void trim(Poly& p) {
  while (!p.empty() && p.back().isZero()) p.pop_back();
}
int degree(const Poly& p) { return static_cast<int>(p.size()) - 1; }

Poly operator+(const Poly& a, const Poly& b) {
  Poly r(std::max(a.size(), b.size()));
  for (size_t i = 0; i < r.size(); ++i) r[i] = (i < a.size() ? a[i] : Rational(0)) + (i < b.size() ? b[i] : Rational(0));
  trim(r);
  return r;
}
Poly operator*(const Poly& a, const Poly& b) {
  if (a.empty() || b.empty()) return {};
  Poly r(a.size() + b.size() - 1);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) r[i + j] = r[i + j] + a[i] * b[j];
  trim(r);
  return r;
}
Poly scaled(Poly p, const Rational& k) {
  for (Rational& c : p) c = c * k;
  trim(p);
  return p;
}
// The remainder of a divided by b (b not 0); the quotient when `quotient` is given.
Poly remainder(Poly a, const Poly& b, Poly* quotient = nullptr) {
  if (quotient) quotient->assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, Rational(0));
  while (!a.empty() && a.size() >= b.size()) {
    const size_t shift = a.size() - b.size();
    const Rational k = a.back() / b.back();
    if (quotient) (*quotient)[shift] = k;
    for (size_t i = 0; i < b.size(); ++i) a[i + shift] = a[i + shift] - k * b[i];
    a.pop_back();
    trim(a);
  }
  if (quotient) trim(*quotient);
  return a;
}
Poly gcd(Poly a, Poly b) {
  while (!b.empty()) {
    Poly r = remainder(a, b);
    a = std::move(b);
    b = std::move(r);
  }
  return a;
}

// A fraction of two polynomials; the denominator's top coefficient is 1.
struct Fn {
  Poly num, den{Rational(1)};
};
Fn normalised(Fn f) {
  const Rational top = f.den.back();
  if (!(top == Rational(1))) {
    f.num = scaled(f.num, Rational(1) / top);
    f.den = scaled(f.den, Rational(1) / top);
  }
  return f;
}

// The arithmetic that the reader works in: polynomial fractions in one unknown t, each letter
// standing for a polynomial in t (x alone: x is t and y cannot be read), or exact values at given
// x and y.
struct FnArithmetic {
  using Value = Fn;
  Poly xAs{Rational(0), Rational(1)};
  std::optional<Poly> yAs;
  static Fn constant(const Rational& c) { return {c.isZero() ? Poly{} : Poly{c}}; }
  Fn letter(QChar c) const {
    if (c == u'x') return {xAs};
    if (!yAs) throw Fault{Fault::Invalid};
    return {*yAs};
  }
  static Fn add(const Fn& a, const Fn& b) {
    if (a.den == b.den) return {a.num + b.num, a.den};
    return normalised({a.num * b.den + b.num * a.den, a.den * b.den});
  }
  static Fn negate(Fn a) {
    a.num = scaled(a.num, Rational(-1));
    return a;
  }
  static Fn multiply(const Fn& a, const Fn& b) { return normalised({a.num * b.num, a.den * b.den}); }
  static Fn divide(const Fn& a, const Fn& b) {
    if (b.num.empty()) throw Fault{Fault::DivideByZero};
    return normalised({a.num * b.den, a.den * b.num});
  }
};

struct ValueArithmetic {
  using Value = Rational;
  Rational x, y;
  static Rational constant(const Rational& c) { return c; }
  Rational letter(QChar c) const { return c == u'x' ? x : y; }
  static Rational add(const Rational& a, const Rational& b) { return a + b; }
  static Rational negate(const Rational& a) { return -a; }
  static Rational multiply(const Rational& a, const Rational& b) { return a * b; }
  static Rational divide(const Rational& a, const Rational& b) { return a / b; }
};

// One side of an equation in the window's notation, as a pupil means it: × and ÷ before ＋ and
// －, a number written before a letter or a bracket multiplies it, a bar right after a letter
// divides by the number that follows, a side or a bracket may open with a sign.
template <class Arithmetic>
class Reader {
public:
  using Value = typename Arithmetic::Value;
  Reader(const QString& text, const Arithmetic& a) : s_(text), a_(a) {}

  Value whole() {
    Value v = sum();
    skipBlanks();
    if (pos_ != s_.size()) throw Fault{Fault::Invalid};
    return v;
  }

private:
  QChar peek() {
    skipBlanks();
    return pos_ < s_.size() ? s_[pos_] : QChar();
  }
  void skipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  Value sum() {
    Value v = isSign(peek()) ? a_.constant(Rational(0)) : product();
    while (isSign(peek())) {
      const bool minus = s_[pos_++] == kWideMinus;
      const Value w = product();
      v = a_.add(v, minus ? a_.negate(w) : w);
    }
    return v;
  }
  static bool startsFactor(QChar c) {
    return isDigit(c) || c == u'.' || c == u'-' || c == u'x' || c == u'y' || c == u'(' || c == u'[';
  }
  Value product() {
    Value v = factor();
    for (;;) {
      const QChar c = peek();
      if (c == kTimes || c == kDivide) {
        ++pos_;
        Value w = factor();
        // a÷bx: a number written before a letter makes one term with it, the whole divisor.
        if (c == kDivide)
          while (peek() == u'x' || peek() == u'y') w = a_.multiply(w, factor());
        v = c == kTimes ? a_.multiply(v, w) : a_.divide(v, w);
      } else if (startsFactor(c) && c != u'-') {
        v = a_.multiply(v, factor());
      } else {
        return v;
      }
    }
  }
  Value factor() {
    const QChar c = peek();
    if (c == u'(' || c == u'[') {
      ++pos_;
      const Value v = sum();
      if (peek() != (c == u'(' ? u')' : u']')) throw Fault{Fault::Invalid};
      ++pos_;
      return v;
    }
    if (c == u'x' || c == u'y') {
      ++pos_;
      const Value v = a_.letter(c);
      if (peek() != u'/') return v;
      ++pos_;
      return a_.divide(v, a_.constant(number()));
    }
    return a_.constant(number());
  }
  Rational number() {
    const qsizetype from = pos_;
    if (pos_ < s_.size() && s_[pos_] == u'-') ++pos_;
    while (pos_ < s_.size() && (isDigit(s_[pos_]) || s_[pos_] == u'.' || s_[pos_] == u'/')) ++pos_;
    return operand(s_.mid(from, pos_ - from));
  }

  QString s_;
  qsizetype pos_ = 0;
  const Arithmetic& a_;
};

template <class Arithmetic>
std::pair<typename Arithmetic::Value, typename Arithmetic::Value> bothSides(const QString& equation,
                                                                             const Arithmetic& a) {
  if (equation.count(u'=') != 1) throw Fault{Fault::Invalid};
  const Sides sides = splitSides(equation);
  try {
    return {Reader<Arithmetic>(sides.left, a).whole(), Reader<Arithmetic>(sides.right, a).whole()};
  } catch (const EngineError& e) {
    throw faultOf(e);
  }
}

// Whether a term outside brackets holds x twice (x×x, x÷x, 2x×3x).
bool xTwiceInATerm(const QString& equation) {
  int depth = 0, xs = 0;
  for (const QChar c : equation) {
    if (c == u'(' || c == u'[') ++depth;
    else if (c == u')' || c == u']') --depth;
    else if (depth == 0 && (isSign(c) || c == u'=')) xs = 0;
    else if (depth == 0 && c == u'x' && ++xs > 1) return true;
  }
  return false;
}


// The degree of L − R in t once both sides are brought to one fraction, every divisor that holds
// the unknown cleared and a factor that divides out of the fraction (x－1 from (2x－2)÷(x－1))
// taken away.
int reducedDegree(const QString& equation, const FnArithmetic& a) {
  const auto [left, right] = bothSides(equation, a);
  const Fn f = FnArithmetic::add(left, FnArithmetic::negate(right));
  Poly num = f.num;
  if (degree(num) >= 1 && degree(f.den) >= 1) {
    Poly reduced;
    remainder(num, gcd(num, f.den), &reduced);
    num = reduced;
  }
  return degree(num);
}

template <class Run>
Degree judged(Run run) {
  try {
    return run();
  } catch (const EngineError& e) {
    if (faultOf(e).kind == Fault::Overflow) throw Fault{Fault::Overflow};
    return faultOf(e).kind == Fault::DivideByZero ? Degree::ZeroDivisor : Degree::Unreadable;
  } catch (const Fault& f) {
    if (f.kind == Fault::Overflow) throw;
    return f.kind == Fault::DivideByZero ? Degree::ZeroDivisor : Degree::Unreadable;
  }
}

}  // namespace

// The rule: an equation is of first degree in x unless
//  - a term outside brackets holds x twice (x×x, x÷x), which the working cannot collect even
//    where such terms cancel, or
//  - once both sides are brought to one fraction and every divisor that holds x is cleared, the
//    two sides differ by a polynomial of degree 2 or more in x (6÷x＋x=5 is x²－5x＋6=0, and
//    6÷x=x÷2 is 12=x²); a factor that divides out of the fraction is no degree of the equation.
// A divisor that is 0 whatever x is (x÷0, x÷(2－2)) gives ZeroDivisor, a text the rule cannot
// read Unreadable; a coefficient beyond the exact range raises Overflow.
Degree degreeInX(const QString& equation) {
  if (xTwiceInATerm(equation)) return Degree::Higher;
  return judged([&] { return reducedDegree(equation, FnArithmetic{}) >= 2 ? Degree::Higher : Degree::First; });
}

// The degree in one unknown of an equation in x and y, the other unknown held at values no typed
// equation singles out; several such values, so that none can hide a degree by chance.  A value
// that runs out of the exact range gives no judgement; a number typed beyond it is found by
// numberFault before.
int degreeIn(const QString& equation, QChar unknown, Degree& judgement) {
  const Poly t{Rational(0), Rational(1)};
  int most = -1, zeroDivisors = 0, runs = 0;
  judgement = Degree::First;
  for (const Rational& other : {Rational(1009, 2027), Rational(-3001, 4093), Rational(3)}) {
    const FnArithmetic a = unknown == u'y' ? FnArithmetic{Poly{other}, t} : FnArithmetic{t, Poly{other}};
    int d = -1;
    Degree j = Degree::First;
    try {
      j = judged([&] {
        d = reducedDegree(equation, a);
        return Degree::First;
      });
    } catch (const Fault&) {
      continue;  // the value chosen for the other unknown ran out of range: no judgement
    }
    if (j == Degree::Unreadable) {
      judgement = j;
      return -1;
    }
    ++runs;
    if (j == Degree::ZeroDivisor) ++zeroDivisors;
    else most = std::max(most, d);
  }
  if (runs > 0 && zeroDivisors == runs) judgement = Degree::ZeroDivisor;
  else if (most >= 2) judgement = Degree::Higher;
  return most;
}

bool sidesAgree(const QString& equation, const Rational& x, const Rational& y) {
  const ValueArithmetic at{x, y};
  const auto [left, right] = bothSides(equation, at);
  return left == right;
}

Check checkSolution(const QString& equation, const QString& x, const QString& y) {
  const std::optional<Rational> xv = numberOf(x), yv = numberOf(y);
  if (!xv || !yv) return Check::Fails;
  try {
    return sidesAgree(explicitEquationProducts(trimmedLeft(equation)), *xv, *yv) ? Check::Holds : Check::Fails;
  } catch (const Fault& f) {
    return f.kind == Fault::DivideByZero ? Check::DividesByZero : Check::Fails;
  }
}

}  // namespace kv::eq::ls
