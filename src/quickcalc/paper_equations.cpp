// Paper items 61 to 80 (section 四): linear equations in X built backwards from their solution.
// The evaluable text is the value of X.
#include "quickcalc/generators.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace kv::qc {
namespace {

QString L(const char16_t* s) { return QString::fromUtf16(s); }

// An operand: 11..19, or 1.1..1.9 in decimal mode.
Dec operand(Draws& d) { return d.scaled(9, 11, 1); }

// A value of decimal mode rounded to two decimals (whole values are never rounded).
Dec r2(const Draws& d, Dec v) { return d.whole ? v : v.rounded(2); }
// Rounded, and written with a "0" before a leading point.
QString r0(const Draws& d, Dec v) { return d.whole ? v.text() : v.rounded(2).text0(); }

ItemTexts item61(Draws& d) {
  const Dec a = d.whole ? operand(d) : d.scaled(9, 81, 1);
  const Dec b = d.whole ? operand(d) : d.scaled(9, 81, 1);
  const QString c = r2(d, a + b).text();
  return {cat({b.text(), L(u"＋"), L(u"X="), c}), cat({c, L(u" -"), b.text()})};
}

// Items 67 to 69: P, Q, M; R = Q*M and S = P*M + R*M.  S is kept exact (a rounded S would give
// an X that the pupil cannot find exactly); R has at most two decimals already.
struct PQM {
  Dec p, q, m;
};
PQM drawPQM(Draws& d) {
  const Dec p = operand(d);
  const Dec q = operand(d);
  const Dec m = operand(d);
  return {p, q, m};
}

ItemTexts shared67(Draws& d, int item) {
  const PQM v = drawPQM(d);
  const Dec r = r2(d, v.q * v.m);
  const Dec s = v.p * v.m + r * v.m;
  const QString R = r.text(), S = s.text(), M = v.m.text();
  const QString expr = cat({L(u"("), S, L(u"-"), R, L(u")/"), M});
  if (item == 67) return {cat({M, L(u"X＋"), R, L(u"="), S}), expr};
  if (item == 68) return {cat({S, L(u"－"), M, L(u"X="), R}), expr};
  return {cat({R, L(u"＋"), M, L(u"X="), S}), expr};
}

ItemTexts item70(Draws& d) {
  const PQM v = drawPQM(d);
  const QString R = r2(d, v.q * v.m).text(), T = r2(d, v.p * v.m).text(), M = v.m.text();
  return {cat({M, L(u"X－"), T, L(u"="), R}), cat({L(u"("), T, L(u"+"), R, L(u")/"), M})};
}

// Items 71, 75, 76: S = P*M + Q*M, X = M.
ItemTexts sumOfTwo(Draws& d, int item) {
  const PQM v = drawPQM(d);
  const QString S = r2(d, v.p * v.m + v.q * v.m).text(), P = v.p.text(), Q = v.q.text();
  const QString expr = cat({S, L(u"/("), P, L(u"+"), Q, L(u")")});
  if (item == 71) return {cat({Q, L(u"X＋"), P, L(u"X="), S}), expr};
  if (item == 75) return {cat({S, L(u"－"), P, L(u"X="), Q, L(u"X")}), expr};
  return {cat({Q, L(u"X="), S, L(u"－"), P, L(u"X")}), expr};
}

// Three operands drawn in order, all drawn again (without a reseed) until the i-th and the j-th
// differ; nothing when the redraw cap is reached.
std::optional<std::array<Dec, 3>> threeWithTwoApart(Draws& d, std::size_t i, std::size_t j) {
  std::array<Dec, 3> drawn;
  const bool ok = redrawUntil([&] {
    for (Dec& v : drawn) v = operand(d);
    return !(drawn[i] == drawn[j]);
  });
  if (!ok) return std::nullopt;
  return drawn;
}

// Items 72 to 74: A and B drawn again until they differ, the larger first.
std::optional<ItemTexts> difference(Draws& d, int item) {
  const auto drawn = threeWithTwoApart(d, 0, 1);
  if (!drawn) return std::nullopt;
  auto [a, b, m] = *drawn;
  if (a < b) std::swap(a, b);
  const QString A = a.text(), B = b.text(), C = r0(d, a * m - b * m);
  const QString expr = cat({C, L(u"/("), A, L(u"-"), B, L(u")")});
  if (item == 72) return ItemTexts{cat({A, L(u"X－"), B, L(u"X="), C}), expr};
  if (item == 73) return ItemTexts{cat({A, L(u"X－"), C, L(u"="), B, L(u"X")}), expr};
  return ItemTexts{cat({A, L(u"X="), C, L(u"＋"), B, L(u"X")}), expr};
}

// Items 77 and 78: B, A, C with C > A; X = (C - A)*B.  Equal A and C would make X 0
// ("19＋X÷18=19"): all three are drawn again.
std::optional<ItemTexts> quotientPlus(Draws& d, int item) {
  const auto drawn = threeWithTwoApart(d, 1, 2);
  if (!drawn) return std::nullopt;
  auto [b, a, c] = *drawn;
  if (c < a) std::swap(a, c);
  const QString A = a.text(), B = b.text(), C = c.text();
  const QString expr = cat({L(u"("), C, L(u"-"), A, L(u")*"), B});
  if (item == 77) return ItemTexts{cat({A, L(u"＋X÷"), B, L(u"="), C}), expr};
  return ItemTexts{cat({C, L(u"－X÷"), B, L(u"="), A}), expr};
}

ItemTexts item79(Draws& d) {
  const Dec b = operand(d);
  const Dec c = operand(d);
  const Dec a = operand(d);
  const QString A = a.text(), B = b.text(), C = c.text();
  return {cat({L(u"X÷"), B, L(u"－"), A, L(u"="), C}), cat({L(u"("), A, L(u"+"), C, L(u")*"), B})};
}

// Item 80: X ÷ D + A = C with D = (C - A)*E.  Equal draws A = C would make D 0 (no equation), so
// the item starts again, reseeding as at its start.
std::optional<ItemTexts> item80(Draws& d) {
  Dec e, a, c, dd;
  bool first = true;
  const bool ok = redrawUntil([&] {
    if (!first) d.rnd.reseed();
    first = false;
    e = operand(d);
    a = operand(d);
    c = operand(d);
    if (c < a) std::swap(a, c);
    dd = (c - a) * e;
    return !dd.isZero();
  });
  if (!ok) return std::nullopt;
  const QString D = r0(d, dd), A = a.text(), C = c.text();
  return ItemTexts{cat({L(u"X÷"), D, L(u"+"), A, L(u"="), C}), cat({D, L(u"*("), C, L(u"-"), A, L(u")")})};
}

}  // namespace

