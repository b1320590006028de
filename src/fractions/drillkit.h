#pragma once
// What the drills of 分数 share beyond the grid itself: the operator draw, reduced operands,
// reading and writing the window-level arrays, the common drawing frame of a 出题 command and the
// rule that decides whether a reveal may answer what the grid shows.
#include "fractions/fraction.h"
#include "core/redrawcap.h"
#include "fractions/fractionwindow.h"

#include <functional>
#include <initializer_list>
#include <optional>

namespace kv::drill {

inline const QString kEquals = QStringLiteral("＝");
inline const QString kDrillHeading = QStringLiteral(" 计算下列各题：");
using kv::kRedrawCapMessage;

// The operator list: k = 1 "＋", 2 "－", 3 "×", 4 "÷".
QChar operatorOf(int k);
// k = integer part of 4·r + 1.
QChar drawOperator(RandomSource& rnd);
// The other operator of the same level (＋ ↔ －, × ↔ ÷).
QChar partner(QChar op);

// A drawn pair in lowest terms; both numbers are at least 1.
Fraction reduced(long long num, long long den);

// A fraction's numerator and denominator into the labels of a slot (1..5).
void setFraction(GridCell& c, int slot, const Fraction& f);
void show(GridCell& c, std::initializer_list<Lbl> labels);
void hide(GridCell& c, std::initializer_list<Lbl> labels);
void showBars(GridCell& c, std::initializer_list<int> bars);

// An array element as a whole number: empty reads 0, a text its whole-number value (0 when it is
// none), a number its whole value; none when it lies beyond 64 bits or is not whole.
std::optional<long long> wholeOf(const ItemValue& v);
// fracNum[k](i) over fracDen[k](i), and back.
void storeFraction(分数& w, int k, int i, const Fraction& f);

// One step a op b where every fault (a zero divisor, an overflow, no operator) is no value.
std::optional<Fraction> step(QChar op, const Fraction& a, const Fraction& b);

// The frame of a 出题 command: heading and cleared grid, one reseed (unless the drill reseeds per
// cell), every cell filled by `fillCell` (false: its redraw cap was hit, reported to the user);
// the grid is then marked as drawn by `control`.
void runDrawing(分数& w, FractionPorts& p, const QString& control, const QString& heading, bool reseedOnce,
                const std::function<bool(int cell)>& fillCell);

// What a reveal may do on the grid as it stands.
enum class RevealScope {
  Answer,   // the grid shows problems of the reveal's own topic
  ShowOnly, // the grid is as loading leaves it: the slots appear with their empty captions
  Nothing,  // another topic drew the grid (or its drawing stopped short)
};
RevealScope revealScope(const 分数& w, std::initializer_list<const char16_t*> ownDrawings);

}  // namespace kv::drill

namespace kv {
// The drills beyond the one-step ones, each in its own file; registerFractionDrills adds them all.
void registerTwoStepDrills(FractionCommands& commands);
void registerMixedDrills(FractionCommands& commands);
void registerShortcutDrill(FractionCommands& commands);
void registerEquationDrills(FractionCommands& commands);
void registerWordProblems(FractionCommands& commands);
}  // namespace kv
