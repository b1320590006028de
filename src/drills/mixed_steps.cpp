// Step calculations (杂题 一步计算, 二步计算, 三步计算): random problems with one to three
// operations.  Each problem is written twice, for display and for the evaluator, and its value
// comes from the evaluator only; a negative problem is left out without a replacement.
#include "drills/mixed.h"
#include "drills/mixed_common.h"
#include "core/evaluator.h"
#include "core/exactvalue.h"
#include "core/resulttext.h"
#include "core/signs.h"

#include <cmath>

namespace kv {
namespace {

struct Operator {
  QString shown;
  QString evaluated;
};

const Operator kOperators[5] = {
    {},
    {kPlus, QStringLiteral("+")},
    {QStringLiteral("-"), QStringLiteral("-")},
    {kTimes, QStringLiteral("*")},
    {kDivide, QStringLiteral("/")},
};
constexpr int kTimesOp = 3;
constexpr int kDivideOp = 4;

constexpr int kItems = 20;

struct StepDrill {
  QString heading;
  int operations;
  int problemWidth;
  int keyWidth;
  // Whether an exact decimal value below 1 keeps two decimals in the key (=0.50).
  bool twoDecimalsBelowOne;
  // Draws operand j (1 .. operations+1) of an item.
  ItemValue (*drawOperand)(RandomSource& rnd, bool whole);
};

ItemValue drawOneStep(RandomSource& rnd, bool whole) {
  const long long d = draw(rnd, 990, 10);
  return whole ? ItemValue(static_cast<float>(d)) : ItemValue(mixed::quotientText(d, 10.0f, 2));
}
ItemValue drawTwoStep(RandomSource& rnd, bool whole) {
  const long long d = draw(rnd, 90, 10);
  return whole ? ItemValue(static_cast<float>(d)) : ItemValue(mixed::quotientText(d, 100.0f, 2));
}
ItemValue drawThreeStep(RandomSource& rnd, bool whole) {
  const long long d = draw(rnd, 90, 10);
  return whole ? ItemValue(static_cast<float>(d)) : ItemValue(mixed::quotientReadBack(d, 10.0f, 2));
}

struct Texts {
  QString shown;
  QString evaluated;
};

// The problem of one item for the picked operators o[1] .. o[operations], with operands x[1] ...
Texts buildProblem(int operations, const QString (&x)[5], const int (&o)[4]) {
  auto S = [&](int j) { return kOperators[o[j]].shown; };
  auto E = [&](int j) { return kOperators[o[j]].evaluated; };
  if (operations == 1) return {x[1] + S(1) + x[2], x[1] + E(1) + x[2]};
  if (operations == 2) {
    if (o[2] == kTimesOp) return {x[1] + S(1) + x[2] + "×" + x[3], x[1] + E(1) + x[2] + "*" + x[3]};
    if (o[2] == kDivideOp)
      return {"(" + x[1] + S(1) + x[2] + ")÷" + x[3], "(" + x[1] + E(1) + x[2] + ")/" + x[3]};
    return {x[1] + S(1) + "(" + x[2] + S(2) + x[3] + ")", x[1] + E(1) + "(" + x[2] + E(2) + x[3] + ")"};
  }
  // Three operations: the third picks the form, the second only fills its place.
  if (o[3] == kTimesOp)
    return {x[1] + S(1) + x[2] + S(2) + x[3] + "×" + x[4], x[1] + E(1) + x[2] + E(2) + x[3] + "*" + x[4]};
  if (o[3] == kDivideOp)
    return {"(" + x[1] + S(1) + x[2] + S(2) + x[3] + ")÷" + x[4], "(" + x[1] + E(1) + x[2] + E(2) + x[3] + ")/" + x[4]};
  return {"[" + x[1] + S(1) + "(" + x[2] + S(2) + x[3] + ")]" + S(3) + x[4],
          "(" + x[1] + E(1) + "(" + x[2] + E(2) + x[3] + "))" + E(3) + x[4]};
}

// The text after a problem in the key: "=" and the value, or "≈" and the value to two decimals.
// Decimal mode decides on the exact value of the evaluation text, whose numbers have at most two
// decimals: a double would key 86.30-86.10 (0.19999999999999574) as ≈0.20 and round the half
// 0.505 of [5.3×(3.7÷2)]-9.3 down.
QString stepResultText(const QString& expr, double v, bool whole, bool twoDecimalsBelowOne) {
  if (whole) return QStringLiteral("=") + doubleText(roundThrough(v, 0));
  if (const auto exact = exactResultText(expr, twoDecimalsBelowOne)) return *exact;
  // Only a text the evaluator has read reaches the key, so the exact reading does not fail; were
  // it to, the double decides as the calculator's rule does.
  return roundedResultText(v);
}

// Whether a problem is kept: its value is not negative.  In decimal mode the sign is that of the
// exact value, so 0.30-(0.10+0.20), exactly 0, is kept although its double is just below 0.
bool notNegative(const QString& expr, double v, bool whole) {
  if (whole) return v >= 0;
  const auto sign = exactSign(expr);
  return sign ? *sign >= 0 : v >= 0;
}

void runStepDrill(自动出题& w, Ports& p, const StepDrill& drill) {
  const bool whole = isWhole(p.mode);
  const int operands = drill.operations + 1;
  const qsizetype mark = w.docText.size();
  w.append(drill.heading);
  p.rnd.reseed();
  for (int i = 1; i <= kItems; ++i) {
    for (int t : {1, 2, 3, 5}) w.itemText[t][i] = QString();
    const bool ok = mixed::redrawUntil([&] {
      for (int j = 1; j <= operands; ++j) w.itemNum[j][i] = drill.drawOperand(p.rnd, whole);
      // Whole-number 一步计算: the first operand is a multiple of the second, for every operator.
      if (!(whole && drill.operations == 1)) return true;
      return std::fmod(w.itemNum[1][i].number(), w.itemNum[2][i].number()) == 0.0;
    });
    if (!ok) {
      mixed::reportRedrawCap(w, mark, p);
      return;
    }
  }
  w.lineBreak();
  for (int i = 1; i <= kItems; ++i) {
    QString x[5];
    for (int j = 1; j <= operands; ++j) x[j] = w.itemNum[j][i].text();
    EvalResult r;
    const bool ok = mixed::redrawUntil([&] {
      int o[4] = {0, 0, 0, 0};
      for (int j = 1; j <= drill.operations; ++j) o[j] = static_cast<int>(draw(p.rnd, 4, 1));
      const Texts t = buildProblem(drill.operations, x, o);
      w.itemText[1][i] = t.shown;
      w.itemText[2][i] = t.evaluated;
      r = evaluate(t.evaluated.trimmed());
      // A division by a zero difference has no value: the item is left out below.
      if (!r.ok()) return true;
      w.itemNum[8][i] = r.value;
      // In whole numbers the operators are picked again until the value is whole.
      return !(whole && drill.operations > 1 && std::floor(r.value) != r.value);
    });
    if (!ok) {
      mixed::reportRedrawCap(w, mark, p);
      return;
    }
    if (!r.ok() || !notNegative(w.itemText[2][i].text(), r.value, whole)) continue;
    w.itemText[3][i] = w.itemText[1][i];
    w.itemText[5][i] = w.itemText[2][i];
    w.append(padTo(w.itemText[1][i].text(), drill.problemWidth));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= kItems; ++i) {
    const QString expr = w.itemText[5][i].text();
    if (expr.isEmpty()) continue;
    const EvalResult r = evaluate(expr.trimmed());
    w.itemNum[7][i] = r.value;
    // The value rounded to two decimals as the key rounds it.
    double rounded = roundThrough(r.value, 2);
    if (!whole)
      if (const auto x = exactRounding(expr.trimmed(), 2)) rounded = readBack(x->fixed);
    w.itemNum[8][i] = rounded;
    const QString line = w.itemText[3][i].text() + stepResultText(expr.trimmed(), r.value, whole, drill.twoDecimalsBelowOne);
    w.itemText[5][i] = line;
    w.append(padTo(line, drill.keyWidth));
  }
  w.closeKey(KeyClose::K1);
}

}  // namespace

void ghyt_Click(自动出题& w, Ports& p) {
  runStepDrill(w, p,
               {.heading = QStringLiteral("竖式计算下面各题"),
                .operations = 1,
                .problemWidth = 26,
                .keyWidth = 26,
                .twoDecimalsBelowOne = false,
                .drawOperand = drawOneStep});
}

void fhyt_Click(自动出题& w, Ports& p) {
  runStepDrill(w, p,
               {.heading = QStringLiteral("脱式计算下面各题"),
                .operations = 2,
                .problemWidth = 26,
                .keyWidth = 32,
                .twoDecimalsBelowOne = true,
                .drawOperand = drawTwoStep});
}

void dhyt_Click(自动出题& w, Ports& p) {
  runStepDrill(w, p,
               {.heading = QStringLiteral("脱式计算下面各题"),
                .operations = 3,
                .problemWidth = 32,
                .keyWidth = 32,
                .twoDecimalsBelowOne = false,
                .drawOperand = drawThreeStep});
}

}  // namespace kv
