// Drill items 78 to 100: sums, common factors, products and quotients that regrouping makes
// quick.  Several of them are also items of the paper's section 二 (paperSimplify).
#include "quickcalc/generators.h"

#include "core/signs.h"

#include <array>

namespace kv::qc {
namespace {

// Wraps a UTF-16 literal as a QString so that signs such as × and ÷ can be written inline.
QString L(const char16_t* s) { return QString::fromUtf16(s); }

// a = 11..99 (a tenth of it in decimal mode), then the digits b and c.
struct ABC {
  Dec a;
  long long b, c;
  // In whole-number mode a = 37 and b = 4 give "437"; in decimal mode a = 3.7 gives "43.7".
  QString ba() const { return num(b) + a.text(); }    // the digit b before a: h*b + a
  QString bc() const { return num(b * c); }            // b*c
  // With a = 37 this gives 63, and with a = 3.7 it gives 96.3, so ba() + comp() is a whole hundred
  // (a whole ten in decimal mode).
  QString comp() const { return (Dec(100) - a).text(); }  // 100 - a
};
ABC drawABC(Draws& d) {
  const Dec a = d.scaled(89, 11, 1);
  const long long b = d(9, 1);
  const long long c = d(9, 1);
  return {a, b, c};
}

// a = 11..99 (a tenth in decimal mode), then b = 11..69 and c = 11..39, both whole: three
// multipliers of a that regroup to 100.
struct Three {
  QString a;
  long long b, c;
};
Three drawThree(Draws& d) {
  const QString a = d.scaled(89, 11, 1).text();
  const long long b = d(59, 11);
  const long long c = d(29, 11);
  return {a, b, c};
}
// Writes "a × m1 op1 a × m2 op2 a × m3"; product() turns each × into * for the evaluable text.
ItemTexts threeProducts(const Three& t, long long m1, const QString& op1, long long m2, const QString& op2,
                        long long m3) {
  return product(cat({t.a, kSpacedTimes, num(m1), op1, t.a, kSpacedTimes, num(m2), op2, t.a, kSpacedTimes, num(m3)}));
}

// One drill item: its number and the function that draws and writes it.
struct Row {
  int item;
  ItemTexts (*make)(Draws&);
};

// The rows are grouped by kind, not sorted by number; each item from 78 to 100 appears once, so
// the search in drillRegrouping matches at most one row.
const std::array<Row, 23> kRows{{
    // Kind A: parts that regroup to whole hundreds (whole tens in decimal mode).
    {78, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       // The sum is b·100 + a + b·c + 200 − a. For example, a = 37, b = 4, c = 7 show "437  + 28 +
       // 163", where 437 + 163 = 600.
       const QString rest = (Dec(200) - v.a).text();
       return {cat({v.ba(), L(u"  + "), v.bc(), L(u" + "), rest}), cat({v.ba(), L(u" +"), v.bc(), L(u"+"), rest})};
     }},
    {84, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       // With a = 37, b = 4, c = 7 this reads "(47 + 763) + 437", and 763 + 437 = 1200.
       const QString inner = cat({num(v.b), num(v.c), L(u" + "), num(v.c), v.comp(), L(u")"), L(u" + "), v.ba()});
       return {L(u"(") + inner, L(u"  (") + inner};
     }},
    {90, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 1).text();
       const QString b = d.scaled(89, 11, 1).text();
       const long long c = d(9, 1);
       // With c = 5, a = 37, b = 62 this gives "537 + 62 - 37". It has no × or ÷, so the display
       // also serves as the evaluable text.
       return same(cat({num(c), a, L(u" + "), b, L(u" - "), a}));
     }},
    {94, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       // For example "437 - 28 + 63", where the first and last terms make 500.
       return {cat({v.ba(), L(u" - "), v.bc(), L(u" + "), v.comp()}), cat({v.ba(), L(u" - "), v.bc(), L(u"+"), v.comp()})};
     }},
    {95, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       return same(cat({v.ba(), L(u" - ("), v.bc(), L(u" - "), v.comp(), L(u")")}));
     }},
    {96, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       // For example "437 + (28 - 37)": opening the parentheses leaves 437 − 37 = 400.
       return same(cat({v.ba(), L(u" + ("), v.bc(), L(u" - "), v.a.text(), L(u")")}));
     }},
    // Kind B: common factors.
    {81, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 1).text();
       // a × 99 + a is a × 100.
       return {cat({a, L(u" × 99"), L(u" + "), a}), cat({a, L(u"*99"), L(u"+"), a})};
     }},
    {82, [](Draws& d) -> ItemTexts {
       const ABC v = drawABC(d);
       const QString c = num(v.c);
       // (b·100 + a)·c + (100 − a)·c: for example 437 × 7 + 63 × 7 = 500 × 7.
       return {cat({v.ba(), L(u" × "), c, L(u" + "), v.comp(), L(u" × "), c}),
               cat({v.ba(), L(u" * "), c, L(u" + "), v.comp(), L(u"*"), c})};
     }},
    {83, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 1).text();
       return {cat({a, L(u" × 101"), L(u" - "), a}), cat({a, L(u"*101"), L(u"-"), a})};
     }},
    {85, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 1).text();
       const QString b = d.scaled(89, 11, 1).text();
       const long long c = d(9, 1);
       // For example "537 ×62 - 37 ×62" = 500 × 62.
       return product(cat({num(c), a, L(u" ×"), b, L(u" - "), a, L(u" ×"), b}));
     }},
    {87, [](Draws& d) -> ItemTexts {
       const Dec x = d.scaled(89, 11, 1);
       const long long z = d(9, 1);
       const Dec c = Dec(100) - x;
       // In decimal mode c has one decimal, so its square has at most two. With x = 37 and z = 4
       // this gives "3969 + 437 × 63" = 63 × 500.
       const QString w = d.whole ? (c * c).text() : (c * c).fixed(2);
       return {cat({w, L(u" + "), num(z), x.text(), L(u" × "), c.text()}),
               cat({w, L(u" +"), num(z), x.text(), L(u" * "), c.text()})};
     }},
    {88, [](Draws& d) -> ItemTexts {
       const Dec x = d.scaled(89, 11, 1);
       const long long z = d(9, 1);
       // x·(z·100 + x) − x²: x = 37 and z = 4 give "37 × 437 - 1369" = 37 × 400.
       const QString w = d.whole ? (x * x).text() : (x * x).fixed(2);
       return {cat({x.text(), L(u" × "), num(z), x.text(), L(u" - "), w}),
               cat({x.text(), L(u" * "), num(z), x.text(), L(u" - "), w})};
     }},
    {97, [](Draws& d) -> ItemTexts {
       // The third multiplier 100 - b - c is a positive whole number: b and c are drawn again
       // until they leave one (no "×-6", no "×0" on a pupil's sheet).
       Three t;
       // At the cap, t keeps its last draw and c becomes 99 − b, which makes the third multiplier
       // 1 (c may then exceed 39).
       if (!redrawUntil([&] {
             t = drawThree(d);
             return t.b + t.c < 100;
           }))
         t.c = 99 - t.b;
       return threeProducts(t, t.b, L(u" + "), t.c, L(u" + "), 100 - t.b - t.c);
     }},
    {98, [](Draws& d) -> ItemTexts {
       const Three t = drawThree(d);
       // a·(b + c + 100) − a·c − a·b = 100·a; b = 25 and c = 13 give the multipliers 138, 13, 25.
       return threeProducts(t, t.b + t.c + 100, L(u" - "), t.c, L(u" - "), t.b);
     }},
    {99, [](Draws& d) -> ItemTexts {
       const Three t = drawThree(d);
       // (100 − b + c) + b − c = 100, so the three products add up to 100·a.
       return threeProducts(t, 100 - t.b + t.c, L(u" + "), t.b, L(u" - "), t.c);
     }},
    {100, [](Draws& d) -> ItemTexts {
       const Three t = drawThree(d);
       // (100 + b − c) − b + c = 100; since b ≥ 11 and c ≤ 39, the first multiplier is at least
       // 72.
       return threeProducts(t, 100 + t.b - t.c, L(u" - "), t.b, L(u" + "), t.c);
     }},
    // Kind C: products.
    {79, [](Draws& d) -> ItemTexts {
       const Dec a = d.scaled(89, 11, 1);
       const long long b = d(9, 1);
       const QString ba = num(b) + a.text(), comp = (Dec(100) - a).text();
       // For example a = 37 and b = 4 give "437 × 63".
       return {cat({ba, L(u" × "), comp}), cat({ba, L(u"*"), comp})};
     }},
    {80, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 1).text();
       const long long b = d(9, 1);
       // 8 × 125 = 1000, so b·100 + a is multiplied by 1000.
       return {cat({num(b), a, L(u" × 8×125")}), cat({num(b), a, L(u"*8*125")})};
     }},
    {91, [](Draws& d) -> ItemTexts {
       const long long a = d(5, 2);
       const long long b = d(5, 2);
       Dec f(1);
       // a and b each range from 2 to 6, and f is 5^a (0.5^a in decimal mode); a = 3 and b = 4
       // give "125 × 16" or "0.125 × 16".
       for (long long i = 0; i < a; ++i) f = f * (d.whole ? Dec(5) : Dec::scaled(5, 1));
       const QString two = num(1LL << b);
       return {cat({f.text0(), L(u" × "), two}), cat({f.text0(), L(u" * "), two})};
     }},
    {92, [](Draws& d) -> ItemTexts {
       const QString a = d.scaled(89, 11, 2).text0();
       const long long b = d(9, 3);
       // a is 11..99 (0.11..0.99 in decimal mode) and b is 3..11, so the multiplier is a power of
       // two from 8 to 2048.
       return product(cat({a, L(u" ×"), num(1LL << b)}));
     }},
    // Kind D: quotients.
    {86, [](Draws& d) -> ItemTexts {
       const Dec x = d.scaled(89, 11, 1);
       const Dec y = d.scaled(89, 11, 1);
       // c·x·y ÷ y − x·y ÷ y is (c − 1)·x: c = 1 would give 0, and is drawn again.
       long long c = 1;
       // When the redraw fails, c falls back to 2.
       if (!redrawUntil([&] { return (c = d(9, 1)) > 1; })) c = 2;
       const Dec p = x * y;
       const QString pText = d.whole ? p.text() : p.fixed(2);
       // With x = 37, y = 62, c = 5 we get p = 2294 and q = 11470, so (11470 − 2294) ÷ 62 = 148 =
       // 4 × 37.
       const QString q = (p * Dec(c)).text();
       return product(cat({q, L(u" ÷ "), y.text(), L(u" - "), pText, L(u" ÷ "), y.text()}));
     }},
    {89, [](Draws& d) -> ItemTexts {
       const Dec x = d.scaled(89, 11, 1);
       const Dec y = d.scaled(89, 11, 1);
       const long long c = d(9, 1);
       const Dec p = x * y;
       const QString pText = d.whole ? p.text() : p.fixed(2);
       const QString yc = (y * Dec(c)).text(), yt = y.text();
       // y·c ÷ y + x·y ÷ y is c + x: y = 62, c = 5, x = 37 give 310 ÷ 62 + 2294 ÷ 62 = 42. The
       // evaluable text is built directly with / and not through product().
       return {cat({yc, L(u" ÷ "), yt, L(u" +"), pText, L(u" ÷ "), yt}),
               cat({yc, L(u" / "), yt, L(u" + "), pText, L(u" / "), yt})};
     }},
    {93, [](Draws& d) -> ItemTexts {
       const Dec a = d.scaled(89, 11, 1);
       const long long b = d(9, 1);
       const long long c = d(9, 1);
       // a·b·c ÷ (b·c) is a: a = 37, b = 4, c = 7 give "1036 ÷28".
       return product(cat({(a * Dec(b * c)).text(), L(u" ÷"), num(b * c)}));
     }},
}};

}  // namespace

// Scans the rows linearly and returns the first one whose item is k; any k outside 78..100 gives
// empty texts.
ItemTexts drillRegrouping(int k, Draws& d) {
  for (const Row& r : kRows)
    if (r.item == k) return r.make(d);
  return {};
}

}  // namespace kv::qc
