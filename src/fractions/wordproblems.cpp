// 基本问题 (kinds 1..14, one step) and 一般问题 (kinds 16..42, two or three steps).  The drawings
// keep every fraction proper and reduced; the solutions are worked at 求解 time with exact
// fraction steps from the numbers the drawing left in the cell's arrays.
#include "fractions/wordproblems.h"

#include "fractions/drillkit.h"
#include "fractions/wordtemplates.h"
#include "core/numbers.h"

#include <vector>

namespace kv {
namespace {

inline const QString kWordHeading = QStringLiteral(" 解下列问题：");
inline const QString kAsciiEquals = QStringLiteral("=");

// Any item that drill::wholeOf cannot read as a whole number counts as 0, so every reader below
// always gets a number.
long long whole(const ItemValue& v) { return drill::wholeOf(v).value_or(0); }

// Packs fractions 1..4 as numerator, denominator pairs: args[0..7] are N1, D1, N2, D2, N3, D3, N4,
// D4, so template argument 4 is D2 and argument 6 is D3. With 5/12 and 3/7 in the first two arrays
// the args begin 5, 12, 3, 7.
TemplateArgs argsOf(const 分数& w, int i) {
  const auto at = static_cast<size_t>(i);
  TemplateArgs a{};
  for (int k = 1; k <= 4; ++k) {
    a[static_cast<size_t>(2 * k - 2)] = whole(w.fracNum[static_cast<size_t>(k)][at]);
    a[static_cast<size_t>(2 * k - 1)] = whole(w.fracDen[static_cast<size_t>(k)][at]);
  }
  return a;
}

// The fractions of a word problem from the cell's raw draws: rawDraw3 is the denominator of the
// second one.
void formFractions(分数& w, int i, int count) {
  const auto at = static_cast<size_t>(i);
  // Fraction k pairs rawDraw 2k−1 and 2k. Only the second fraction is turned round, so rawDraw3 =
  // 8 and rawDraw4 = 6 give reduced(6, 8) rather than reduced(8, 6).
  for (int k = 1; k <= count; ++k) {
    const long long x = whole(w.rawDraw[static_cast<size_t>(2 * k - 1)][at]);
    const long long y = whole(w.rawDraw[static_cast<size_t>(2 * k)][at]);
    drill::storeFraction(w, k, i, k == 2 ? drill::reduced(y, x) : drill::reduced(x, y));
  }
}

// Draws six different kinds from `first` on (`count` of them), the sentence into T(i) right after
// each.  `allowed` may refuse a kind for a cell's numbers.
bool drawKinds(分数& w, RandomSource& rnd, long long count, long long first,
               const std::function<bool(int, long long)>& allowed) {
  // Each cell's kind is checked against the kinds of the cells before it, so the six kinds are
  // distinct. The function returns false as soon as one cell's redrawUntil gives up, and the later
  // cells keep their old kinds and sentences.
  for (int i = 0; i < kCellCount; ++i) {
    const auto at = static_cast<size_t>(i);
    long long kind = 0;
    if (!redrawUntil([&] {
          kind = draw(rnd, count, first);
          for (int e = 0; e < i; ++e)
            if (whole(w.cellProblemNo[static_cast<size_t>(e)]) == kind) return false;
          return allowed(i, kind);
        }))
      return false;
    w.cellProblemNo[at] = kind;
    // The sentence is numbered from 1 with "、" and is filled from the cell's current fraction
    // arrays. drawWordProblems therefore has to form the fractions before it calls this.
    w.cells[at].T = intText(i + 1) + QStringLiteral("、") + quuj(argsOf(w, i), static_cast<double>(kind));
  }
  return true;
}

void drawWordProblems(分数& w, FractionPorts& p, bool general) {
  // This name is recorded in filledBy at the end, and solveAll hands the same name to
  // drill::revealScope.
  const QString control = general ? QStringLiteral("gubm") : QStringLiteral("aubm");
  w.beginDrill(kWordHeading);
  p.rnd.reseed();
  for (int i = 0; i < kCellCount; ++i) {
    const auto at = static_cast<size_t>(i);
    // Each cell is redrawn until its numbers pass every test. The raw draws are written to rawDraw
    // on every attempt, so the last, passing attempt overwrites any rejected one.
    const bool ok = redrawUntil([&] {
      // The general problems draw the second fraction's numerator before its denominator.
      const int order[] = {1, 2, general ? 4 : 3, general ? 3 : 4, 5, 6, 7, 8};
      // Entry 0 is unused, so raw is indexed 1..8 like rawDraw. The simple problems fill only
      // entries 1..4.
      long long raw[9] = {};
      for (int k = 0; k < (general ? 8 : 4); ++k) {
        raw[order[k]] = draw(p.rnd, 20, 2);
        w.rawDraw[static_cast<size_t>(order[k])][at] = raw[order[k]];
      }
      // Equal raw pairs would make a fraction of value 1, so the attempt is redrawn.
      if (raw[1] == raw[2] || raw[3] == raw[4]) return false;
      if (general && (raw[5] == raw[6] || raw[7] == raw[8])) return false;
      formFractions(w, i, general ? 4 : 2);
      const long long n1 = whole(w.fracNum[1][at]), d1 = whole(w.fracDen[1][at]);
      const long long n2 = whole(w.fracNum[2][at]), d2 = whole(w.fracDen[2][at]);
      // Both leading fractions must be proper, and the first needs a denominator of at least 10
      // after reduction. For example, raws 6 and 12 reduce to 1/2 and are refused.
      if (d1 <= n1 || d2 <= n2 || d1 < 10) return false;
      if (!general) return true;
      const long long n3 = whole(w.fracNum[3][at]), d3 = whole(w.fracDen[3][at]);
      // The fourth fraction is kept from being 1 only by the raw test above.
      return n3 < d3 && d3 != d2;  // the two given times of a work problem differ
    });
    // A cell that hits the cap ends the drawing. The cells before it keep their new numbers, no
    // kinds or sentences are drawn, and filledBy is left as it was.
    if (!ok) {
      p.dlg.message(drill::kRedrawCapMessage, kFractionCaption);
      return;
    }
  }
  bool ok = false;
  if (general) {
    // Kind 27 takes N3 from N2/D2 of 100·N1: a cell where that leaves nothing gets another kind.
    ok = drawKinds(w, p.rnd, 27, 16, [&w](int i, long long kind) {
      if (kind != 27) return true;
      const auto at = static_cast<size_t>(i);
      return 100 * whole(w.fracNum[1][at]) * whole(w.fracNum[2][at]) >
             whole(w.fracNum[3][at]) * whole(w.fracDen[2][at]);
    });
  } else {
    // Kinds 7 and 8 give the second numerator as a discount in tenths (折): one of 10 or more is
    // no discount at all ("16折"), so such a cell gets another kind.
    ok = drawKinds(w, p.rnd, 14, 1, [&w](int i, long long kind) {
      // A cell with N2 = 8 may take kind 7 (8折); a cell with N2 = 12 may not.
      return (kind != 7 && kind != 8) || whole(w.fracNum[2][static_cast<size_t>(i)]) < 10;
    });
  }
  if (!ok) {
    p.dlg.message(drill::kRedrawCapMessage, kFractionCaption);
    return;
  }
  // filledBy is recorded only after every cell has its numbers, kind and sentence, so an early
  // return leaves it untouched.
  w.filledBy = control;
}

// A step without a value clears the slot's labels, so an earlier result does not stay on show.
void writeResult(GridCell& c, int slot, const std::optional<Fraction>& r) {
  if (r) {
    drill::setFraction(c, slot, *r);
  } else {
    c[numeratorOf(slot)].caption.clear();
    c[denominatorOf(slot)].caption.clear();
  }
}

// ---- 基本问题 ----

enum class SimpleRow { DivideByPart, TakePart, FirstByOther, OtherByFirst, Discount, BeforeDiscount };

// Kinds outside 1..14 give no row, and solveSimpleCell then stops after showing the labels.
std::optional<SimpleRow> simpleRowOf(long long kind) {
  switch (kind) {
    case 1: case 6: case 9: case 11: case 13: return SimpleRow::DivideByPart;
    case 2: case 5: case 10: case 12: case 14: return SimpleRow::TakePart;
    case 3: return SimpleRow::FirstByOther;
    case 4: return SimpleRow::OtherByFirst;
    case 7: return SimpleRow::Discount;
    case 8: return SimpleRow::BeforeDiscount;
    default: return std::nullopt;
  }
}

// ---- 一般问题 ----

// What a fraction place of a solution row holds.
enum Src {
  None,
  N1, H1,       // N1/1, 100·N1/1
  N2D2, N2W,    // N2/D2, N2/1
  N3D3, N3W,    // N3/D3, N3/1
  D3D3,         // the whole 1 as D3/D3
  Unit,         // 1/1
  PerD2, PerD3, PerD4, PerP, PerQ,  // daily shares 1/D2, 1/D3, 1/D4, 1/P, 1/Q (P ≤ Q of D2, D3)
  Share,        // N2/(D2 + N2), shown as N2 over "D2＋N2"
  // R1 and R2 carry the values of earlier steps in solveGeneralCell; writePlace writes no labels
  // for them.
  R1, R2,       // results of the first and second step
};

// One exact step op(lhs, rhs). A nonzero keep stores the step's value into that fraction array
// through drill::storeFraction.
struct GStep {
  QChar op;
  Src lhs, rhs;
  int keep;  // fraction array that keeps the result, 0 for none
};

// One solution layout: a, d, g and j are the sources of fraction places 1..4, o, c, f, i and L are
// the texts around them, and steps is the working that yields the result.
struct GeneralRow {
  std::vector<int> kinds;
  const char16_t* o;  // nullptr: not shown
  Src a;
  const char16_t* c;
  Src d;
  const char16_t* f;
  Src g;
  const char16_t* i;  // nullptr: i, j/k and Line4 hidden (the result stands in g/h)
  Src j;              // R… for the result, or the fourth fraction
  const char16_t* L;  // nullptr: not shown
  std::vector<GStep> steps;
};

const std::vector<GeneralRow>& generalRows() {
  // Built once. A kind listed in several rows would take the first one, because generalRowOf
  // searches in order. Kind 33 with D2 = 4 and D3 = 6 works 1/4 ＋ 1/6 = 5/12, kept in array 3,
  // then 1 ÷ 5/12 = 12/5. The kind 35 row carries g = PerD3, i = "＋", j = PerD4 and L = ")=", so
  // its result takes place 5.
  static const std::vector<GeneralRow> rows{
      {{15}, nullptr, N1, u"÷", N2D2, u"÷", N3D3, u"=", R2, nullptr,
       {{signchar::kDivide, N1, N2D2, 2}, {signchar::kDivide, R1, N3D3, 0}}},
      {{16}, nullptr, N1, u"×", N2D2, u"×", N3D3, u"=", R2, nullptr,
       {{signchar::kTimes, N1, N2D2, 2}, {signchar::kTimes, R1, N3D3, 0}}},
      {{17}, nullptr, N1, u"×", N2D2, u"÷", N3D3, u"=", R2, nullptr,
       {{signchar::kTimes, N1, N2D2, 2}, {signchar::kDivide, R1, N3D3, 0}}},
      {{18}, nullptr, N1, u"÷", N2D2, u"×", N3D3, u"=", R2, nullptr,
       {{signchar::kDivide, N1, N2D2, 2}, {signchar::kTimes, R1, N3D3, 0}}},
      {{19, 22, 29}, nullptr, N1, u"×(", D3D3, u"－", N3D3, u")=", R2, nullptr,
       {{signchar::kWideMinus, D3D3, N3D3, 2}, {signchar::kTimes, N1, R1, 0}}},
      {{20, 21, 30}, nullptr, N1, u"÷(", D3D3, u"－", N3D3, u")=", R2, nullptr,
       {{signchar::kWideMinus, D3D3, N3D3, 2}, {signchar::kDivide, N1, R1, 0}}},
      {{23}, nullptr, N1, u"×(", D3D3, u"＋", N3D3, u")=", R2, nullptr,
       {{signchar::kWidePlus, D3D3, N3D3, 2}, {signchar::kTimes, N1, R1, 0}}},
      {{24}, nullptr, N1, u"÷(", D3D3, u"＋", N3D3, u")=", R2, nullptr,
       {{signchar::kWidePlus, D3D3, N3D3, 2}, {signchar::kDivide, N1, R1, 0}}},
      {{25}, nullptr, N1, u"×", N2D2, u"＋", N3W, u"=", R2, nullptr,
       {{signchar::kTimes, N1, N2D2, 2}, {signchar::kWidePlus, R1, N3W, 0}}},
      {{26}, u"(", H1, u"－", N2W, u")÷", N3D3, u"=", R2, nullptr,
       {{signchar::kWideMinus, H1, N2W, 1}, {signchar::kDivide, R1, N3D3, 0}}},
      {{27}, nullptr, H1, u"×", N2D2, u"－", N3W, u"=", R2, nullptr,
       {{signchar::kTimes, H1, N2D2, 2}, {signchar::kWideMinus, R1, N3W, 0}}},
      {{28}, u"(", N1, u"＋", N2W, u")÷", N3D3, u"=", R2, nullptr,
       {{signchar::kWidePlus, N1, N2W, 1}, {signchar::kDivide, R1, N3D3, 0}}},
      {{31}, nullptr, N1, u"÷", Share, u"=", R1, nullptr, None, nullptr, {{signchar::kDivide, N1, Share, 0}}},
      {{32}, nullptr, N1, u"×", Share, u"=", R1, nullptr, None, nullptr, {{signchar::kTimes, N1, Share, 0}}},
      {{33}, nullptr, Unit, u"÷(", PerD2, u"＋", PerD3, u")=", R2, nullptr,
       {{signchar::kWidePlus, PerD2, PerD3, 3}, {signchar::kDivide, Unit, R1, 0}}},
      {{34, 36, 37, 38, 39, 40, 41, 42}, nullptr, Unit, u"÷(", PerP, u"－", PerQ, u")=", R2, nullptr,
       {{signchar::kWideMinus, PerP, PerQ, 3}, {signchar::kDivide, Unit, R1, 0}}},
      {{35}, nullptr, Unit, u"÷(", PerD2, u"＋", PerD3, u"＋", PerD4, u")=",
       {{signchar::kWidePlus, PerD2, PerD3, 3}, {signchar::kWidePlus, R1, PerD4, 4}, {signchar::kDivide, Unit, R2, 0}}},
  };
  return rows;
}

// A linear search in row order. A kind that is in no row gives nullptr, and the cell keeps only
// the common labels.
const GeneralRow* generalRowOf(long long kind) {
  for (const GeneralRow& r : generalRows())
    for (int k : r.kinds)
      if (k == kind) return &r;
  return nullptr;
}

// These are the numbers a general solution reads, taken before any array is changed. D1 is left
// out because every source uses N1 as N1/1 or 100·N1/1.
struct CellNumbers {
  long long n1, n2, d2, n3, d3, d4;
};

// Kind 34 with D2 = 12 and D3 = 8 gives p = 8 and q = 12, so PerP − PerQ = 1/8 − 1/12 = 1/24 and 1
// ÷ 1/24 = 24. This matches the template's Smaller and Larger of arguments 4 and 6. H1 and Share
// give no value when the 64-bit product or sum overflows, and None gives none either.
std::optional<Fraction> valueOf(Src s, const CellNumbers& v, const std::optional<Fraction>& r1,
                                const std::optional<Fraction>& r2) {
  const long long p = std::min(v.d2, v.d3), q = std::max(v.d2, v.d3);
  switch (s) {
    case N1: return Fraction{v.n1, 1};
    case H1: {
      long long h = 0;
      if (__builtin_mul_overflow(v.n1, 100LL, &h)) return std::nullopt;
      return Fraction{h, 1};
    }
    case N2D2: return Fraction{v.n2, v.d2};
    case N2W: return Fraction{v.n2, 1};
    case N3D3: return Fraction{v.n3, v.d3};
    case N3W: return Fraction{v.n3, 1};
    case D3D3: return Fraction{v.d3, v.d3};
    case Unit: return Fraction{1, 1};
    case PerD2: return Fraction{1, v.d2};
    case PerD3: return Fraction{1, v.d3};
    case PerD4: return Fraction{1, v.d4};
    case PerP: return Fraction{1, p};
    case PerQ: return Fraction{1, q};
    case Share: {
      long long den = 0;
      if (__builtin_add_overflow(v.d2, v.n2, &den)) return std::nullopt;
      return Fraction{v.n2, den};
    }
    case R1: return r1;
    case R2: return r2;
    case None: break;
  }
  return std::nullopt;
}

// The labels of one fraction place of the row.
void writePlace(GridCell& c, int slot, Src s, const CellNumbers& v) {
  auto set = [&](const QString& up, const QString& down) {
    c[numeratorOf(slot)].caption = up;
    c[denominatorOf(slot)].caption = down;
  };
  const QString one = QStringLiteral("1");
  const long long p = std::min(v.d2, v.d3), q = std::max(v.d2, v.d3);
  switch (s) {
    case N1: set(intText(v.n1), one); break;
    case H1: {
      long long h = 0;
      set(__builtin_mul_overflow(v.n1, 100LL, &h) ? QString() : intText(h), one);
      break;
    }
    case N2D2: set(intText(v.n2), intText(v.d2)); break;
    case N2W: set(intText(v.n2), one); break;
    case N3D3: set(intText(v.n3), intText(v.d3)); break;
    case N3W: set(intText(v.n3), one); break;
    case D3D3: set(intText(v.d3), intText(v.d3)); break;
    case Unit: set(one, one); break;
    case PerD2: set(one, intText(v.d2)); break;
    case PerD3: set(one, intText(v.d3)); break;
    case PerD4: set(one, intText(v.d4)); break;
    case PerP: set(one, intText(p)); break;
    case PerQ: set(one, intText(q)); break;
    case Share: set(intText(v.n2), intText(v.d2) + signchar::kWidePlus + intText(v.n2)); break;
    case R1:
    case R2:
    case None: break;
  }
}

// The inputs that the solution overwrites, besides the kept step results.
void markChangedNumbers(分数& w, int i, long long kind, const CellNumbers& v) {
  const auto at = static_cast<size_t>(i);
  w.fracDen[1][at] = 1LL;
  if (kind == 25 || kind == 27) w.fracDen[3][at] = 1LL;
  long long h = 0;
  if ((kind == 26 || kind == 27) && !__builtin_mul_overflow(v.n1, 100LL, &h)) w.fracNum[1][at] = h;
  if (kind == 26 || kind == 28) w.fracDen[2][at] = 1LL;
  long long s = 0;
  if ((kind == 31 || kind == 32) && !__builtin_add_overflow(v.d2, v.n2, &s)) w.fracDen[2][at] = s;
  if (kind >= 33 && kind <= 42) {
    for (int k : {1, 2, 3}) w.fracNum[static_cast<size_t>(k)][at] = 1LL;
    if (kind == 35) w.fracNum[4][at] = 1LL;
  }
}

void solveAll(分数& w, bool general) {
  // Nothing returns at once, ShowOnly only shows the problem labels, and any other scope works
  // every cell.
  const auto scope = drill::revealScope(w, {general ? u"gubm" : u"aubm"});
  if (scope == drill::RevealScope::Nothing) return;
  for (int i = 0; i < kCellCount; ++i) {
    GridCell& c = w.cells[static_cast<size_t>(i)];
    if (scope == drill::RevealScope::ShowOnly) {
      drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h});
      drill::showBars(c, {1, 2, 3});
      if (general) {
        drill::show(c, {Lbl::i, Lbl::j, Lbl::k});
        drill::showBars(c, {4});
      }
      continue;
    }
    if (general) {
      // Worked from the numbers the drawing gave, so a repeated 求解 shows the same solution.
      formFractions(w, i, 4);
      solveGeneralCell(w, i);
    } else {
      solveSimpleCell(w, i);
    }
  }
}

}  // namespace