std::optional<ItemTexts> paperEquation(int k, Draws& d) {
  switch (k) {
    case 61: return item61(d);
    case 62: {
      const Dec a = operand(d);
      const Dec b = operand(d);
      const QString c = (a + b).text();
      return ItemTexts{cat({c, L(u"－X="), b.text()}), cat({c, L(u"-"), b.text()})};
    }
    case 63: {
      const Dec a = operand(d);
      const Dec b = operand(d);
      return ItemTexts{cat({L(u"X－"), b.text(), L(u"="), a.text()}), cat({a.text(), L(u"+"), b.text()})};
    }
    case 64:
    case 65: {
      const Dec a = operand(d);
      const Dec b = operand(d);
      const QString c = r2(d, a * b).text(), B = b.text();
      const QString expr = cat({c, L(u"/"), B});
      if (k == 64) return ItemTexts{cat({B, L(u"X="), c}), expr};
      return ItemTexts{cat({c, L(u"÷X="), B}), expr};
    }
    case 66: {
      const Dec a = operand(d);
      const Dec b = operand(d);
      return ItemTexts{cat({L(u"X÷"), a.text(), L(u"="), b.text()}), cat({a.text(), L(u"*"), b.text()})};
    }
    case 67:
    case 68:
    case 69: return shared67(d, k);
    case 70: return item70(d);
    case 71:
    case 75:
    case 76: return sumOfTwo(d, k);
    case 72:
    case 73:
    case 74: return difference(d, k);
    case 77:
    case 78: return quotientPlus(d, k);
    case 79: return item79(d);
    case 80: return item80(d);
    default: return std::nullopt;
  }
}

}  // namespace kv::qc
