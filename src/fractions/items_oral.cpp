// Kinds 1 to 20 (口算): one operation on two small operands, at least one a fraction.  Four
// blocks of five by operation; the place in the block decides the shape of the operands.
#include "fractions/itemkinds.h"

#include <array>

namespace kv::fracitems {
namespace {

enum class Shape {
  UnlikeFractions,    // A/B op C/D, both reduced, neither whole
  WholeThenFraction,  // N op A/B
  FractionThenWhole,  // A/B op N
  LikeDenominators,   // A/D op C/D, as drawn
  LikeNumerators,     // A/B op A/C, as drawn
};

constexpr std::array<QChar, 4> kOps{signchar::kWidePlus, signchar::kWideMinus, signchar::kTimes, signchar::kDivide};

bool drawAndBuild(int k, RandomSource& rnd, QString& text) {
  const QChar op = kOps[static_cast<size_t>((k - 1) / 5)];
  const bool subtract = op == signchar::kWideMinus;
  const auto shape = static_cast<Shape>((k - 1) % 5);
  switch (shape) {
    case Shape::UnlikeFractions: {
      int c = drawInt(rnd, 9, 1), d = drawInt(rnd, 9, 1), a = drawInt(rnd, 9, 1), b = drawInt(rnd, 9, 1);
      reduce(c, d);
      reduce(a, b);
      // A whole-number fraction is refused; adding and subtracting also want unlike denominators.
      if (b == 1 || d == 1) return false;
      if ((op == signchar::kWidePlus || subtract) && b == d) return false;
      // A difference puts the larger fraction first, so it is never negative.
      if (subtract && c * b > d * a)
        text = frac(c, d) + op + frac(a, b);
      else
        text = frac(a, b) + op + frac(c, d);
      return true;
    }
    case Shape::WholeThenFraction:
    case Shape::FractionThenWhole: {
      // The subtraction kinds draw the denominator from 1 and keep the difference positive; the
      // others draw it from 2 and keep every draw, a whole-number fraction written over 1.
      const int n = drawInt(rnd, 9, 1), a0 = drawInt(rnd, 9, 1), b0 = drawInt(rnd, 9, subtract ? 1 : 2);
      int a = a0, b = b0;
      reduce(a, b);
      if (subtract) {
        if (b == 1) return false;
        if (shape == Shape::WholeThenFraction && n * b < a) return false;
        if (shape == Shape::FractionThenWhole && n * b > a) return false;
      }
      text = shape == Shape::WholeThenFraction ? num(n) + op + frac(a, b) : frac(a, b) + op + num(n);
      return true;
    }
    case Shape::LikeDenominators: {
      const int d = drawInt(rnd, 9, 2), a = drawInt(rnd, 9, 1), c = drawInt(rnd, 9, 1);
      if (a == d || c == d) return false;
      if (subtract && c > a) return false;
      text = frac(a, d) + op + frac(c, d);
      return true;
    }
    case Shape::LikeNumerators: {
      const int a = drawInt(rnd, 9, 1), b = drawInt(rnd, 9, 2), c = drawInt(rnd, 9, 2);
      if (b == a || c == a) return false;
      if (subtract && b >= c) return false;
      text = frac(a, b) + op + frac(a, c);
      return true;
    }
  }
  return false;
}

}  // namespace

bool oralItem(int k, ItemSlots& items, RandomSource& rnd) {
  rnd.reseed();
  QString text;
  // No operand is a whole number written as a fraction ("6×1/1", "4/2×4/3"), and no answer is 0
  // ("6/4－6/4"): such a draw is made again.
  const bool done = redrawUntil([&] {
    if (!drawAndBuild(k, rnd, text) || writesWholeFraction(text)) return false;
    const auto v = valueOf(text);
    return v && *v != u"0";
  });
  items.expr[static_cast<size_t>(k)] = text;
  return done;
}

}  // namespace kv::fracitems
