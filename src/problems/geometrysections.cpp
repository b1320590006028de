// The twelve geometry commands of 自动出题 (平面图形 and 立体图形).  Each draws the values of all
// its problems first, then, problem by problem, a unit and a kind not yet used in the section, and
// writes the problem with the geometry builders; on request the solution block follows.
#include "problems/geometry.h"

#include "core/numbers.h"
#include "problems/sections.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

const QString kHeading = QStringLiteral("解下列问题：");
const QString kTwoDecimalsHeading = QStringLiteral("解下列问题：(得数保留两位小数)");

// A drawn length: whole, or a drawn whole number of tenths re-rounded through `decimals` places.
ItemValue length(RandomSource& rnd, long long K, long long B, bool whole, int decimals) {
  const long long n = draw(rnd, K, B);
  if (whole) return static_cast<float>(n);
  return roundThrough(static_cast<double>(n) / 10.0, decimals);
}

// A derived value: re-rounded through `decimals` places in decimal mode, as computed otherwise.
ItemValue derived(double v, bool whole, int decimals) { return whole ? v : roundThrough(v, decimals); }

double num(const 自动出题& w, int slot, int i) { return w.itemNum[slot][i].number(); }

template <class Attempt>
void untilAccepted(Attempt attempt) {
  if (!redrawUntil(attempt)) throw RedrawCapReached();
}

// The first two lengths, the larger in slot 1.  Kinds that state one length shorter than the
// other by the second (7, 8, 19, 22, 28, 31, 37, 38) would leave a width, height or upper base of
// 0 for two equal draws, so an equal pair is drawn again.
void unequalPair(自动出题& w, RandomSource& rnd, int i, long long K, long long B, bool whole, int decimals) {
  ItemValue a, b;
  untilAccepted([&] {
    a = length(rnd, K, B, whole, decimals);
    b = length(rnd, K, B, whole, decimals);
    return a.number() != b.number();
  });
  if (a.number() < b.number()) std::swap(a, b);
  w.itemNum[1][i] = a;
  w.itemNum[2][i] = b;
}

// The larger of two draws in slot 1, the smaller in slot 2 (equal values stay).
void orderedPair(自动出题& w, RandomSource& rnd, int i, long long K, long long B, bool whole, int decimals) {
  ItemValue a = length(rnd, K, B, whole, decimals);
  ItemValue b = length(rnd, K, B, whole, decimals);
  if (a.number() < b.number()) std::swap(a, b);
  w.itemNum[1][i] = a;
  w.itemNum[2][i] = b;
}

// Circumference 6.28·r and area r·r·3.14 of the radius in slot 1, in slots 9 and 10.
void circleValues(自动出题& w, int i, bool whole) {
  const double r = num(w, 1, i);
  w.itemNum[9][i] = derived(6.28 * r, whole, 3);
  w.itemNum[10][i] = derived(r * r * 3.14, whole, 4);
}

// Draw rules, problem i.
void fourLengths(自动出题& w, RandomSource& rnd, int i, bool whole) {
  unequalPair(w, rnd, i, 89, 11, whole, 2);
  w.itemNum[4][i] = length(rnd, 89, 11, whole, 2);
  w.itemNum[3][i] = length(rnd, 89, 11, whole, 2);
}
void mixedPlane(自动出题& w, RandomSource& rnd, int i, bool whole) {
  fourLengths(w, rnd, i, whole);
  circleValues(w, i, whole);
}
void oneSide(自动出题& w, RandomSource& rnd, int i, bool whole) { w.itemNum[1][i] = length(rnd, 89, 11, whole, 2); }
void oneRadius(自动出题& w, RandomSource& rnd, int i, bool whole) {
  w.itemNum[1][i] = whole ? length(rnd, 21, 1, true, 2) : length(rnd, 21, 11, false, 2);
  circleValues(w, i, whole);
}

void cuboidValues(自动出题& w, int i, bool whole) {
  const double a = num(w, 1, i), b = num(w, 2, i), c = num(w, 3, i);
  w.itemNum[9][i] = derived(a * b * c, whole, 3);
  w.itemNum[10][i] = derived(a * b, whole, 2);
}
void cubeValues(自动出题& w, int i, bool whole) {
  const double a = num(w, 1, i);
  w.itemNum[9][i] = derived(a * a * a, whole, 3);
  w.itemNum[10][i] = derived(a * a, whole, 2);
}
// Circumference, base area, volume and lateral area of the cylinder of radius slot 1 and height
// slot 2, each from the one before as stored.
void cylinderValues(自动出题& w, int i, bool whole) {
  const double r = num(w, 1, i), h = num(w, 2, i);
  w.itemNum[9][i] = derived(2 * r * 3.14, whole, 3);
  w.itemNum[10][i] = derived(r * r * 3.14, whole, 4);
  w.itemNum[7][i] = derived(h * num(w, 10, i), whole, 5);
  w.itemNum[8][i] = derived(h * num(w, 9, i), whole, 4);
}

