// Written (column) drills: one- to three-digit whole numbers or one- and two-decimal numbers.
#include "drills/arith.h"
#include "drills/arith_common.h"

namespace kv {
namespace {

using namespace arith;

const QString kWrittenHeading = QStringLiteral("笔算下面各题");

// 100 to 999, or 1.00 to 9.99 read back.
ItemValue threeDigits(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 900, 100) : ItemValue(readBackDraw(rnd, 900, 100, 100.0f, 2));
}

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
      [](自动出题& w, int i, bool) {
        const QString text = w.itemNum[2][i].text() + kPlus + w.itemNum[1][i].text() + kEquals;
        w.itemText[1][i] = text;
        return text;
      },
      21,
      [](自动出题& w, int i, bool) {
        w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
        return padTo(w.itemText[1][i].text() + w.itemNum[3][i].text(), 21);
      },
      KeyClose::K1};
  runTwoDrawDrill(drill, w, p);
}

void uitt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      kWrittenHeading, kAskCalculate, 20, threeDigits, threeDigits,
      [](自动出题& w, int i, bool) {
        w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
        const QString text = w.itemNum[3][i].text() + kMinus + w.itemNum[1][i].text() + kEquals;
        w.itemText[1][i] = text;
        return text;
      },
      24,
      [](自动出题& w, int i, bool) { return padTo(w.itemText[1][i].text() + w.itemNum[2][i].text(), 25); },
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
        const QString text = w.itemNum[2][i].text() + kTimes + w.itemNum[1][i].text() + kEquals;
        w.itemText[1][i] = text;
        return text;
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
        const QString text = divisionProblem(w, i, whole);
        return padTo(text + w.itemNum[1][i].text(), 24);
      },
      KeyClose::K1};
  runTwoDrawDrill(drill, w, p);
}

}  // namespace kv
