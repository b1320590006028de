/*
 * Evaluates an arithmetic text in doubles, keeping whole numbers exact in 64-bit integers while
 * every step fits. The shared grammar parser calls DoubleArith for each number and operator. Any
 * fault throws Failure, which evaluate catches and turns into an error result carrying its Chinese
 * message. A whole step that leaves 64 bits goes on as a double, and its overflow flag passes to
 * every later step that uses it.
 */
#include "core/evaluator.h"

#include "core/arithgrammar.h"
#include "core/numbers.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kv {
namespace {

// d always holds the value; i counts only while whole is true.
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

// Doubles, with whole numbers kept exact in 64 bits as long as they fit.
struct DoubleArith {
  using Value = Num;
  [[noreturn]] void fail(GrammarFault f) {
    switch (f) {
      case GrammarFault::TooDeep: throw Failure{QStringLiteral("括号太深")};
      case GrammarFault::MissingClose: throw Failure{QStringLiteral("缺少右括号")};
      case GrammarFault::Syntax: break;
    }
    throw Failure{QStringLiteral("语法错误")};
  }
  Num number(const QString& run) {
    if (run.isEmpty() || run == u'.') fail(GrammarFault::Syntax);
    // A run without a point that toLongLong reads stays exact; "9223372036854775808" does not fit
    // and becomes a double with overflow set.
    if (!run.contains(u'.')) {
      bool fits = false;
      const long long i = run.toLongLong(&fits);
      if (fits) return fromInt(i);
      return finite(fromDouble(readBack(run), true));
    }
    return finite(fromDouble(readBack(run)));
  }
  Num add(const Num& a, const Num& b) { return sum(a, b, +1); }
  Num sub(const Num& a, const Num& b) { return sum(a, b, -1); }
  Num mul(const Num& a, const Num& b) {
    if (a.whole && b.whole) {
      long long r;
      if (!__builtin_mul_overflow(a.i, b.i, &r)) return fromInt(r);
    }
    // Two whole factors whose product overflows, such as 4611686018427387904 × 4, are marked as
    // overflow.
    return finite(fromDouble(a.d * b.d, a.overflow || b.overflow || (a.whole && b.whole)));
  }
  Num div(const Num& a, const Num& b) {
    // A quotient is never whole, so 6/3 gives the double 2. A divisor that comes out 0, such as
    // (0.5-0.5), fails.
    if (b.d == 0.0) throw Failure{QStringLiteral("除数为零")};
    return finite(fromDouble(a.d / b.d, a.overflow || b.overflow));
  }
  Num negate(const Num& v) {
    // LLONG_MIN has no positive 64-bit negation, so it goes on as a double marked overflow.
    if (v.whole && v.i != LLONG_MIN) return fromInt(-v.i);
    return fromDouble(-v.d, v.overflow || v.whole);
  }

  // A number or a step beyond the double range is an overflow at once: carried on, it could turn
  // into a plausible-looking 0 (1 divided by it) instead of a failure.
  static Num finite(Num v) {
    if (!std::isfinite(v.d)) throw Failure{QStringLiteral("溢出")};
    return v;
  }
  static Num sum(const Num& a, const Num& b, int sign) {
    if (a.whole && b.whole) {
      long long r;
      bool over = sign > 0 ? __builtin_add_overflow(a.i, b.i, &r) : __builtin_sub_overflow(a.i, b.i, &r);
      if (!over) return fromInt(r);
    }
    return finite(fromDouble(sign > 0 ? a.d + b.d : a.d - b.d, a.overflow || b.overflow || (a.whole && b.whole)));
  }
};

}  // namespace

QString EvalResult::text() const {
  // Empty and error results give an empty text.
  if (kind != Kind::Value) return {};
  return whole ? intText(wholeValue) : doubleText(value);
}

EvalResult evaluate(const QString& expression) {
  const QString s = expression.trimmed();
  EvalResult r;
  if (s.isEmpty()) return r;
  try {
    DoubleArith arith;
    Num v = ArithmeticParser<DoubleArith>(s, arith).all();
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
