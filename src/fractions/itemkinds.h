#pragma once
// Shared pieces of the fraction item generators (items_*.cpp): draws, reduction, evaluation
// helpers and the operand-driven redraw loop.  Not part of the module's interface.
#include "fractions/items.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kv::fracitems {

// draw(K, B): a whole number from B to B + K − 1.
int drawInt(RandomSource& rnd, int K, int B);

// A drawn pair brought to lowest terms (both numbers positive).
void reduce(int& p, int& q);
// The greatest common divisor of two positive whole numbers.
int gcdOf(int p, int q);

// A whole number in plain digits.
QString num(long long v);
// "p/q".
QString frac(long long p, long long q);

// The evaluator's text for an item expression, or nothing when it cannot compute it (a zero
// divisor, an overflow, a layout it does not know): such a draw is never kept.
std::optional<QString> valueOf(QStringView expr);

// Whether a text writes a fraction whose denominator divides its numerator ("3/1", "4/2", "6/3"):
// a whole number dressed as a fraction, which no operand of an item is.  "1/1" counts as one
// unless `oneOverOneKept` (kinds 39 and 40 write their partner 5/5 so).
bool writesWholeFraction(QStringView text, bool oneOverOneKept = false);

// The template with each capital A, B, C, D replaced by the operand text of that name; every
// other character is kept.
QString fill(QStringView pattern, const FractionItemState& st);

// Runs one operand-driven item: each pass calls drawFractionOperands and then `pass()`, which
// builds and stores the item's texts from the operands and says whether the draw is kept.
// False when either redraw loop reached its cap.
template <class Pass>
bool operandItem(FractionItemState& st, RandomSource& rnd, Pass&& pass) {
  bool sourceFailed = false;
  const bool done = redrawUntil([&] {
    if (!drawFractionOperands(st, rnd)) {
      sourceFailed = true;
      return true;
    }
    return pass();
  });
  return done && !sourceFailed;
}

// The generators of each section; k is within the section's range.
bool oralItem(int k, ItemSlots& items, RandomSource& rnd);
bool simplificationItem(int k, ItemSlots& items, RandomSource& rnd);
bool operandDrivenItem(int k, FractionItemState& st, RandomSource& rnd, FractionItemWindow window);
bool reciprocalSumEquation(ItemSlots& items, RandomSource& rnd);  // kind 77

}  // namespace kv::fracitems
