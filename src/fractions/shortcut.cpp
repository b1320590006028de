// The shortcut-calculation drill of 分数 (简便计算): ten patterns that a rule of arithmetic
// collapses.  出题 keeps no answer; 计算 writes each result from the kept operands and the pattern,
// a mixed number as "＝" and its whole part in the sign label followed by the proper fraction.
#include "fractions/drillkit.h"
#include "core/numbers.h"

namespace kv {
namespace {

using drill::kEquals;

// How a pattern gets its operands: A draws only N2/D2 and builds the whole number before it from
// D2; B draws both fractions and must pass a Condition; C draws N1/D1 and builds the whole number
// after it from D1.
enum class DrawGroup { A, B, C };
// Compared on the reduced fractions with strict signs, so a fraction equal to 1 fails every
// condition but None.
enum class Condition { None, BothProper, FirstImproperSecondProper, BothImproper };
// Labels written after the operands, from N1/D1 and N2/D2.
enum class Derived { None, Complement, ComplementTimesFirst, ExcessTimesFirst, ComplementByReciprocal,
                     ExcessByReciprocal, Whole };

// c, f and i are the captions written into the sign labels of those names.
struct Pattern {
  const char16_t* c;
  const char16_t* f;
  const char16_t* i;  // empty: i unused
  int extraSlots;     // fraction slots shown beyond the first two (with their sign labels)
  DrawGroup group;
  Condition condition;
  Derived derived;
};

// Patterns 1..10.
constexpr Pattern kPatterns[] = {
    {u"×", u"＝", u"", 0, DrawGroup::A, Condition::None, Derived::None},                        // (D2−1) × N2/D2
    {u"×", u"＝", u"", 0, DrawGroup::A, Condition::None, Derived::None},                        // (D2+1) × N2/D2
    {u"＋", u"＋", u"", 1, DrawGroup::B, Condition::BothProper, Derived::Complement},            // + N2/D2 + (D2−N2)/D2
    {u"－", u"－", u"", 1, DrawGroup::B, Condition::FirstImproperSecondProper, Derived::Complement},
    {u"×", u"＋", u"×", 2, DrawGroup::B, Condition::BothProper, Derived::ComplementTimesFirst},
    {u"×", u"－", u"×", 2, DrawGroup::B, Condition::BothImproper, Derived::ExcessTimesFirst},
    {u"×", u"＋", u"", 1, DrawGroup::C, Condition::None, Derived::Whole},                       // N1/D1 × (D1−1) + N1/D1
    {u"×", u"－", u"", 1, DrawGroup::C, Condition::None, Derived::Whole},                       // N1/D1 × (D1+1) − N1/D1
    {u"×", u"＋", u"÷", 2, DrawGroup::B, Condition::BothProper, Derived::ComplementByReciprocal},
    {u"×", u"－", u"÷", 2, DrawGroup::B, Condition::BothImproper, Derived::ExcessByReciprocal},
};

// Worked case for pattern 4: 7/3 and 2/5 pass FirstImproperSecondProper, since 7 > 3 and 2 < 5;
// 3/4 and 2/5 do not.
bool holds(Condition cond, const Fraction& f1, const Fraction& f2) {
  switch (cond) {
    case Condition::None: return true;
    case Condition::BothProper: return f1.num < f1.den && f2.num < f2.den;
    case Condition::FirstImproperSecondProper: return f1.num > f1.den && f2.num < f2.den;
    case Condition::BothImproper: return f1.num > f1.den && f2.num > f2.den;
  }
  return false;
}

// Reads a kept value as an integer, taking 0 when wholeOf gives none.
long long whole(const ItemValue& v) { return drill::wholeOf(v).value_or(0); }

// Writes the operands that follow from N1/D1 and N2/D2.
void setDerived(GridCell& c, Derived derived, const Fraction& f1, const Fraction& f2) {
  // The complement (D2−N2)/D2 and the excess (N2−D2)/D2 need no reducing, because gcd(D2−N2, D2) =
  // gcd(N2, D2) = 1; e.g. 3/8 gives 5/8, 11/8 gives 3/8. Adding the complement, or taking away the
  // excess, makes the pair 1, which is what the patterns collapse.
  switch (derived) {
    case Derived::None:
    case Derived::Whole: break;
    case Derived::Complement: drill::setFraction(c, 3, {f2.den - f2.num, f2.den}); break;
    case Derived::ComplementTimesFirst:
      drill::setFraction(c, 3, {f2.den - f2.num, f2.den});
      drill::setFraction(c, 4, f1);
      break;
    case Derived::ExcessTimesFirst:
      drill::setFraction(c, 3, {f2.num - f2.den, f2.den});
      drill::setFraction(c, 4, f1);
      break;
    // Dividing by D1/N1 is multiplying by N1/D1, so pattern 9 still reads N1/D1 × (N2/D2 +
    // complement) = N1/D1.
    case Derived::ComplementByReciprocal:
      drill::setFraction(c, 3, {f2.den - f2.num, f2.den});
      drill::setFraction(c, 4, {f1.den, f1.num});
      break;
    case Derived::ExcessByReciprocal:
      drill::setFraction(c, 3, {f2.num - f2.den, f2.den});
      drill::setFraction(c, 4, {f1.den, f1.num});
      break;
  }
}

// Whether a shown operand of the problem equals 1 (its fractions are in lowest terms, so 1/1):
// the shortcut would then be no shortcut.
bool showsOne(const GridCell& c, const Pattern& pt) {
  // Captions are compared as text, so only a written n/n counts; in pattern 7 with D1 = 2 the
  // whole number D1 − 1 is written as 1/1 and the draw is rejected.
  for (int slot = 1; slot <= 2 + pt.extraSlots; ++slot)
    if (c[numeratorOf(slot)].caption == c[denominatorOf(slot)].caption) return true;
  return false;
}

bool fillCell(分数& w, int i, RandomSource& rnd) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e});
  drill::showBars(c, {1, 2});
  // The pattern is drawn once, outside every redraw loop, so a cell keeps it through all its
  // attempts and only the operands are drawn again.
  const int pattern = static_cast<int>(draw(rnd, 10, 1));
  w.cellProblemType[at] = pattern;
  const Pattern& pt = kPatterns[pattern - 1];
  c[Lbl::c].caption = QString::fromUtf16(pt.c);
  c[Lbl::f].caption = QString::fromUtf16(pt.f);
  // An empty i string leaves the i caption untouched.
  if (*pt.i) c[Lbl::i].caption = QString::fromUtf16(pt.i);
  if (pt.extraSlots >= 1) {
    drill::show(c, {Lbl::f, Lbl::g, Lbl::h});
    drill::showBars(c, {3});
  }
  if (pt.extraSlots >= 2) {
    drill::show(c, {Lbl::i, Lbl::j, Lbl::k});
    drill::showBars(c, {4});
  }

  // Draws raw values into rawDraw[first] and rawDraw[first + 1] until they differ; false only when
  // the redraw cap is reached.
  auto rawPair = [&](int first, long long K, long long B) {
    return redrawUntil([&] {
      const long long x = draw(rnd, K, B), y = draw(rnd, K, B);
      w.rawDraw[static_cast<size_t>(first)][at] = x;
      w.rawDraw[static_cast<size_t>(first + 1)][at] = y;
      return x != y;  // the drawn fraction is not 1
    });
  };
  // `return capHit = true` makes drawOperands report success, so the outer loop stops at once
  // instead of drawing on, and fillCell then returns false.
  bool capHit = false;
  auto drawOperands = [&] {
    switch (pt.group) {
      case DrawGroup::A: {
        if (!rawPair(3, 36, 2)) return capHit = true;
        // rawDraw 4 is the numerator and rawDraw 3 the denominator.
        const Fraction f2 = drill::reduced(whole(w.rawDraw[4][at]), whole(w.rawDraw[3][at]));
        drill::storeFraction(w, 2, i, f2);
        drill::setFraction(c, 2, f2);
        // An improper N2/D2 is drawn again; for pattern 1 this keeps D2 − 1 ≥ N2 and the revealed
        // part (D2−N2)/D2 positive.
        if (f2.den < f2.num) return false;
        // E.g. N2/D2 = 3/8: pattern 1 writes 7, pattern 2 writes 9, as whole numbers over 1.
        const Fraction f1{pattern == 1 ? f2.den - 1 : f2.den + 1, 1};
        drill::storeFraction(w, 1, i, f1);
        drill::setFraction(c, 1, f1);
        return true;
      }
      case DrawGroup::B: {
        const long long K = pattern == 3 ? 40 : 36, B = pattern == 3 ? 5 : 2;
        if (!redrawUntil([&] {
              long long raw[5];
              for (int k = 1; k <= 4; ++k) {
                raw[k] = draw(rnd, K, B);
                w.rawDraw[static_cast<size_t>(k)][at] = raw[k];
              }
              // Both raw pairs must differ, so neither fraction reduces to 1.
              return raw[1] != raw[2] && raw[3] != raw[4];
            }))
          return capHit = true;
        const Fraction f1 = drill::reduced(whole(w.rawDraw[1][at]), whole(w.rawDraw[2][at]));
        const Fraction f2 = drill::reduced(whole(w.rawDraw[4][at]), whole(w.rawDraw[3][at]));
        drill::storeFraction(w, 1, i, f1);
        drill::storeFraction(w, 2, i, f2);
        drill::setFraction(c, 1, f1);
        drill::setFraction(c, 2, f2);
        // A failed condition returns false, and the outer loop draws all four values again.
        return holds(pt.condition, f1, f2);
      }
      case DrawGroup::C: {
        if (!rawPair(1, 36, 2)) return capHit = true;
        const Fraction f1 = drill::reduced(whole(w.rawDraw[1][at]), whole(w.rawDraw[2][at]));
        drill::storeFraction(w, 1, i, f1);
        drill::setFraction(c, 1, f1);
        // The whole number after the fraction is kept as N2; D2 is not written.
        const long long n2 = pattern == 7 ? f1.den - 1 : f1.den + 1;
        w.fracNum[2][at] = n2;
        drill::setFraction(c, 2, {n2, 1});
        drill::setFraction(c, 3, f1);
        // Only a proper N1/D1 is kept, so D1 ≥ 2 and pattern 7's whole number is at least 1.
        return f1.num < f1.den;
      }
    }
    return false;
  };
  const bool done = redrawUntil([&] {
    if (!drawOperands()) return false;
    if (capHit) return true;
    // The derived operands are built from the kept arrays rather than the local fractions, so they
    // match what revealCell reads later.
    setDerived(c, pt.derived, {whole(w.fracNum[1][at]), whole(w.fracDen[1][at])},
               {whole(w.fracNum[2][at]), whole(w.fracDen[2][at])});
    return !showsOne(c, pt);
  });
  return done && !capHit;
}