// The row decides op and the two operands. Kind 1 with N1 = 12 and 3/4 works 12 ÷ 3/4 = 16, and
// kind 7 with N1 = 40 and N2 = 8 works 40 × 8/10 = 32. The result goes to place 3 (g/h), and the
// fraction arrays are only read.
void solveSimpleCell(分数& w, int i) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h});
  drill::showBars(c, {1, 2, 3});
  const auto row = simpleRowOf(whole(w.cellProblemNo[at]));
  if (!row) return;
  const long long n1 = whole(w.fracNum[1][at]), n2 = whole(w.fracNum[2][at]), d2 = whole(w.fracDen[2][at]);
  QChar op = signchar::kDivide;
  Fraction l{n1, 1}, r{n2, d2};
  switch (*row) {
    case SimpleRow::DivideByPart: break;
    case SimpleRow::TakePart: op = signchar::kTimes; break;
    case SimpleRow::FirstByOther: r = {n2, 1}; break;
    case SimpleRow::OtherByFirst: l = {n2, 1}, r = {n1, 1}; break;
    case SimpleRow::Discount: op = signchar::kTimes, r = {n2, 10}; break;
    case SimpleRow::BeforeDiscount: r = {n2, 10}; break;
  }
  c[Lbl::c].caption = op;
  c[Lbl::f].caption = kAsciiEquals;
  drill::setFraction(c, 1, l);
  drill::setFraction(c, 2, r);
  writeResult(c, 3, drill::step(op, l, r));
}

