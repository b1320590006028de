// Written (column) drills: one- to three-digit whole numbers or one- and two-decimal numbers.
#include "drills/arith.h"
#include "drills/arith_common.h"

namespace kv {
namespace {

using namespace arith;

const QString kWrittenHeading = QStringLiteral("笔算下面各题");


// The dividend as the division problem shows it: two decimals in decimal mode.
QString divisionProblem(自动出题& w, int i, bool whole) {
  w.itemNum[3][i] = mul(w.itemNum[1][i], w.itemNum[2][i]);
  const ItemValue& c = w.itemNum[3][i];
  const QString text = (whole ? c.text() : fixedText(c.number(), 2)) + kDivide + w.itemNum[2][i].text() + kEquals;
  w.itemText[1][i] = text;
  return text;
}

}  // namespace

void litt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      kWrittenHeading, kAskCalculate, 20, threeDigits, threeDigits,
      [](自动出题& w, int i, bool) { return pairProblem(w, i, 2, kPlus, kEquals); },
      21,
      [](自动出题& w, int i, bool) {
        w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
        return keyAfterProblem(w, i, 3, 21);
      },
      KeyClose::K1};
  runTwoDrawDrill(drill, w, p);
}

void uitt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      kWrittenHeading, kAskCalculate, 20, threeDigits, threeDigits,
      [](自动出题& w, int i, bool) {
        w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
        return pairProblem(w, i, 3, kMinus, kEquals);
      },
      24,
      [](自动出题& w, int i, bool) { return keyAfterProblem(w, i, 2, 25); },
      KeyClose::K1};
  runTwoDrawDrill(drill, w, p);
}

void titt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      kWrittenHeading, kAskCalculate, 20,
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 90, 10) : ItemValue(readBackDraw(rnd, 90, 10, 10.0f, 2));
      },
      threeDigits,
      [](自动出题& w, int i, bool) {
        // The exact product: no re-rounding, 15 digits show it without noise.
        w.itemNum[3][i] = mul(w.itemNum[1][i], w.itemNum[2][i]);
        return pairProblem(w, i, 2, kTimes, kEquals);
      },
      25,
      [](自动出题& w, int i, bool) {
        // Blanks counted on the product alone.
        const QString c = w.itemNum[3][i].text();
        return w.itemText[1][i].text() + padTo(c, 17);
      },
      KeyClose::K2};
  runTwoDrawDrill(drill, w, p);
}

void bitt0_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      kWrittenHeading, kAskCalculate, 20,
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 99, 1) : ItemValue(formattedDraw(rnd, 99, 1, 10.0f, 1));
      },
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 10.0f, 1));
      },
      divisionProblem, 24,
      [](自动出题& w, int i, bool whole) {
        divisionProblem(w, i, whole);
        return keyAfterProblem(w, i, 1, 24);
      },
      KeyClose::K1};
  runTwoDrawDrill(drill, w, p);
}

}  // namespace kv
