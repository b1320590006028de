// Estimation drills: exact numbers in the problems, the estimate from rounded numbers in the key.
#include "drills/arith.h"
#include "drills/arith_common.h"

#include <cmath>
#include <cstdlib>

namespace kv {
namespace {

using namespace arith;

const QString kEstimateHeading = QStringLiteral("估算下面各题");

// To ten-thousands in whole-number mode, to whole numbers in decimal mode; halves go to the even
// neighbour, as the runtime's implicit rounding does.
long long roundedSummand(double v, bool whole) {
  return whole ? roundHalfEven(v / 10000.0) * 10000 : roundHalfEven(v);
}

// To tens in whole-number mode, to whole numbers in decimal mode; halves go up.
long long roundedFactor(double v, bool whole) { return whole ? roundHalfUp(v / 10.0) * 10 : roundHalfUp(v); }

// Addends and minuends: 10000 to 909999 (A) or 999999 (B), or 1.00 to 9.99 read back.
std::function<ItemValue(bool, RandomSource&)> bigDraw(long long K) {
  return [K](bool whole, RandomSource& rnd) {
    return whole ? ItemValue(static_cast<double>(draw(rnd, K, 10000))) : ItemValue(readBackDraw(rnd, 900, 100, 100.0f, 2));
  };
}

// 100 to 999, or 1.00 to 9.99 kept as text.
ItemValue threeDigitText(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 900, 100) : ItemValue(formattedDraw(rnd, 900, 100, 100.0f, 2));
}

}  // namespace

void liwt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kEstimateHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA = bigDraw(900000),
      .drawB = bigDraw(990000),
      .problem = [](自动出题& w, int i, bool) { return pairProblem(w, i, 2, kPlus, kAbout); },
      .problemWidth = 32,
      .keyCell =
          [](自动出题& w, int i, bool whole, int width) {
            const long long a = roundedSummand(w.itemNum[1][i].number(), whole);
            const long long b = roundedSummand(w.itemNum[2][i].number(), whole);
            w.itemNum[1][i] = a;
            w.itemNum[2][i] = b;
            w.itemNum[3][i] = a + b;
            return keyAfterProblem(w, i, 3, width);
          },
      .keyWidth = 32,
      .keyClose = KeyClose::K1,
  };
  runTwoDrawDrill(drill, w, p);
}

void uiwt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kEstimateHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA = bigDraw(900000),
      .drawB = bigDraw(990000),
      .problem =
          [](自动出题& w, int i, bool) {
            w.itemNum[3][i] = add(w.itemNum[1][i], w.itemNum[2][i]);
            return pairProblem(w, i, 3, kWideMinus, kAbout);
          },
      .problemWidth = 31,
      .keyCell =
          [](自动出题& w, int i, bool whole, int width) {
            w.itemNum[2][i] = roundedSummand(w.itemNum[2][i].number(), whole);
            w.itemNum[3][i] = roundedSummand(w.itemNum[3][i].number(), whole);
            return keyAfterProblem(w, i, 2, width);
          },
      .keyWidth = 31,
      .keyClose = KeyClose::K2,
  };
  runTwoDrawDrill(drill, w, p);
}

void tiwt_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kEstimateHeading,
      .prompt = kAskCalculate,
      .items = 20,
      .drawA =
          [](bool whole, RandomSource& rnd) {
            return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 900, 10, 100.0f, 2));
          },
      .drawB = threeDigitText,
      .problem = [](自动出题& w, int i, bool) { return pairProblem(w, i, 2, kTimes, kAbout); },
      .problemWidth = 20,
      .keyCell =
          [](自动出题& w, int i, bool whole, int width) {
            // The factor written second has its halves rounded up (0.50 gives 1), the other to even.
            const double a = w.itemNum[1][i].number();
            const double b = w.itemNum[2][i].number();
            const long long ra = roundedFactor(a, whole);
            const long long rb = whole ? roundHalfEven(b / 100.0) * 100 : roundHalfEven(b);
            w.itemNum[1][i] = ra;
            w.itemNum[2][i] = rb;
            w.itemNum[3][i] = ra * rb;
            return keyAfterProblem(w, i, 3, width);
          },
      .keyWidth = 20,
      .keyClose = KeyClose::K2,
  };
  runTwoDrawDrill(drill, w, p);
}

void biwd_Click(自动出题& w, Ports& p) {
  static const TwoDrawDrill drill{
      .heading = kEstimateHeading,
      .prompt = kAskSolve,
      .items = 20,
      .drawA =
          [](bool whole, RandomSource& rnd) {
            return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 10.0f, 1));
          },
      .drawB = threeDigitText,
      .problem = [](自动出题& w, int i, bool) { return pairProblem(w, i, 2, kDivide, kAbout); },
      .problemWidth = 25,
      .keyCell =
          [](自动出题& w, int i, bool whole, int width) {
            const double a = w.itemNum[1][i].number();
            const long long divisor = roundedFactor(a, whole);
            w.itemNum[1][i] = divisor;
            // The first q = 1, 2, ... (tenths in decimal mode) within half a divisor of the dividend;
            // compared on whole numbers (hundredths in decimal mode), so an exact half goes to the
            // smaller q and the search always ends.
            const double b = w.itemNum[2][i].number();
            const long long dividend = std::llround(whole ? b : b * 100.0);
            long long q = 1;
            if (whole) {
              while (std::llabs(2 * dividend - 2 * q * divisor) > divisor) ++q;
              w.itemNum[3][i] = q;
            } else {
              while (std::llabs(dividend - 10 * q * divisor) > 5 * divisor) ++q;
              w.itemNum[3][i] = fixedText(static_cast<double>(q) / 10.0, 1);
            }
            return keyAfterProblem(w, i, 3, width);
          },
      .keyWidth = 24,
      .keyClose = KeyClose::K2,
  };
  runTwoDrawDrill(drill, w, p);
}

}  // namespace kv