// Reading v first matters, because the N1/1 write below and markChangedNumbers overwrite the
// arrays that v comes from.
void solveGeneralCell(分数& w, int i) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  const auto at = static_cast<size_t>(i);
  const CellNumbers v{whole(w.fracNum[1][at]), whole(w.fracNum[2][at]), whole(w.fracDen[2][at]),
                      whole(w.fracNum[3][at]), whole(w.fracDen[3][at]), whole(w.fracDen[4][at])};
  // Common to every kind.
  drill::show(c, {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e, Lbl::f, Lbl::g, Lbl::h, Lbl::i, Lbl::j, Lbl::k});
  drill::showBars(c, {1, 2, 3, 4});
  // These default labels stay in place for a kind with no row.
  c[Lbl::i].caption = kAsciiEquals;
  w.fracDen[1][at] = 1LL;
  writePlace(c, 1, N1, v);
  writePlace(c, 2, N2D2, v);
  writePlace(c, 3, N3D3, v);

  const long long kind = whole(w.cellProblemNo[at]);
  const GeneralRow* row = generalRowOf(kind);
  if (!row) return;
  if (row->o) c[Lbl::o] = {QString::fromUtf16(row->o), true};
  writePlace(c, 1, row->a, v);
  c[Lbl::c].caption = QString::fromUtf16(row->c);
  writePlace(c, 2, row->d, v);
  c[Lbl::f].caption = QString::fromUtf16(row->f);
  // The result goes to place 3 when the row has no i text, to place 4 by default, and to place 5
  // when the row has an L text, which only kind 35 does.
  int resultSlot = 4;
  if (!row->i) {
    resultSlot = 3;
    drill::hide(c, {Lbl::i, Lbl::j, Lbl::k});
    c.bars[4] = false;
  } else {
    writePlace(c, 3, row->g, v);
    c[Lbl::i].caption = QString::fromUtf16(row->i);
    if (row->L) {
      resultSlot = 5;
      writePlace(c, 4, row->j, v);
      c[Lbl::L] = {QString::fromUtf16(row->L), true};
      drill::show(c, {Lbl::m, Lbl::n});
      c.bars[5] = true;
    }
  }
  // Called after the labels are written and with v from before, so both the labels and the steps
  // use the drawn numbers.
  markChangedNumbers(w, i, kind, v);

  std::optional<Fraction> r1, r2, last;
  // Step 0 fills r1 and each later step fills r2. For kind 35 with D2 = 3, D3 = 6 and D4 = 6: 1/3
  // ＋ 1/6 = 1/2 (kept in array 3), ＋ 1/6 = 2/3 (kept in array 4), then 1 ÷ 2/3 = 3/2 in place 5.
  for (size_t s = 0; s < row->steps.size(); ++s) {
    const GStep& st = row->steps[s];
    const auto l = valueOf(st.lhs, v, r1, r2), r = valueOf(st.rhs, v, r1, r2);
    last = l && r ? drill::step(st.op, *l, *r) : std::nullopt;
    if (!last) break;  // this cell gets no result; the others go on
    if (st.keep) drill::storeFraction(w, st.keep, i, *last);
    (s == 0 ? r1 : r2) = last;
  }
  // After a failed step, last is empty and the result labels are cleared, while the values kept by
  // earlier steps stay stored.
  writeResult(c, resultSlot, last);
}

// The bm commands draw and the fq commands solve; each solve command reaches its drawing through
// the aubm or gubm name that solveAll hands to revealScope.
void registerWordProblems(FractionCommands& commands) {
  commands.add(QStringLiteral("aubm"), [](分数& w, FractionPorts& p) { drawWordProblems(w, p, false); });
  commands.add(QStringLiteral("aufq"), [](分数& w, FractionPorts&) { solveAll(w, false); });
  commands.add(QStringLiteral("gubm"), [](分数& w, FractionPorts& p) { drawWordProblems(w, p, true); });
  commands.add(QStringLiteral("gufq"), [](分数& w, FractionPorts&) { solveAll(w, true); });
}

}  // namespace kv
