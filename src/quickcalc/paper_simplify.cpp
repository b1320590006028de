// Paper items 21 to 40 (section 二, 简算).  Eleven of them are drill items under other numbers.
#include "quickcalc/generators.h"

#include <array>

namespace kv::qc {
namespace {

// Turns a UTF-16 literal into a QString, so that the fullwidth plus and the spaced operators can
// be written as they appear.
QString L(const char16_t* s) { return QString::fromUtf16(s); }

// Paper item -> drill item that makes the same item.
struct Copy {
  int paper, drill;
};
// paperSimplify scans these pairs before its switch, so a paper number listed here never reaches
// the switch. Items 28 and 29 also come from drill items, but through the switch.
constexpr std::array<Copy, 10> kCopies{{
    {21, 80}, {22, 81}, {23, 82}, {24, 83}, {26, 85}, {31, 90}, {36, 95}, {38, 97}, {39, 98}, {40, 99},
}};

// Item 25: drill item 84 with " ＋" (display) and "+" (evaluable) inside the bracket.
ItemTexts item25(Draws& d) {
  const Dec a = d.scaled(89, 11, 1);
  const long long b = d(9, 1);
  const long long c = d(9, 1);
  // The second term in the bracket ends in 100 − a, and the tail adds b followed by a, so a and
  // its complement to 100 stand in one item.
  const QString first = num(b) + num(c), second = num(c) + (Dec(100) - a).text();
  const QString tail = cat({L(u")"), L(u" + "), num(b), a.text()});
  // The first text is the display, with the fullwidth plus. The second is the evaluable one, with
  // an ASCII "+".
  return {cat({L(u"("), first, L(u" ＋"), second, tail}), cat({L(u"  ("), first, L(u"+"), second, tail})};
}

ItemTexts item27(Draws& d) {
  const Dec a = d.scaled(89, 11, 1);
  const Dec b = d.scaled(89, 11, 1);
  const long long c = d(9, 1);
  // ca is c hundreds in whole mode or c tens otherwise, plus a. So p ÷ b − s ÷ b comes to ca − a
  // before the rounding to two places, for example 300 with c = 3 in whole mode.
  const Dec ca = (d.whole ? Dec(100 * c) : Dec(10 * c)) + a;
  const QString p = (ca * b).rounded(2).text(), s = (a * b).rounded(2).text(), bt = b.text();
  return {cat({p, L(u" ÷ "), bt, L(u" - "), s, L(u" ÷ "), bt}), cat({p, L(u" / "), bt, L(u" - "), s, L(u" / "), bt})};
}

ItemTexts item30(Draws& d) {
  const Dec a = d.scaled(89, 11, 1);
  const Dec b = d.scaled(89, 11, 1);
  const long long c = d(9, 1);
  // u ÷ b + v ÷ b comes to c + a. Decimal mode writes both products with two fixed places.
  const Dec u = Dec(c) * b, v = a * b;
  const QString ut = d.whole ? u.text() : u.fixed(2), vt = d.whole ? v.text() : v.fixed(2), bt = b.text();
  return {cat({ut, L(u" ÷ "), bt, L(u" +"), vt, L(u" ÷ "), bt}), cat({ut, L(u" / "), bt, L(u" + "), vt, L(u" / "), bt})};
}

// Items 32 to 35: a number near a whole hundred (a tenth from it in decimal mode).
Dec nearHundred(Draws& d, int sign) {
  // Gives 100·n plus or minus e. For example, n = 3 gives 300 + e or 300 − e.
  const long long n = d(8, 1);
  const Dec e = d.scaled(2, 1, 1);
  return sign > 0 ? Dec(100 * n) + e : Dec(100 * n) - e;
}

ItemTexts addNear(Draws& d, int sign) {
  const long long a = d(89, 11);
  const QString t = nearHundred(d, sign).text();
  return {cat({num(a), L(u" ＋ "), t}), cat({num(a), L(u" + "), t})};
}

ItemTexts subtractNear(Draws& d, int sign) {
  const long long m = d(89, 811);
  return same(cat({num(m), L(u" -  "), nearHundred(d, sign).text()}));
}

ItemTexts item37(Draws& d) {
  const Dec a = d.scaled(89, 11, 1);
  const long long b = d(9, 1);
  const long long c = d(9, 1);
  const QString bc = d.whole ? num(b * c) : Dec(b * c).fixed(2);
  return same(cat({num(b), a.text(), L(u" + ("), bc, L(u" - "), a.text(), L(u")")}));
}

}  // namespace

// Any k that is neither in kCopies nor in the switch gives empty texts.
ItemTexts paperSimplify(int k, Draws& d) {
  for (const Copy& c : kCopies)
    if (c.paper == k) return drillRegrouping(c.drill, d);
  switch (k) {
    case 25: return item25(d);
    case 27: return item27(d);
    case 28: return drillRegrouping(87, d);
    case 29: return drillRegrouping(88, d);
    case 30: return item30(d);
    case 32: return addNear(d, +1);
    case 33: return addNear(d, -1);
    // Items 34 and 35 take the signs in the opposite order from 32 and 33.
    case 34: return subtractNear(d, -1);
    case 35: return subtractNear(d, +1);
    case 37: return item37(d);
    default: return {};
  }
}

}  // namespace kv::qc
