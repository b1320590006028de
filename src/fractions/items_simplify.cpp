// Kinds 21 to 40 (简算): expressions that regrouping or the distributive law makes short.
// Kinds 21–31 share a fraction factor whose partners make 1 (or a whole number); kinds 32–37
// add two fractions over one denominator to exactly 1; kinds 38–40 have three products with a
// common factor and six operands, so they also write a three-operand form of the same value
// into slots 101 to 103 for the evaluator.
#include "fractions/itemkinds.h"

namespace kv::fracitems {
namespace {

struct Pair {
  int p = 0;
  int q = 0;
};

// A fraction draw: numerator from (Kp, Bp), then denominator from (Kq, Bq), reduced.
Pair drawFraction(RandomSource& rnd, int Kp, int Bp, int Kq, int Bq) {
  Pair f{drawInt(rnd, Kp, Bp), drawInt(rnd, Kq, Bq)};
  reduce(f.p, f.q);
  return f;
}
Pair draw19(RandomSource& rnd) { return drawFraction(rnd, 19, 1, 19, 1); }

QString fx(const Pair& f) { return frac(f.p, f.q); }

// B = 1, D = 1, B = D, C = D or A = B.
bool fiveTests(const Pair& ab, const Pair& cd) {
  return ab.q == 1 || cd.q == 1 || ab.q == cd.q || cd.p == cd.q || ab.p == ab.q;
}

// One pass of kinds 21 to 37: draws, tests; the item text when the draw is kept.
std::optional<QString> commonFactorPass(int k, RandomSource& rnd) {
  const QChar plus = signchar::kWidePlus, minus = signchar::kWideMinus, times = signchar::kTimes,
              divide = signchar::kDivide;
  if (k == 23 || k == 24) {
    // The numerator stays below the denominator, so the reduced fraction is never whole.
    const Pair ab = drawFraction(rnd, 9, 1, 19, 11);
    const int n = k == 23 ? ab.q - 1 : ab.q + 1;
    return num(n) + times + fx(ab) + (k == 23 ? plus : minus) + fx(ab);
  }
  if (k == 28 || k == 30) {
    const Pair ab = draw19(rnd);
    if (ab.q == 1 || ab.p == ab.q) return std::nullopt;
    if (k == 28 ? ab.p >= ab.q : ab.p <= ab.q) return std::nullopt;
    const QString square = frac(ab.p * ab.p, ab.q * ab.q);
    const int e = k == 28 ? ab.q - ab.p : ab.p - ab.q;
    return square + (k == 28 ? plus : minus) + frac(e, ab.q) + times + fx(ab);
  }
  const bool thirtyThree = k == 33 || k == 34;
  const Pair ab = thirtyThree ? drawFraction(rnd, 19, 11, 9, 1) : draw19(rnd);
  const Pair cd = draw19(rnd);
  const int a = ab.p, b = ab.q, c = cd.p, d = cd.q;
  if (k == 26) {
    if (b == 1 || d == 1 || b == d || c <= d || a == b) return std::nullopt;
  } else {
    if (fiveTests(ab, cd)) return std::nullopt;
    // Kind 27 makes C/D whole with a partner E/D of the same denominator: D − C below one,
    // 2·D − C between one and two; past two that partner would be negative, which pupils of this
    // age have not met, so such a draw is drawn again.
    if (k == 27 && (a == 1 || c > 2 * d)) return std::nullopt;
    if (k == 37 ? a <= b : (k != 27 && c >= d)) return std::nullopt;
  }
  switch (k) {
    case 21: return frac(a, d) + times + frac(c, b) + plus + frac(d - c, d) + times + fx(ab);
    case 22: return num(static_cast<long long>(b) * d / gcdOf(b, d)) + times + u'(' + fx(ab) + plus + fx(cd) + u')';
    case 25: return fx(ab) + times + fx(cd) + plus + frac(d - c, d) + times + fx(ab);
    case 26: return fx(ab) + times + fx(cd) + minus + frac(c - d, d) + times + fx(ab);
    case 27: {
      const int e = c < d ? d - c : 2 * d - c;
      return fx(ab) + times + fx(cd) + plus + frac(e, d) + divide + frac(b, a);
    }
    case 29: return frac(a * c, b * d) + plus + frac(d - c, d) + times + fx(ab);
    case 31: return frac(a * (d + c), b * d) + minus + fx(cd) + times + fx(ab);
    case 32: return fx(ab) + plus + fx(cd) + plus + frac(d - c, d);
    case 33: return fx(ab) + minus + fx(cd) + minus + frac(d - c, d);
    case 34: return fx(ab) + minus + u'(' + fx(cd) + plus + frac(a - b, b) + u')';
    case 35: return fx(cd) + divide + fx(ab) + plus + frac(d - c, d) + divide + fx(ab);
    case 36: return fx(cd) + divide + fx(ab) + plus + frac(d - c, d) + times + frac(b, a);
    case 37: return fx(ab) + plus + u'(' + fx(cd) + minus + frac(a - b, b) + u')';
  }
  return std::nullopt;
}

struct ThreeProducts {
  QString shown;      // slot k: six operands
  QString evaluable;  // slot 100 + (k − 37): V op G/H×A/B
};

// One pass of kinds 38 to 40.
std::optional<ThreeProducts> threeProductsPass(int k, RandomSource& rnd) {
  const QChar plus = signchar::kWidePlus, minus = signchar::kWideMinus, times = signchar::kTimes;
  const Pair ab = draw19(rnd);
  const int a = ab.p, b = ab.q;
  Pair cd;
  if (k == 38) {
    const int d0 = drawInt(rnd, 19, 8);
    cd = Pair{d0 - 5, d0};
  } else if (k == 39) {
    const int d0 = drawInt(rnd, 19, 1);
    const int n = drawInt(rnd, 19, 8);
    cd = Pair{d0 + n, d0};
  } else {
    const int d0 = drawInt(rnd, 19, 1);
    const int c0 = drawInt(rnd, 19, 1);
    cd = Pair{c0, d0};
  }
  reduce(cd.p, cd.q);
  const int c = cd.p, d = cd.q;
  const QString ax = fx(ab);

  QString firstTwo, last;
  QChar lastOp;
  if (k == 38) {
    const int e0 = d - c - 1;
    if (b == 1 || b == d || a == b || e0 == 0) return std::nullopt;
    Pair ef{e0, d};
    reduce(ef.p, ef.q);
    firstTwo = ax + times + fx(cd) + plus + frac(1, d) + times + ax;
    lastOp = plus;
    last = fx(ef) + times + ax;
  } else {
    const int g0 = k == 39 ? c - d - 5 : c + 5 - d;
    if (g0 <= 0 || b == 1 || d == 1 || b == d || a == b) return std::nullopt;
    if (k == 40 && c == d - 1) return std::nullopt;
    Pair ef{5, d}, gh{g0, d};
    reduce(ef.p, ef.q);
    reduce(gh.p, gh.q);
    firstTwo = ax + times + fx(cd) + (k == 39 ? minus : plus) + fx(ef) + times + ax;
    lastOp = minus;
    last = fx(gh) + times + ax;
  }
  const auto v = valueOf(firstTwo);
  if (!v) return std::nullopt;
  return ThreeProducts{firstTwo + lastOp + last, *v + lastOp + last};
}

}  // namespace

bool simplificationItem(int k, ItemSlots& items, RandomSource& rnd) {
  rnd.reseed();
  const auto slot = static_cast<size_t>(k);
  if (k <= 37) {
    QString text;
    const bool done = redrawUntil([&] {
      const auto t = commonFactorPass(k, rnd);
      if (!t || writesWholeFraction(*t)) return false;
      text = *t;
      return valueOf(text).has_value();
    });
    items.expr[slot] = text;
    return done;
  }
  ThreeProducts item;
  const bool done = redrawUntil([&] {
    const auto t = threeProductsPass(k, rnd);
    // Kinds 39 and 40 keep the partner 5/5 as "1/1"; no other whole number is written as a fraction.
    if (!t || writesWholeFraction(t->shown, k == 39 || k == 40)) return false;
    item = *t;
    return valueOf(item.evaluable).has_value();
  });
  items.expr[slot] = item.shown;
  items.expr[evaluableSlot(k)] = item.evaluable;
  return done;
}

}  // namespace kv::fracitems
