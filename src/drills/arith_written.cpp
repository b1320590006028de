// Written (column) drills: one- to three-digit whole numbers or one- and two-decimal numbers.
#include "drills/arith.h"
#include "drills/arith_common.h"

namespace kv {
namespace {

using namespace arith;

// Heading shared by all four written drills.
const QString kWrittenHeading = QStringLiteral("笔算下面各题");

// The dividend as the division problem shows it: two decimals in decimal mode.
QString divisionProblem(自动出题& w, int i, bool whole) {
  // The dividend is built as a·b and shown divided by b, so the quotient is the drawn a in
  // itemNum1 and nothing is divided. The text also goes into itemText1 for the key line.
  w.itemNum[3][i] = mul(w.itemNum[1][i], w.itemNum[2][i]);
  const ItemValue& c = w.itemNum[3][i];
  // In decimal mode a and b each have one decimal, so two places show the product exactly: 2.5 and
  // 3.4 give "8.50÷3.4=".
  const QString text = (whole ? c.text() : fixedText(c.number(), 2)) + kDivide + w.itemNum[2][i].text() + kEquals;
  w.itemText[1][i] = text;
  return text;
}

}  // namespace

void litt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kWrittenHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA = threeDigits,
      .drawB = threeDigits,
      .problem = [](自动出题& w, int i, bool) { return pairProblem(w, i, 2, kPlus, kEquals); },
      .problemWidth = 21,
      .keyCell =
          [](自动出题& w, int i, bool, int width) {
            // The sum is computed only when the key is written and is kept in itemNum3 for
            // keyAfterProblem.
            w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
            return keyAfterProblem(w, i, 3, width);
          },
      .keyWidth = 21,
      .keyClose = KeyClose::K1,
  };
  runTwoDrawDrill(drill, w, p);
}

void uitt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kWrittenHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA = threeDigits,
      .drawB = threeDigits,
      .problem =
          [](自动出题& w, int i, bool) {
            // The first number is built as the sum a + b, so the difference cannot go negative and
            // the key reads a stored value (itemNum2) instead of subtracting.
            w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
            return pairProblem(w, i, 3, kWideMinus, kEquals);
          },
      .problemWidth = 24,
      .keyCell = [](自动出题& w, int i, bool, int width) { return keyAfterProblem(w, i, 2, width); },
      .keyWidth = 25,
      .keyClose = KeyClose::K1,
  };
  runTwoDrawDrill(drill, w, p);
}

void titt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kWrittenHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA =
          [](bool whole, RandomSource& rnd) {
            // 10 to 99, or 1.0 to 9.9 read back with two places.
            return whole ? wholeDraw(rnd, 90, 10) : ItemValue(readBackDraw(rnd, 90, 10, 10.0f, 2));
          },
      .drawB = threeDigits,
      .problem =
          [](自动出题& w, int i, bool) {
            // The exact product: no re-rounding, 15 digits show it without noise.
            w.itemNum[3][i] = mul(w.itemNum[1][i], w.itemNum[2][i]);
            return pairProblem(w, i, 2, kTimes, kEquals);
          },
      .problemWidth = 25,
      .keyCell =
          [](自动出题& w, int i, bool, int width) {
            // Blanks counted on the product alone.
            const QString c = w.itemNum[3][i].text();
            return w.itemText[1][i].text() + padTo(c, width);
          },
      .keyWidth = 17,
      .keyClose = KeyClose::K2,
  };
  runTwoDrawDrill(drill, w, p);
}

void bitt0_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kWrittenHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA =
          [](bool whole, RandomSource& rnd) {
            // The quotient a: 1 to 99, or 0.1 to 9.9.
            return whole ? wholeDraw(rnd, 99, 1) : ItemValue(formattedDraw(rnd, 99, 1, 10.0f, 1));
          },
      .drawB =
          [](bool whole, RandomSource& rnd) {
            // The divisor b: 10 to 99, or 1.0 to 9.9.
            return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 10.0f, 1));
          },
      .problem = divisionProblem,
      .problemWidth = 24,
      .keyCell =
          [](自动出题& w, int i, bool whole, int width) {
            // The problem is rebuilt before the key line so that itemText1 holds it. The draws are
            // unchanged, so the text and product match the problem sheet.
            divisionProblem(w, i, whole);
            return keyAfterProblem(w, i, 1, width);
          },
      .keyWidth = 24,
      .keyClose = KeyClose::K1,
  };
  runTwoDrawDrill(drill, w, p);
}

}  // namespace kv
