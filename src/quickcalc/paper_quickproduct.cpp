// Paper items 41 to 60: quick multiplications of the paper window.  No section of the paper
// calls them (section 三 composes its own items), but they are kept as item kinds of the window.
// Unlike the drill sheet, their tenths are written without a "0" before the point (357 ×.57).
#include "quickcalc/generators.h"

#include "core/signs.h"

namespace kv::qc {
namespace {


// Odd items 41..51: B A ×C A, B + C = sum.
ItemTexts sameLast(int sum, Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, sum - 9);
  const QString c = scaledIn(d.whole, sum - b, 1).text();
  return product(cat({num(b), num(a), kSpacedTimes, c, num(a)}));
}

// Even items 42..50: A B ×A 0 C, tails adding up to sum.
ItemTexts sameFirst(int sum, Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, sum - 9);
  const QString c = scaledIn(d.whole, sum - b, 1).text();
  return product(cat({num(a), num(b), kSpacedTimes, num(a), QStringLiteral("0"), c}));
}

ItemTexts item52(Draws& d) {
  const long long a = d(9, 1);
  const Dec b = d.scaled(89, 11, 1);
  const Dec c = (d.whole ? Dec(100) : Dec(10)) - b;
  const Dec h(100 * a);
  return product(cat({(h + b).text(), kSpacedTimes, (h + c).text()}));
}

ItemTexts item53(Draws& d) {
  const QString a = d.scaled(9, 1, 1).text();
  const long long b = d(89, 11);
  return product(cat({num(b), a, kSpacedTimes, num(100 - b), a}));
}

ItemTexts item56(Draws& d, bool above) {
  const QString b = d.scaled(9, 71, 1).text();
  const long long a = d(9, 1);
  return product(cat({b, kSpacedTimes, above ? QStringLiteral("10") + num(a) : num(100 - a)}));
}

ItemTexts nearHundreds(Draws& d, int signP, int signQ) {
  const long long a = d(9, 1);
  const Dec b = d.scaled(9, 11, 1);
  const Dec c = d.scaled(9, 11, 1);
  const Dec h(100 * a);
  return product(cat({(signP > 0 ? h + b : h - b).text(), kSpacedTimes, (signQ > 0 ? h + c : h - c).text()}));
}

}  // namespace

ItemTexts paperQuickProduct(int k, Draws& d) {
  if (k >= 41 && k <= 51 && k % 2 == 1) return sameLast(40 + 10 * (k - 41) / 2, d);
  if (k >= 42 && k <= 50 && k % 2 == 0) return sameFirst(50 + 10 * (k - 42) / 2, d);
  switch (k) {
    case 52: return item52(d);
    case 53: return item53(d);
    case 54: return sameHeadTailsToTen(d);
    case 55: return sameEndsMiddlesToTen(d);
    case 56: return item56(d, true);
    case 57: return item56(d, false);
    case 58: return nearHundreds(d, +1, +1);
    case 59: return nearHundreds(d, -1, -1);
    case 60: return nearHundreds(d, +1, -1);
    default: return {};
  }
}

}  // namespace kv::qc
