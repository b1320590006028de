// Equation drills.  Every equation is built backwards from drawn numbers, so its solution is one
// of them and the key never solves anything.
#include "drills/arith.h"
#include "drills/arith_common.h"

namespace kv {
namespace {

using namespace arith;

const QString kX = QStringLiteral("X");

// Item i's number in itemNum[k], as text.
QString t(const 自动出题& w, int k, int i) { return w.itemNum[k][i].text(); }
const ItemValue& v(const 自动出题& w, int k, int i) { return w.itemNum[k][i]; }

using DrawFn = ItemValue (*)(bool whole, RandomSource& rnd);

// One-step equations: a solution a, a second number b and c derived from them.
bool drawOneStep(自动出题& w, int i, bool whole, RandomSource& rnd, DrawFn number,
                 ItemValue (*derive)(const ItemValue& a, const ItemValue& b)) {
  w.itemNum[1][i] = number(whole, rnd);
  w.itemNum[2][i] = number(whole, rnd);
  w.itemNum[3][i] = derive(w.itemNum[1][i], w.itemNum[2][i]);
  return true;
}

// a and b of an addition and their sum c.
bool drawSum(自动出题& w, int i, bool whole, RandomSource& rnd) { return drawOneStep(w, i, whole, rnd, threeDigits, add); }
// 10 to 99, or 1 to 9.9 written without a pattern and read back.
ItemValue factorOperand(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 90, 10) : ItemValue(readBack(plainDraw(rnd, 90, 10, 10.0f)));
}
// 10 to 99, or 1 to 9.9 kept as text.
ItemValue divisionOperand(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 90, 10) : ItemValue(plainDraw(rnd, 90, 10, 10.0f));
}

// A draw of the two-step equations: whole, or divided by `div`, formatted "0.00" and read back.
ItemValue twoStepDraw(bool whole, RandomSource& rnd, long long K, long long B, float div) {
  return whole ? wholeDraw(rnd, K, B) : ItemValue(readBackDraw(rnd, K, B, div, 2));
}
// Derived numbers that decimal mode formats and reads back.
ItemValue decimalReadBack(const ItemValue& x, bool whole, int decimals) {
  return whole ? x : ItemValue(readBackValue(x, decimals));
}
// ... or keeps as its formatted text.
ItemValue decimalFormatted(const ItemValue& x, bool whole, int decimals) {
  return whole ? x : ItemValue(fixedValue(x, decimals));
}
// The larger less the smaller: never negative.
ItemValue distance(const ItemValue& x, const ItemValue& y) { return x.number() < y.number() ? sub(y, x) : sub(x, y); }

using Text = std::function<QString(const 自动出题& w, int i, bool whole)>;
// The three widths of a two-step form, each by its name at the drill.
struct FormWidths {
  int equation;  // the problem list
  int key;       // the equation repeated in the key
  int answer;    // the solution after it
};
// Two-step equations keep the equation of form k in itemText(k) and its solution in itemText(k+5).
EquationForm form(int k, FormWidths widths, Text equation, Text solution) {
  return EquationForm{.equationArray = k,
                      .answerArray = k + 5,
                      .equationWidth = widths.equation,
                      .keyWidth = widths.key,
                      .answerWidth = widths.answer,
                      .equation = std::move(equation),
                      .solution = std::move(solution)};
}
// One-step equations keep the equation of group g in itemText(2g-1) and its key in itemText(2g);
// their equations take 16 characters in the problem list and in the key.
EquationForm group(int g, int answerWidth, Text equation, Text solution) {
  return EquationForm{.equationArray = 2 * g - 1,
                      .answerArray = 2 * g,
                      .equationWidth = 16,
                      .keyWidth = 16,
                      .answerWidth = answerWidth,
                      .equation = std::move(equation),
                      .solution = std::move(solution)};
}
Text number(int k) {
  return [k](const 自动出题& w, int i, bool) { return t(w, k, i); };
}

