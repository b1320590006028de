// Drill items 54 to 77: a factor of a special form (near a hundred, repeated digits, a digit band,
// a multiple of 101, 99, 11 or 9, ...), and one division whose quotient has the middle digits 99.
#include "quickcalc/generators.h"

#include "core/signs.h"

#include <array>

namespace kv::qc {
namespace {


// Items 56 and 57: 71..79 times a number just above or below 100.
ItemTexts nearHundred(bool above, Draws& d) {
  const QString a = d.scaled(9, 71, 1).text();
  const long long b = d(9, 1);
  return product(cat({a, kSpacedTimes, above ? QStringLiteral("10") + num(b) : num(100 - b)}));
}

// Items 58 to 60: two numbers 11..19 above or below the same whole hundred.
ItemTexts sameHundred(int signP, int signQ, Draws& d) {
  const long long a = d(9, 1);
  const Dec b = d.scaled(9, 11, 1);
  const Dec c = d.scaled(9, 11, 1);
  const Dec h(100 * a);
  const Dec p = signP > 0 ? h + b : h - b;
  const Dec q = signQ > 0 ? h + c : h - c;
  return product(cat({p.text(), kSpacedTimes, q.text()}));
}

ItemTexts item61(Draws& d) {
  const QString a = d.scaled(9, 81, 1).text();
  return product(cat({a, kSpacedTimes, a}));
}

// A number of `count` copies of a digit; in decimal mode divided by 100 and given its "0".
QString repeated(bool whole, char16_t digit, long long count) {
  const QString t = repeatedDigit(digit, static_cast<int>(count));
  if (whole) return t;
  return Dec::scaled(t.toLongLong(), 2).text0();
}

// Items 62 and 63: both factors of one repeated digit.
ItemTexts repeatedPair(char16_t digit, Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  return product(cat({repeated(d.whole, digit, a), kSpacedTimes, repeated(d.whole, digit, b)}));
}

ItemTexts item64(Draws& d) {
  const QString a = d.scaled(999, 1000, 2).text();
  const long long b = d(9, 1);
  return product(cat({a, kSpacedTimes, repeated(d.whole, u'9', b)}));
}

// Items 65 to 67: three digits of one band times 1000..1998.
ItemTexts digitBand(int low, Draws& d) {
  const QString a = d.scaled(999, 1000, 2).text();
  const long long b = d(3, low);
  const long long c = d(3, low);
  const long long e = d(3, low);
  return product(cat({num(b), num(c), num(e), kSpacedTimes, a}));
}

ItemTexts item68(Draws& d) {
  const QString a = d.scaled(8999, 1001, 2).text();
  const QString b = d.scaled(8999, 1001, 2).text();
  return product(cat({a, kSpacedTimes, b}));
}

ItemTexts item69(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  const long long c = d(8999, 1001);
  const long long e = 1000 * a + 990 + b;
  const QString p = scaledIn(d.whole, e * c, 2).text();
  return product(cat({p, QStringLiteral(" ÷"), num(c)}));
}

ItemTexts item70(Draws& d) {
  const long long a = d(9, 1);
  const QString b = d.scaled(9, 1, 2).text();
  const long long c = d(9, 1);
  const QString e = d.scaled(9, 1, 2).text();
  const QString zero = QStringLiteral("0");
  return product(cat({num(a), zero, b, kSpacedTimes, num(c), zero, e}));
}

// Items 71 and 72: the second factor ends or begins with 5.
ItemTexts withFive(bool fiveLast, Draws& d) {
  const QString a = d.scaled(899, 101, 2).text();
  const long long b = d(9, 1);
  const QString five = QStringLiteral("5");
  return product(cat({a, kSpacedTimes, fiveLast ? num(b) + five : five + num(b)}));
}

// Items 73 to 76: a multiple of 101, 99, 11 or 9.
ItemTexts multipleOf(long long factor, Draws& d) {
  const QString a = d.scaled(899, 101, 2).text();
  const long long b = d(19, 1);
  return product(cat({a, kSpacedTimes, num(factor * b)}));
}

ItemTexts item77(Draws& d) {
  static constexpr std::array<long long, 6> kMultipliers{24, 26, 28, 36, 39, 48};
  const QString a = d.scaled(899, 101, 2).text();
  const long long b = d(6, 1);
  return product(cat({a, kSpacedTimes, num(kMultipliers[static_cast<size_t>(b - 1)])}));
}

}  // namespace

ItemTexts sameHeadTailsToTen(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  const long long c = d(9, 1);
  const QString e = scaledIn(d.whole, 10 - b, 1).text();
  return product(cat({num(a), num(c), num(b), kSpacedTimes, num(a), num(c), e}));
}

ItemTexts sameEndsMiddlesToTen(Draws& d) {
  const QString a = d.scaled(9, 1, 1).text();
  const long long b = d(9, 1);
  const long long c = d(9, 1);
  return product(cat({num(c), num(b), a, kSpacedTimes, num(c), num(10 - b), a}));
}

ItemTexts drillSpecialFactor(int k, Draws& d) {
  switch (k) {
    case 54: return sameHeadTailsToTen(d);
    case 55: return sameEndsMiddlesToTen(d);
    case 56: return nearHundred(true, d);
    case 57: return nearHundred(false, d);
    case 58: return sameHundred(+1, +1, d);
    case 59: return sameHundred(-1, -1, d);
    case 60: return sameHundred(+1, -1, d);
    case 61: return item61(d);
    case 62: return repeatedPair(u'8', d);
    case 63: return repeatedPair(u'9', d);
    case 64: return item64(d);
    case 65: return digitBand(7, d);
    case 66: return digitBand(4, d);
    case 67: return digitBand(1, d);
    case 68: return item68(d);
    case 69: return item69(d);
    case 70: return item70(d);
    case 71: return withFive(true, d);
    case 72: return withFive(false, d);
    case 73: return multipleOf(101, d);
    case 74: return multipleOf(99, d);
    case 75: return multipleOf(11, d);
    case 76: return multipleOf(9, d);
    case 77: return item77(d);
    default: return {};
  }
}

}  // namespace kv::qc
