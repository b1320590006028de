/*
 * Helpers the fraction drills share while filling the grid: choosing operators, putting drawn
 * pairs in lowest terms, writing fractions and visibility into a GridCell, reading stored values
 * back and taking one exact step. runDrawing is the 出题 frame that fills every cell and records
 * which control drew the grid, and revealScope later compares that record with a reveal's own
 * drawings.
 */
#include "fractions/drillkit.h"

#include "core/numbers.h"

#include <cmath>

namespace kv::drill {

QChar operatorOf(int k) {
  static const QChar ops[] = {signchar::kWidePlus, signchar::kWideMinus, signchar::kTimes, signchar::kDivide};
  // (k - 1) & 3 wraps any k: 5 gives ＋ again and 0 gives ÷.
  return ops[(k - 1) & 3];
}

QChar drawOperator(RandomSource& rnd) { return operatorOf(static_cast<int>(draw(rnd, 4, 1))); }

QChar partner(QChar op) {
  if (op == signchar::kWidePlus) return signchar::kWideMinus;
  if (op == signchar::kWideMinus) return signchar::kWidePlus;
  if (op == signchar::kTimes) return signchar::kDivide;
  // Everything that is not ＋, － or × pairs with ×, including ÷ and any other character.
  return signchar::kTimes;
}

Fraction reduced(long long num, long long den) {
  // bdwlo(12, 18) is 6, giving 2/3.
  const auto g = bdwlo(num, den);
  if (!g || *g == 0) return {num, den};  // only a zero denominator gets here; drawn numbers never do
  return {num / *g, den / *g};
}

void setFraction(GridCell& c, int slot, const Fraction& f) {
  c[numeratorOf(slot)].caption = intText(f.num);
  c[denominatorOf(slot)].caption = intText(f.den);
}

void show(GridCell& c, std::initializer_list<Lbl> labels) {
  for (Lbl l : labels) c[l].visible = true;
}
void hide(GridCell& c, std::initializer_list<Lbl> labels) {
  for (Lbl l : labels) c[l].visible = false;
}
void showBars(GridCell& c, std::initializer_list<int> bars) {
  for (int b : bars) c.bars[static_cast<size_t>(b)] = true;
}

std::optional<long long> wholeOf(const ItemValue& v) {
  if (v.isEmpty()) return 0;
  if (v.isText()) {
    bool ok = false;
    const long long n = v.text().trimmed().toLongLong(&ok);
    // A text that is not a whole number reads 0, not none.
    return ok ? n : 0;
  }
  const double d = v.number();
  // 9.2e18 stays below the long long limit of about 9.22e18, so the cast that follows cannot
  // overflow.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  return static_cast<long long>(d);
}

void storeFraction(分数& w, int k, int i, const Fraction& f) {
  w.fracNum[static_cast<size_t>(k)][static_cast<size_t>(i)] = f.num;
  w.fracDen[static_cast<size_t>(k)][static_cast<size_t>(i)] = f.den;
}

std::optional<Fraction> step(QChar op, const Fraction& a, const Fraction& b) {
  auto v = fractionStep(op, a, b);
  // A fault and an empty value (an unknown operator) both become none.
  if (!v || !*v) return std::nullopt;
  return **v;
}

void runDrawing(分数& w, FractionPorts& p, const QString& control, const QString& heading, bool reseedOnce,
                const std::function<bool(int)>& fillCell) {
  w.beginDrill(heading);
  if (reseedOnce) p.rnd.reseed();
  for (int i = 0; i < kCellCount; ++i) {
    if (!fillCell(i)) {
      p.dlg.message(kRedrawCapMessage, kFractionCaption);
      return;
    }
  }
  // filledBy is set only after every cell succeeded, so a drawing stopped by a redraw cap never
  // marks the grid as this control's.
  w.filledBy = control;
}

RevealScope revealScope(const 分数& w, std::initializer_list<const char16_t*> ownDrawings) {
  if (w.filledBy.isEmpty()) return RevealScope::ShowOnly;
  for (const char16_t* c : ownDrawings)
    if (w.filledBy == QString::fromUtf16(c)) return RevealScope::Answer;
  return RevealScope::Nothing;
}

}  // namespace kv::drill