// A piece of an equation: item i's number in itemNum[k], or a text.
struct Piece {
  Piece(int k) : k(k) {}
  Piece(const QString& s) : s(s) {}
  int k = 0;
  QString s;
};
QString write(const std::vector<Piece>& pieces, const 自动出题& w, int i) {
  QString text;
  for (const Piece& piece : pieces) text += piece.k ? t(w, piece.k, i) : piece.s;
  return text;
}
// The equation written from its pieces.
Text says(std::vector<Piece> pieces) {
  return [pieces = std::move(pieces)](const 自动出题& w, int i, bool) { return write(pieces, w, i); };
}
// The left side from its pieces, "＝" and the right side op(itemNum[a], itemNum[b]).
using Op = ItemValue (*)(const ItemValue& a, const ItemValue& b);
Text equals(std::vector<Piece> left, Op op, int a, int b) {
  return [left = std::move(left), op, a, b](const 自动出题& w, int i, bool) {
    return write(left, w, i) + kEquals + op(v(w, a, i), v(w, b, i)).text();
  };
}

}  // namespace

// ---- One-step equations ------------------------------------------------------------------------

void liqyt_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 7,
      .drawItem = drawSum,
      .forms = {group(1, 15, says({2, kPlus, kX, kEquals, 3}), number(1))},
      .keyClose = KeyClose::K2,
  };
  runEquationDrill(drill, w, p);
}

void uiqet_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 7,
      .drawItem = drawSum,
      .forms = {group(1, 16, says({3, kWideMinus, kX, kEquals, 2}), number(1)),
                group(2, 16, says({kX, kWideMinus, 2, kEquals, 1}), number(3))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

void tiqyt_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 7,
      .drawItem =
          [](自动出题& w, int i, bool whole, RandomSource& rnd) {
            // c is kept as the product's text.
            return drawOneStep(w, i, whole, rnd, factorOperand,
                               [](const ItemValue& a, const ItemValue& b) { return ItemValue(mul(a, b).text()); });
          },
      .forms = {group(1, 16, says({2, kTimes, kX, kEquals, 3}), number(1))},
      .keyClose = KeyClose::K2,
  };
  runEquationDrill(drill, w, p);
}

