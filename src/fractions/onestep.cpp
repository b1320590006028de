// The one-step drills of 分数: six problems fraction ∘ fraction per command, the answer kept in
// the hidden slot after the second fraction until 计算 shows it.
#include "fractions/drillkit.h"
#include "fractions/fraction.h"
#include "fractions/fractionwindow.h"
#include "core/numbers.h"

namespace kv {
namespace {

const QString kOneStepHeading = QStringLiteral(" 计算下列各题：");
const QString kEquals = QStringLiteral("＝");
const QChar kOperators[] = {signchar::kWidePlus, signchar::kWideMinus, signchar::kTimes, signchar::kDivide};

struct OneStepDrill {
  const char16_t* make;
  const char16_t* show;
  int fixedOperator;  // 0..3, or -1 for an operator drawn per cell
  bool rejectNegative;
};

constexpr OneStepDrill kDrills[] = {
    {u"lkbm", u"lkyt", 0, false},  // 加法
    {u"uibm", u"uiyt", 1, true},   // 减法
    {u"tibm", u"tiyt", 2, false},  // 乘法
    {u"bibm", u"biyt", 3, false},  // 除法
    {u"vibm", u"viyt", -1, true},  // 杂法
};

// A drawn pair in lowest terms.
Fraction reduced(long long num, long long den) {
  const long long g = *bdwlo(num, den);  // both drawn from 2 upwards: never 0
  return {num / g, den / g};
}

void setFraction(GridCell& c, int slot, const Fraction& f) {
  c[numeratorOf(slot)].caption = intText(f.num);
  c[denominatorOf(slot)].caption = intText(f.den);
}

// Fills one cell; false when no acceptable draw came within the redraw cap.
bool fillCell(分数& w, int i, const OneStepDrill& drill, RandomSource& rnd) {
  GridCell& c = w.cells[static_cast<size_t>(i)];
  for (Lbl l : {Lbl::a, Lbl::b, Lbl::c, Lbl::d, Lbl::e}) c[l].visible = true;
  c.bars[1] = c.bars[2] = true;
  const QChar op = drill.fixedOperator >= 0 ? kOperators[drill.fixedOperator] : kOperators[draw(rnd, 4, 1) - 1];
  c[Lbl::c].caption = op;
  c[Lbl::f].caption = kEquals;
  return redrawUntil([&] {
    const long long r1 = draw(rnd, 36, 2), r2 = draw(rnd, 36, 2), r3 = draw(rnd, 36, 2), r4 = draw(rnd, 36, 2);
    if (r1 == r2 || r3 == r4) return false;  // no operand may equal 1
    w.rawDraw[1][i] = r1;
    w.rawDraw[2][i] = r2;
    w.rawDraw[3][i] = r3;
    w.rawDraw[4][i] = r4;
    const Fraction first = reduced(r1, r2);
    const Fraction second = reduced(r4, r3);  // rawDraw3 is the denominator
    w.fracNum[1][i] = first.num;
    w.fracDen[1][i] = first.den;
    w.fracNum[2][i] = second.num;
    w.fracDen[2][i] = second.den;
    setFraction(c, 1, first);
    setFraction(c, 2, second);
    // The operator is read back from its label, the cell's single source of it.
    auto answer = fractionStep(c[Lbl::c].caption.at(0), first, second);
    if (!answer || !*answer) return false;  // a draw that cannot be computed is drawn again
    const Fraction v = **answer;
    setFraction(c, 3, v);
    if (v.den > 100) return false;
    if (drill.rejectNegative && (v.num < 0 || v.den < 0)) return false;
    return true;
  });
}

void runDrill(分数& w, FractionPorts& p, const OneStepDrill& drill) {
  w.beginDrill(kOneStepHeading);
  p.rnd.reseed();
  for (int i = 0; i < kCellCount; ++i) {
    if (!fillCell(w, i, drill, p.rnd)) {
      p.dlg.message(kRedrawCapMessage, kFractionCaption);
      return;
    }
  }
  w.filledBy = QString::fromUtf16(drill.make);
}

}  // namespace

void registerOneStepDrills(FractionCommands& commands) {
  for (const OneStepDrill& d : kDrills) {
    commands.add(QString::fromUtf16(d.make), [&d](分数& w, FractionPorts& p) { runDrill(w, p, d); });
    // The five reveals are one step: each shows the answers of any one-step drill.
    commands.add(QString::fromUtf16(d.show), [](分数& w, FractionPorts&) {
      if (drill::revealScope(w, {u"lkbm", u"uibm", u"tibm", u"bibm", u"vibm"}) != drill::RevealScope::Nothing)
        w.reveal(3);
    });
  }
}

}  // namespace kv