// Writes one cell's result from its pattern and kept operands.
void revealCell(分数& w, int i) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  const long long n1 = whole(w.fracNum[1][at]), d1 = whole(w.fracDen[1][at]);
  const long long n2 = whole(w.fracNum[2][at]), d2 = whole(w.fracDen[2][at]);
  switch (whole(w.cellProblemType[at])) {
    // (D2−1) × N2/D2 = (N2−1) + (D2−N2)/D2; e.g. 7 × 3/8 = 2 5/8. When N2 = 1 the whole part is 0
    // and only the equals sign precedes the fraction.
    case 1:
      c[Lbl::f].caption = n2 > 1 ? kEquals + intText(n2 - 1) : kEquals;
      drill::setFraction(c, 3, {d2 - n2, d2});
      break;
    // (D2+1) × N2/D2 = N2 + N2/D2; e.g. 9 × 3/8 = 3 3/8.
    case 2:
      c[Lbl::f].caption = kEquals + intText(n2);
      drill::setFraction(c, 3, {n2, d2});
      break;
    // N1/D1 + N2/D2 + complement = 1 + N1/D1, written as 1 and N1/D1.
    case 3:
      drill::show(c, {Lbl::i, Lbl::j, Lbl::k});
      drill::showBars(c, {4});
      c[Lbl::i].caption = kEquals + QStringLiteral("1");
      drill::setFraction(c, 4, {n1, d1});
      break;
    // N1/D1 − N2/D2 − excess = N1/D1 − 1 = (N1−D1)/D1, positive because N1/D1 is improper there;
    // e.g. 7/3 gives 4/3.
    case 4:
      drill::show(c, {Lbl::i, Lbl::j, Lbl::k});
      drill::showBars(c, {4});
      c[Lbl::i].caption = kEquals;
      drill::setFraction(c, 4, {n1 - d1, d1});
      break;
    // These four collapse to N1/D1 times 1.
    case 5:
    case 6:
    case 9:
    case 10:
      drill::show(c, {Lbl::L, Lbl::m, Lbl::n});
      drill::showBars(c, {5});
      c[Lbl::L].caption = kEquals;
      drill::setFraction(c, 5, {n1, d1});
      break;
    // The result is N1, as in the 3/5 example where it is 3.
    case 7:
    case 8:
      drill::show(c, {Lbl::i});
      c[Lbl::i].caption = kEquals + c[Lbl::a].caption;
      break;
    default: break;
  }
}

}  // namespace

void registerShortcutDrill(FractionCommands& commands) {
  commands.add(QStringLiteral("twbm"), [](分数& w, FractionPorts& p) {
    drill::runDrawing(w, p, QStringLiteral("twbm"), QStringLiteral(" 简便计算下列各题："), true,
                      [&](int i) { return fillCell(w, i, p.rnd); });
  });
  commands.add(QStringLiteral("twyt"), [](分数& w, FractionPorts&) {
    // The 3 slots are revealed for any scope but Nothing; the written results follow only for the
    // Answer scope.
    const auto scope = drill::revealScope(w, {u"twbm"});
    if (scope == drill::RevealScope::Nothing) return;
    w.reveal(3);
    if (scope == drill::RevealScope::Answer)
      for (int i = 0; i < kCellCount; ++i) revealCell(w, i);
  });
}

}  // namespace kv
