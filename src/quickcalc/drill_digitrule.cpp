// Drill items 1 to 35: products of two two-digit numbers whose digits follow a rule.
#include "quickcalc/generators.h"

#include "core/signs.h"

#include <array>

namespace kv::qc {
namespace {


// Same tens digit, units adding up to sum: t u ×t w.
struct SameTens {
  // Each row ties a drill item to the sum its units digits make, and to the two argument pairs
  // that its tens and units draws are made with.
  int item, sum, tensK, tensB, unitsK, unitsB;
};
constexpr std::array<SameTens, 15> kSameTens{{
    {1, 10, 9, 1, 9, 1},  {8, 9, 9, 1, 9, 1},   {10, 8, 8, 1, 8, 1},  {12, 7, 7, 1, 7, 1},  {14, 6, 6, 1, 6, 1},
    {16, 5, 5, 1, 5, 1},  {18, 4, 4, 1, 4, 1},  {20, 3, 3, 1, 3, 1},  {22, 11, 9, 1, 8, 2}, {24, 12, 9, 1, 7, 3},
    {26, 13, 9, 1, 6, 4}, {28, 14, 9, 1, 5, 5}, {30, 15, 9, 1, 4, 6}, {32, 16, 9, 1, 3, 7}, {34, 17, 9, 1, 2, 8},
}};

// Same units digit, tens adding up to sum: t u ×w u.
struct SameUnits {
  int item, sum, unitsK, unitsB, tensK, tensB;
};
constexpr std::array<SameUnits, 15> kSameUnits{{
    {3, 10, 9, 1, 9, 1},  {9, 9, 8, 1, 8, 1},   {11, 8, 7, 1, 7, 1},  {13, 7, 6, 1, 6, 1},  {15, 6, 5, 1, 5, 1},
    {17, 5, 4, 1, 4, 1},  {19, 4, 3, 1, 3, 1},  {21, 3, 2, 1, 2, 1},  {23, 11, 9, 1, 8, 2}, {25, 12, 9, 1, 7, 3},
    {27, 13, 9, 1, 6, 4}, {29, 14, 9, 1, 5, 5}, {31, 15, 9, 1, 4, 6}, {33, 16, 9, 1, 3, 7}, {35, 17, 9, 1, 2, 8},
}};

ItemTexts sameTens(const SameTens& row, Draws& d) {
  const long long t = d(row.tensK, row.tensB);
  const long long u = d(row.unitsK, row.unitsB);
  // In decimal mode the second factor's units become tenths after its tens digit. Row item 1 with
  // t 3 and u 4 gives the factors 34 and 36, or 34 and 3.6; text() is used rather than text0() so
  // that no 0 comes between the digits.
  const Dec w = scaledIn(d.whole, row.sum - u, 1);
  return product(cat({num(t), num(u), kSpacedTimes, num(t), w.text()}));
}

ItemTexts sameUnits(const SameUnits& row, Draws& d) {
  const long long u = d(row.unitsK, row.unitsB);
  const long long t = d(row.tensK, row.tensB);
  // Here w leads the second factor, so text0() writes its leading 0: t 3 and u 4 with sum 10 give
  // 34 and 74, or 34 and 0.74.
  const Dec w = scaledIn(d.whole, row.sum - t, 1);
  return product(cat({num(t), num(u), kSpacedTimes, w.text0(), num(u)}));
}

// The second factor of items 4 to 6: a digit followed by the complement of b to 10, a tenth in
// decimal mode.
QString withComplement(bool whole, long long lead, long long b) {
  return num(lead) + scaledIn(whole, 10 - b, 1).text();
}

ItemTexts item2(Draws& d) {
  const long long n = d(89, 11);
  const long long dd = d(9, 1);
  // dd followed by 9 forms the second factor, written 0.d9 in decimal mode: n 47 and dd 3 give 47
  // and 39, or 47 and 0.39.
  const QString second = d.whole ? num(dd) : Dec(dd).shifted(1).text0();
  return product(cat({num(n), kSpacedTimes, second, QStringLiteral("9")}));
}

ItemTexts item4(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  // a 3 and b 4 give the factors 33 and 46.
  return product(cat({num(a), num(a), kSpacedTimes, withComplement(d.whole, b, b)}));
}

ItemTexts item5(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  // The neighbour steps down from 9 so the second digit stays one digit: a 9 gives 98.
  const long long next = a == 9 ? a - 1 : a + 1;
  return product(cat({num(a), num(next), kSpacedTimes, withComplement(d.whole, b, b)}));
}

ItemTexts item6(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  const long long tens = a == 9 ? a - 1 : a + 1;
  return product(cat({num(a), num(b), kSpacedTimes, withComplement(d.whole, tens, b)}));
}

ItemTexts item7(Draws& d) {
  const long long a = d(9, 1);
  const long long b = d(9, 1);
  const long long next = b == 9 ? b - 1 : b + 1;
  const QString lead = d.whole ? num(a) : Dec(a).shifted(1).text0();
  return product(cat({lead, num(b), kSpacedTimes, lead, num(next)}));
}

}  // namespace

// Table rows are looked up first. Items 2 and 4 to 7, which the tables don't hold, go through the
// switch, and any other k gives empty texts.
ItemTexts drillDigitRule(int k, Draws& d) {
  for (const auto& row : kSameTens)
    if (row.item == k) return sameTens(row, d);
  for (const auto& row : kSameUnits)
    if (row.item == k) return sameUnits(row, d);
  switch (k) {
    case 2: return item2(d);
    case 4: return item4(d);
    case 5: return item5(d);
    case 6: return item6(d);
    case 7: return item7(d);
    default: return {};
  }
}

}  // namespace kv::qc
