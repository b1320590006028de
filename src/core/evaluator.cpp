#include "core/evaluator.h"

#include "core/numbers.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kv {
namespace {

struct Num {
  double d = 0;
  bool whole = false;
  long long i = 0;
  bool overflow = false;  // a whole number beyond 64 bits went on as a double
};

Num fromDouble(double d, bool overflow = false) { return Num{d, false, 0, overflow}; }
Num fromInt(long long i) { return Num{static_cast<double>(i), true, i, false}; }

struct Failure {
  QString why;
};

class Parser {
public:
  explicit Parser(const QString& s) : s_(s) {}

  Num parseAll() {
    Num v = expr();
    skip();
    if (pos_ != s_.size()) throw Failure{QStringLiteral("语法错误")};
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
  }
  bool take(char16_t c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  Num expr() {
    Num v = term();
    for (;;) {
      if (take(u'+')) v = add(v, term(), +1);
      else if (take(u'-')) v = add(v, term(), -1);
      else return v;
    }
  }

  Num term() {
    Num v = unary();
    for (;;) {
      if (take(u'*')) {
        v = mul(v, unary());
      } else if (take(u'/')) {
        Num r = unary();
        if (r.d == 0.0) throw Failure{QStringLiteral("除数为零")};
        v = finite(fromDouble(v.d / r.d, v.overflow || r.overflow));
      } else {
        return v;
      }
    }
  }

  // A run of signs is read in a loop, not by recursion: a typed "------…1" must not exhaust the stack.
  Num unary() {
    bool negate = false;
    for (;;) {
      if (take(u'-')) negate = !negate;
      else if (!take(u'+')) break;
    }
    Num v = primary();
    if (!negate) return v;
    if (v.whole && v.i != LLONG_MIN) return fromInt(-v.i);
    return fromDouble(-v.d, v.overflow || v.whole);
  }

  Num primary() {
    skip();
    if (take(u'(')) {
      if (++depth_ > 200) throw Failure{QStringLiteral("括号太深")};
      Num v = expr();
      if (!take(u')')) throw Failure{QStringLiteral("缺少右括号")};
      --depth_;
      return v;
    }
    const qsizetype end = decimalRunEnd(s_, pos_);
    const QString num = s_.mid(pos_, end - pos_);
    pos_ = end;
    if (num.isEmpty() || num == u'.') throw Failure{QStringLiteral("语法错误")};
    if (!num.contains(u'.')) {
      bool fits = false;
      const long long i = num.toLongLong(&fits);
      if (fits) return fromInt(i);
      return finite(fromDouble(readBack(num), true));
    }
    return finite(fromDouble(readBack(num)));
  }

  // A number or a step beyond the double range is an overflow at once: carried on, it could turn
  // into a plausible-looking 0 (1 divided by it) instead of a failure.
  static Num finite(Num v) {
    if (!std::isfinite(v.d)) throw Failure{QStringLiteral("溢出")};
    return v;
  }
  static Num add(Num a, Num b, int sign) {
    if (a.whole && b.whole) {
      long long r;
      bool over = sign > 0 ? __builtin_add_overflow(a.i, b.i, &r) : __builtin_sub_overflow(a.i, b.i, &r);
      if (!over) return fromInt(r);
    }
    return finite(fromDouble(sign > 0 ? a.d + b.d : a.d - b.d, a.overflow || b.overflow || (a.whole && b.whole)));
  }
  static Num mul(Num a, Num b) {
    if (a.whole && b.whole) {
      long long r;
      if (!__builtin_mul_overflow(a.i, b.i, &r)) return fromInt(r);
    }
    return finite(fromDouble(a.d * b.d, a.overflow || b.overflow || (a.whole && b.whole)));
  }

  const QString& s_;
  qsizetype pos_ = 0;
  int depth_ = 0;
};

}  // namespace

QString EvalResult::text() const {
  if (kind != Kind::Value) return {};
  return whole ? intText(wholeValue) : doubleText(value);
}

EvalResult evaluate(const QString& expression) {
  const QString s = expression.trimmed();
  EvalResult r;
  if (s.isEmpty()) return r;
  try {
    Parser p(s);
    Num v = p.parseAll();
    if (!std::isfinite(v.d)) throw Failure{QStringLiteral("溢出")};
    r.kind = EvalResult::Kind::Value;
    r.value = v.d;
    r.whole = v.whole;
    r.wholeValue = v.i;
    r.wholeOverflow = v.overflow;
  } catch (const Failure& f) {
    r.kind = EvalResult::Kind::Error;
    r.error = f.why;
  }
  return r;
}

}  // namespace kv
