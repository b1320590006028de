// The fraction equation drills of 分数 (解方程): 基本方程 (one fraction, one operation and X on the
// left) and 组合方程 (two fractions and X, solved in two steps).  The right-hand side is drawn,
// not derived from a chosen X: a draw whose solution is negative, has a denominator above 100 or
// does not exist is drawn again with the same form.
#include "fractions/drillkit.h"

namespace kv {
namespace {

inline const QString kSolvedFor = QStringLiteral("解X＝");

// Operands of a form: A = a/b, B = d/e, C = g/h, T the first step's result.
enum Operand { A, B, C, T };

struct SimpleForm {
  const char16_t* o;  // empty: o stays hidden
  const char16_t* c;
  QChar op;
  Operand lhs, rhs;
};

// X of a/b ∘ X = d/e and its relatives, forms 1..6.
constexpr SimpleForm kSimpleForms[] = {
    {u"", u"＋X＝", signchar::kWideMinus, B, A},  // a/b ＋X＝ d/e
    {u"", u"－X＝", signchar::kWideMinus, A, B},  // a/b －X＝ d/e
    {u"", u"X＝", signchar::kDivide, B, A},      // a/b X＝ d/e (a/b times X)
    {u"", u"÷X＝", signchar::kDivide, A, B},     // a/b ÷X＝ d/e
    {u"X÷", u"＝", signchar::kTimes, A, B},      // X÷ a/b ＝ d/e
    {u"X－", u"＝", signchar::kWidePlus, A, B},   // X－ a/b ＝ d/e
};

struct CombinedForm {
  const char16_t* c;
  bool showO;
  QChar firstOp;
  Operand firstLhs, firstRhs;
  Operand xLhs, xRhs;  // X = xLhs ÷ xRhs
  int keepT;           // the fraction array that keeps the first step's result
};

// Forms 1..6, with d/e X the coefficient d/e times X.
constexpr CombinedForm kCombinedForms[] = {
    {u"＋", false, signchar::kWideMinus, C, A, T, B, 3},  // a/b ＋ d/e X＝ g/h
    {u"－", false, signchar::kWideMinus, A, C, T, B, 3},  // a/b － d/e X＝ g/h
    {u"×", false, signchar::kDivide, C, A, T, B, 3},     // a/b × d/e X＝ g/h
    {u"÷", false, signchar::kDivide, A, C, T, B, 1},     // a/b ÷ (d/e X)＝ g/h
    {u"X－", true, signchar::kWideMinus, A, B, C, T, 1},  // a/b X－ d/e X＝ g/h
    {u"X＋", true, signchar::kWidePlus, A, B, C, T, 1},   // a/b X＋ d/e X＝ g/h
};

bool fillCell(分数& w, int i, bool combined, RandomSource& rnd) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e});
  drill::showBars(c, {1, 2});
  if (combined) {
    drill::show(c, {Lbl::f, Lbl::g, Lbl::h});
    drill::showBars(c, {3});
  }
  // These drills reseed before every cell; a reseed never restarts the sequence.
  rnd.reseed();
  const int form = static_cast<int>(draw(rnd, 6, 1));
  w.cellProblemType[at] = form;
  if (combined) {
    const CombinedForm& cf = kCombinedForms[form - 1];
    if (cf.showO) c[Lbl::o].visible = true;
    c[Lbl::c].caption = QString::fromUtf16(cf.c);
    c[Lbl::f].caption = QStringLiteral("X＝");
  } else {
    const SimpleForm& sf = kSimpleForms[form - 1];
    if (*sf.o) c[Lbl::o].visible = true;
    c[Lbl::c].caption = QString::fromUtf16(sf.c);
    if (*sf.o) c[Lbl::o].caption = QString::fromUtf16(sf.o);
  }
  const int draws = combined ? 6 : 4;
  const int xSlot = combined ? 4 : 3;
  return redrawUntil([&] {
    long long raw[7] = {};
    for (int k = 1; k <= draws; ++k) {
      raw[k] = draw(rnd, 36, 2);
      w.rawDraw[static_cast<size_t>(k)][at] = raw[k];
    }
    if (raw[1] == raw[2] || raw[3] == raw[4] || (combined && raw[5] == raw[6])) return false;
    std::array<Fraction, 4> v{drill::reduced(raw[1], raw[2]), drill::reduced(raw[4], raw[3])};
    for (int k = 0; k < 2; ++k) {
      drill::storeFraction(w, k + 1, i, v[static_cast<size_t>(k)]);
      drill::setFraction(c, k + 1, v[static_cast<size_t>(k)]);
    }
    std::optional<Fraction> x;
    if (combined) {
      v[C] = drill::reduced(raw[5], raw[6]);
      drill::storeFraction(w, 3, i, v[C]);
      drill::setFraction(c, 3, v[C]);
      const CombinedForm& cf = kCombinedForms[form - 1];
      const auto t = drill::step(cf.firstOp, v[cf.firstLhs], v[cf.firstRhs]);
      if (!t) return false;
      v[T] = *t;
      drill::storeFraction(w, cf.keepT, i, *t);
      // Form 5 with a/b equal to d/e has no solution (t = 0): no value, drawn again.
      x = drill::step(signchar::kDivide, v[cf.xLhs], v[cf.xRhs]);
    } else {
      const SimpleForm& sf = kSimpleForms[form - 1];
      x = drill::step(sf.op, v[sf.lhs], v[sf.rhs]);
    }
    if (!x) return false;
    drill::setFraction(c, xSlot, *x);
    return x->num >= 0 && x->den >= 0 && x->den <= 100;
  });
}

void reveal(分数& w, bool combined) {
  const auto scope = drill::revealScope(w, {combined ? u"xwbm" : u"asbm"});
  if (scope == drill::RevealScope::Nothing) return;
  for (GridCell& c : w.cells) c[combined ? Lbl::i : Lbl::f].caption = kSolvedFor;
  w.reveal(combined ? 4 : 3);
}

}  // namespace

void registerEquationDrills(FractionCommands& commands) {
  for (bool combined : {false, true}) {
    const QString make = combined ? QStringLiteral("xwbm") : QStringLiteral("asbm");
    commands.add(make, [combined, make](分数& w, FractionPorts& p) {
      drill::runDrawing(w, p, make, QStringLiteral(" 解下列各方程："), false,
                        [&](int i) { return fillCell(w, i, combined, p.rnd); });
    });
    commands.add(combined ? QStringLiteral("xwfq") : QStringLiteral("asfq"),
                 [combined](分数& w, FractionPorts&) { reveal(w, combined); });
  }
}

}  // namespace kv