void cuboid(自动出题& w, RandomSource& rnd, int i, bool whole) {
  orderedPair(w, rnd, i, 19, 11, whole, 2);
  w.itemNum[4][i] = length(rnd, 19, 11, whole, 2);
  w.itemNum[3][i] = length(rnd, 19, 11, whole, 2);
  cuboidValues(w, i, whole);
}
void cube(自动出题& w, RandomSource& rnd, int i, bool whole) {
  w.itemNum[1][i] = length(rnd, 19, 11, whole, 2);
  cubeValues(w, i, whole);
}
void cylinder(自动出题& w, RandomSource& rnd, int i, bool whole) {
  w.itemNum[1][i] = length(rnd, 19, 1, whole, 2);
  w.itemNum[2][i] = length(rnd, 19, 11, whole, 1);
  cylinderValues(w, i, whole);
}
void cone(自动出题& w, RandomSource& rnd, int i, bool whole) {
  w.itemNum[1][i] = whole ? length(rnd, 19, 1, true, 1) : length(rnd, 29, 11, false, 1);
  w.itemNum[2][i] = length(rnd, 19, 11, whole, 1);
  cylinderValues(w, i, whole);
}
void mixedSolid(自动出题& w, RandomSource& rnd, int i, bool whole) {
  orderedPair(w, rnd, i, 89, 11, whole, 1);
  w.itemNum[4][i] = length(rnd, 89, 11, whole, 1);
  w.itemNum[3][i] = length(rnd, 89, 11, whole, 1);
  const double a = num(w, 1, i), b = num(w, 2, i);
  w.itemNum[9][i] = derived(6.28 * a, whole, 3);
  w.itemNum[10][i] = derived(a * a * 3.14, whole, 4);
  w.itemNum[7][i] = derived(b * num(w, 10, i), whole, 5);
  w.itemNum[8][i] = derived(b * num(w, 9, i), whole, 4);
}

// The mixed solid section drew circle values for every problem; a cuboid or cube kind states the
// volume and base area of its own solid instead, so that its data agree with one another.
void ownSolidValues(自动出题& w, int i, int kind, bool whole) {
  if (kind >= 52 && kind <= 66) cuboidValues(w, i, whole);
  else if (kind >= 67 && kind <= 75) cubeValues(w, i, whole);
}

using DrawRule = void (*)(自动出题&, RandomSource&, int, bool);
using KindHook = void (*)(自动出题&, int, int, bool);

struct GeometrySection {
  long long kindCount, firstKind;  // the kinds drawn: firstKind onwards
  int problems;
  int drawn;                       // problems whose values are drawn
  DrawRule drawValues;
  bool twoDecimalsHeading = false;  // the trapezium section in decimal mode
  KindHook beforeBuild = nullptr;
};

void runGeometry(自动出题& w, Ports& p, const GeometrySection& s) {
  const bool whole = isWhole(p.mode);
  w.append(s.twoDecimalsHeading && !whole ? kTwoDecimalsHeading : kHeading);
  for (int i = 1; i <= 20; ++i) {
    w.itemText[2][i] = QString();
    w.itemText[1][i] = QString();
  }
  p.rnd.reseed();
  for (int i = 1; i <= s.drawn; ++i) s.drawValues(w, p.rnd, i, whole);
  w.lineBreak();
  std::vector<int> kinds;
  for (int i = 1; i <= s.problems; ++i) {
    p.rnd.reseed();
    const int unit = static_cast<int>(draw(p.rnd, 3, 0));
    int kind = 0;
    untilAccepted([&] {
      kind = static_cast<int>(draw(p.rnd, s.kindCount, s.firstKind));
      return std::find(kinds.begin(), kinds.end(), kind) == kinds.end();
    });
    kinds.push_back(kind);
    if (s.beforeBuild) s.beforeBuild(w, i, kind, whole);
    w.append(QStringLiteral("(") + QString::number(i) + QStringLiteral(")  "));
    const GeometryArgs args = geometryArgs(w, i, kind, unit);
    mwjbj(w, args);
    w.itemText[2][i] = mwjfq(w, args, p.mode);
  }
  w.showDoc();
}

void geometryCommand(自动出题& w, Ports& p, const GeometrySection& s) {
  const QString before = w.docText;
  runGuarded(w, p, [&] { runGeometry(w, p, s); });
  // A section cancelled by the redraw cap asks nothing.
  if (w.docText == before) return;
  if (p.dlg.askOkCancel(kAskSolve)) yfth(w);
}

}  // namespace

void tyga_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 12, .firstKind = 1, .problems = 4, .drawn = 5, .drawValues = fourLengths});
}
void gyga_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 3, .firstKind = 13, .problems = 2, .drawn = 5, .drawValues = oneSide});
}
void gtllg_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 9, .firstKind = 16, .problems = 4, .drawn = 5, .drawValues = fourLengths});
}
void dqga_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 9, .firstKind = 25, .problems = 4, .drawn = 5, .drawValues = fourLengths});
}
void suga_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 12, .firstKind = 34, .problems = 4, .drawn = 5, .drawValues = fourLengths,
                         .twoDecimalsHeading = true});
}
void lkmi_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 6, .firstKind = 46, .problems = 4, .drawn = 4, .drawValues = oneRadius});
}
void xwga_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 51, .firstKind = 1, .problems = 4, .drawn = 5, .drawValues = mixedPlane});
}

void tyws_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 15, .firstKind = 52, .problems = 4, .drawn = 5, .drawValues = cuboid});
}
void gyws_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 8, .firstKind = 67, .problems = 3, .drawn = 5, .drawValues = cube});
}
void lsws_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 19, .firstKind = 76, .problems = 4, .drawn = 5, .drawValues = cylinder});
}
void lqws_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 6, .firstKind = 95, .problems = 3, .drawn = 5, .drawValues = cone});
}
void xwws_Click(自动出题& w, Ports& p) {
  geometryCommand(w, p, {.kindCount = 49, .firstKind = 52, .problems = 4, .drawn = 5, .drawValues = mixedSolid,
                         .beforeBuild = ownSolidValues});
}

}  // namespace kv
