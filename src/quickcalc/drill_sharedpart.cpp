// Drill items 36 to 53: two factors sharing a part, the other parts adding up to whole tens or
// to 100.
#include "quickcalc/generators.h"

#include "core/signs.h"

namespace kv::qc {
namespace {

const QString kZero = QStringLiteral("0");

// Shared leading digit, the short tail written with a zero: items 38, 40, ..., 50 (sum 30..90).
ItemTexts sharedLead(int sum, Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, sum - 9);
  const Dec e = scaledIn(d.whole, sum - b, 1);
  return product(cat({num(a), num(b), kSpacedTimes, num(a), kZero, e.text()}));
}

// Shared units digit: items 37, 39, ..., 51 (sum 20..90).
ItemTexts sharedUnits(int sum, Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, sum - 9);
  const Dec e = scaledIn(d.whole, sum - b, 1);
  return product(cat({num(b), num(a), kSpacedTimes, e.text0(), num(a)}));
}

ItemTexts item36(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(19, 1);
  const QString e = scaledIn(d.whole, 20 - b, 1).text();
  if (b < 10) return product(cat({num(a), kZero, num(b), kSpacedTimes, num(a), e}));
  if (b > 10) return product(cat({num(a), num(b), kSpacedTimes, num(a), kZero, e}));
  return product(cat({num(a), num(b), kSpacedTimes, num(a), e}));
}

ItemTexts item52(Draws& d) {
  const long long a = d(9, 1);
  const Dec b = d.scaled(89, 11, 1);
  const Dec e = (d.whole ? Dec(100) : Dec(10)) - b;
  const Dec hundreds = Dec(100 * a);
  return product(cat({(hundreds + b).text(), kSpacedTimes, (hundreds + e).text()}));
}

ItemTexts item53(Draws& d) {
  const QString a = d.scaled(9, 1, 1).text();
  const long long b = d(89, 11);
  return product(cat({num(b), a, kSpacedTimes, num(100 - b), a}));
}

}  // namespace

ItemTexts drillSharedPart(int k, Draws& d) {
  if (k == 36) return item36(d);
  if (k == 52) return item52(d);
  if (k == 53) return item53(d);
  if (k >= 38 && k <= 50 && k % 2 == 0) return sharedLead(30 + 10 * (k - 38) / 2, d);
  if (k >= 37 && k <= 51 && k % 2 == 1) return sharedUnits(20 + 10 * (k - 37) / 2, d);
  return {};
}

}  // namespace kv::qc