void biqyt_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 7,
      .drawItem = [](自动出题& w, int i, bool whole,
                     RandomSource& rnd) { return drawOneStep(w, i, whole, rnd, divisionOperand, mul); },
      .forms = {group(1, 16, says({3, kDivide, kX, kEquals, 2}), number(1)),
                group(2, 16, says({kX, kDivide, 2, kEquals, 1}), number(3))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

// ---- Two-step equations ------------------------------------------------------------------------
// Fields: itemNum1 a (n in 解方程4), itemNum2 b, itemNum3 c, then the stored derived numbers.

void itqyt1_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 5,
      .drawItem =
          [](自动出题& w, int i, bool whole, RandomSource& rnd) {
            for (int k = 1; k <= 3; ++k) w.itemNum[k][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);
            w.itemNum[4][i] = mul(v(w, 2, i), v(w, 3, i));  // m = b·c
            w.itemNum[5][i] = add(v(w, 1, i), v(w, 2, i));  // s = a + b
            return true;
          },
      .forms = {form(1, {.equation = 23, .key = 23, .answer = 24}, equals({1, kTimes, 4, kDivide, kX}, mul, 1, 2),
                     number(3)),
                form(2, {.equation = 23, .key = 23, .answer = 24}, equals({4, kDivide, 2, kTimes, kX}, mul, 1, 3),
                     number(1)),
                form(3, {.equation = 24, .key = 24, .answer = 24}, equals({5, kWideMinus, 2, kPlus, kX}, add, 1, 3),
                     number(3)),
                form(4, {.equation = 24, .key = 24, .answer = 24}, equals({3, kPlus, 5, kWideMinus, kX}, add, 2, 3),
                     number(1))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

void itqyt2_Click(自动出题& w, Ports& p) {
  // Form 3 subtracts whichever way keeps its right side from going negative.
  static auto aBelowD = [](const 自动出题& w, int i) { return v(w, 1, i).number() < v(w, 4, i).number(); };
  static const EquationDrill drill{
      .items = 5,
      .drawItem =
          [](自动出题& w, int i, bool whole, RandomSource& rnd) {
            w.itemNum[1][i] = twoStepDraw(whole, rnd, 900, 100, 10.0f);
            w.itemNum[2][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);
            w.itemNum[3][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);
            w.itemNum[4][i] = mul(v(w, 2, i), v(w, 3, i));  // d = b·c
            return true;
          },
      .forms = {form(1, {.equation = 23, .key = 24, .answer = 24}, equals({1, kPlus, 2, kTimes, kX}, add, 1, 4),
                     number(3)),
                form(2, {.equation = 23, .key = 24, .answer = 24}, equals({1, kPlus, 4, kDivide, kX}, add, 1, 3),
                     number(2)),
                form(
                    3, {.equation = 22, .key = 23, .answer = 24},
                    [](const 自动出题& w, int i, bool) {
                      const QString z = fixedValue(distance(v(w, 4, i), v(w, 1, i)), 2);
                      return aBelowD(w, i) ? joinText({t(w, 2, i), kTimes, t(w, 3, i), kWideMinus, kX, kEquals, z})
                                           : joinText({t(w, 1, i), kWideMinus, t(w, 2, i), kTimes, kX, kEquals, z});
                    },
                    [](const 自动出题& w, int i, bool) { return aBelowD(w, i) ? t(w, 1, i) : t(w, 3, i); }),
                form(
                    4, {.equation = 22, .key = 23, .answer = 24},
                    [](const 自动出题& w, int i, bool whole) {
                      // y = a − b read back with two places: the double difference alone can carry binary
                      // noise into its 15th digit (10.1 − 9.3 would read 0.799999999999999).
                      const ItemValue y = decimalReadBack(sub(v(w, 1, i), v(w, 2, i)), whole, 2);
                      return joinText({t(w, 1, i), kWideMinus, t(w, 4, i), kDivide, kX, kEquals, y.text()});
                    },
                    number(3))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

void itqyt3_Click(自动出题& w, Ports& p) {
  static auto eAboveA = [](const 自动出题& w, int i) { return v(w, 5, i).number() > v(w, 1, i).number(); };
  static auto aAboveB = [](const 自动出题& w, int i) { return v(w, 1, i).number() > v(w, 2, i).number(); };
  static const EquationDrill drill{
      .items = 5,
      .drawItem =
          [](自动出题& w, int i, bool whole, RandomSource& rnd) {
            w.itemNum[2][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);     // b
            w.itemNum[3][i] = twoStepDraw(whole, rnd, 40, 10, 10.0f);     // c
            w.itemNum[1][i] = twoStepDraw(whole, rnd, 900, 100, 100.0f);  // a
            const ItemValue& a = v(w, 1, i);
            w.itemNum[5][i] = decimalReadBack(mul(v(w, 2, i), v(w, 3, i)), whole, 4);  // e = b·c
            w.itemNum[6][i] = decimalFormatted(distance(a, v(w, 5, i)), whole, 2);     // f = |a − e|
            w.itemNum[7][i] = add(a, v(w, 5, i));                                      // g = a + e
            w.itemNum[8][i] = add(v(w, 2, i), v(w, 3, i));                             // h = b + c
            return true;
          },
      .forms = {form(
                    1, {.equation = 23, .key = 24, .answer = 24},
                    [](const 自动出题& w, int i, bool) {
                      const QString j = mul(add(v(w, 1, i), v(w, 2, i)), v(w, 3, i)).text();
                      return joinText(
                          {QStringLiteral("("), t(w, 1, i), QStringLiteral("+X)"), kTimes, t(w, 3, i), kEquals, j});
                    },
                    number(2)),
                form(
                    2, {.equation = 23, .key = 24, .answer = 24},
                    [](const 自动出题& w, int i, bool) {
                      const QString tail = kDivide + t(w, 2, i) + kEquals + t(w, 3, i);
                      return eAboveA(w, i) ? joinText({QStringLiteral("("), t(w, 6, i), QStringLiteral("+X)"), tail})
                                           : joinText({QStringLiteral("(X-"), t(w, 6, i), QStringLiteral(")"), tail});
                    },
                    number(1)),
                form(
                    3, {.equation = 22, .key = 23, .answer = 24},
                    [](const 自动出题& w, int i, bool) {
                      const bool ab = aAboveB(w, i);
                      const ItemValue& first = v(w, ab ? 1 : 2, i);
                      const QString k3 = fixedValue(mul(distance(v(w, 1, i), v(w, 2, i)), v(w, 3, i)), 3);
                      return joinText(
                          {QStringLiteral("("), first.text(), QStringLiteral("－X)"), kTimes, t(w, 3, i), kEquals, k3});
                    },
                    [](const 自动出题& w, int i, bool) { return aAboveB(w, i) ? t(w, 2, i) : t(w, 1, i); }),
                form(4, {.equation = 22, .key = 23, .answer = 24},
                     says({QStringLiteral("("), 7, QStringLiteral("－X)"), kDivide, 3, kEquals, 2}), number(1)),
                form(5, {.equation = 22, .key = 23, .answer = 24},
                     says({5, kDivide, QStringLiteral("("), 8, QStringLiteral("－X)"), kEquals, 2}), number(2))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

void itqyt4_Click(自动出题& w, Ports& p) {
  static const EquationDrill drill{
      .items = 5,
      .drawItem =
          [](自动出题& w, int i, bool whole, RandomSource& rnd) {
            w.itemNum[2][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);  // b
            // c equal to b would make form 2 read 0 = 0, true for every X: such a c is drawn again.
            const bool drawn = redrawUntil([&] {
              w.itemNum[3][i] = twoStepDraw(whole, rnd, 90, 10, 10.0f);
              return v(w, 3, i).number() != v(w, 2, i).number();
            });
            if (!drawn) return false;
            w.itemNum[1][i] = whole ? wholeDraw(rnd, 8, 2) : ItemValue(readBackDraw(rnd, 90, 10, 10.0f, 2));  // n
            const ItemValue& n = v(w, 1, i);
            w.itemNum[5][i] = decimalReadBack(add(v(w, 2, i), v(w, 3, i)), whole, 2);        // s = b + c
            w.itemNum[6][i] = decimalFormatted(distance(v(w, 3, i), v(w, 2, i)), whole, 2);  // t = |c − b|
            w.itemNum[7][i] = decimalReadBack(mul(n, v(w, 5, i)), whole, 2);                 // v = n·s
            w.itemNum[8][i] = decimalReadBack(mul(n, v(w, 6, i)), whole, 2);                 // w = n·t
            return true;
          },
      .forms = {form(1, {.equation = 23, .key = 23, .answer = 23}, says({2, kX, kWidePlus, 3, kX, kEquals, 7}),
                     number(1)),
                form(
                    2, {.equation = 23, .key = 23, .answer = 23},
                    [](const 自动出题& w, int i, bool) {
                      const bool bAbove = v(w, 2, i).number() > v(w, 3, i).number();
                      const QString big = t(w, bAbove ? 2 : 3, i), small = t(w, bAbove ? 3 : 2, i);
                      return joinText({big, kX, kWideMinus, small, kX, kEquals, t(w, 8, i)});
                    },
                    number(1))},
      .keyClose = KeyClose::K1,
  };
  runEquationDrill(drill, w, p);
}

}  // namespace kv
