// Simplification drills: numbers built so that a regrouping, a round number or a split applies.
#include "drills/arith.h"
#include "drills/arith_common.h"


#include <span>

namespace kv {
namespace {

using namespace arith;

using DrawFn = ItemValue (*)(bool whole, RandomSource& rnd);

// A whole hundred 200 to 900, or 2 to 9.
ItemValue hundredBase(bool whole, RandomSource& rnd) {
  return wholeDraw(rnd, 8, 2, whole ? 100.0f : 1.0f);
}
// 2 to 9, or 0.02 to 0.09 read back.
ItemValue smallOffset(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 8, 2) : ItemValue(readBackDraw(rnd, 8, 2, 100.0f, 2));
}
// A whole hundred 100 to 900, or 1 to 9.
ItemValue wholePart(bool whole, RandomSource& rnd) { return wholeDraw(rnd, 9, 1, whole ? 100.0f : 1.0f); }
// A whole ten 20 to 90, or 2 to 9.
ItemValue tenBase(bool whole, RandomSource& rnd) { return wholeDraw(rnd, 8, 2, whole ? 10.0f : 1.0f); }
// 2 to 9, or 0.2 to 0.9 written without a pattern and read back.
ItemValue tenthOffset(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 8, 2) : ItemValue(readBack(plainDraw(rnd, 8, 2, 10.0f)));
}
// 100 to 999, or 1 to 9.99 written without a pattern and read back.
ItemValue plainThreeDigits(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 900, 100) : ItemValue(readBack(plainDraw(rnd, 900, 100, 100.0f)));
}

// The section every drill here writes: the heading on its own line, the draws, the problems of
// each item, and on OK the key of each item.
struct Steps {
  int items;
  std::function<void(bool whole)> draw;
  std::function<void(int i, bool whole)> problem;
  ProblemClose problemClose;
  std::function<void(int i, bool whole)> key;
  KeyClose keyClose;
};

void runSection(const Steps& s, 自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  s.draw(whole);
  for (int i = 1; i <= s.items; ++i) s.problem(i, whole);
  w.closeProblems(s.problemClose);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= s.items; ++i) s.key(i, whole);
  w.closeKey(s.keyClose);
}

// Problem text k of item i in a cell of `width`.
void problemCell(自动出题& w, int k, int i, const QString& text, int width) {
  w.itemText[k][i] = text;
  w.append(padTo(text, width));
}
// Problem text k of item i with its answer, in a cell of `width`; the text keeps the answer.
void answeredCell(自动出题& w, int k, int i, const QString& answer, int width) {
  w.itemText[k][i] = w.itemText[k][i].text() + answer;
  w.append(padTo(w.itemText[k][i].text(), width));
}

// ---- 简算1: b with h + t and with h − t ------------------------------------------------------------
// itemNum1 h, itemNum2 b, itemNum3 t; then h + t, h − t and the two results in itemNum5 .. 8.
struct RoundPair {
  int items;
  DrawFn base;    // h
  DrawFn offset;  // t
  DrawFn number;  // b
  // true: h and t of every item, then b of every item; false: h, b and t item by item.
  bool numberDrawnApart;
  const QString& sign;
  ItemValue (*result)(const ItemValue& b, const ItemValue& c);
  int width;
  ProblemClose problemClose;
  // 0: the key cell is problem and answer in `width`; else the answer alone in a field this wide
  // after its problem.
  int answerWidth;
  KeyClose keyClose;
};

void runRoundPair(const RoundPair& d, 自动出题& w, Ports& p) {
  auto& num = w.itemNum;
  runSection(
      {d.items,
       [&](bool whole) {
         for (int i = 1; i <= d.items; ++i) {
           num[1][i] = d.base(whole, p.rnd);
           if (!d.numberDrawnApart) num[2][i] = d.number(whole, p.rnd);
           num[3][i] = d.offset(whole, p.rnd);
         }
         if (d.numberDrawnApart)
           for (int i = 1; i <= d.items; ++i) num[2][i] = d.number(whole, p.rnd);
       },
       [&](int i, bool) {
         num[5][i] = add(num[1][i], num[3][i]);
         num[6][i] = sub(num[1][i], num[3][i]);
         num[7][i] = d.result(num[2][i], num[5][i]);
         num[8][i] = d.result(num[2][i], num[6][i]);
         // A negative first result (only a difference can be one) leaves the item out, and its
         // texts as they were.
         if (num[7][i].number() < 0) return;
         problemCell(w, 1, i, joinText({num[2][i].text(), d.sign, num[5][i].text(), kEquals}), d.width);
         problemCell(w, 2, i, joinText({num[2][i].text(), d.sign, num[6][i].text(), kEquals}), d.width);
       },
       d.problemClose,
       [&](int i, bool) {
         if (num[7][i].number() < 0 || num[8][i].number() < 0) return;
         for (int k = 1; k <= 2; ++k)
           w.append(d.answerWidth == 0 ? keyAfterProblem(w, i, k + 6, d.width, k)
                                       : w.itemText[k][i].text() + padTo(num[k + 6][i].text(), d.answerWidth));
       },
       d.keyClose},
      w, p);
}

ItemValue differenceReadBack(const ItemValue& b, const ItemValue& c) { return readBackValue(sub(b, c), 2); }

// ---- Problems written around the item's number a, 24 wide --------------------------------------
struct AroundForm {
  const char16_t* before;
  const char16_t* after;
};

void runAround(自动出题& w, Ports& p, int items, DrawFn draw, std::span<const AroundForm> forms,
               QString (*answer)(const ItemValue& a, int k, bool whole)) {
  const int n = static_cast<int>(forms.size());
  runSection({items,
              [&](bool whole) {
                for (int i = 1; i <= items; ++i) w.itemNum[1][i] = draw(whole, p.rnd);
              },
              [&](int i, bool) {
                for (int k = 0; k < n; ++k)
                  problemCell(w, k + 1, i,
                              QString::fromUtf16(forms[k].before) + w.itemNum[1][i].text() +
                                  QString::fromUtf16(forms[k].after),
                              24);
              },
              ProblemClose::P1,
              [&](int i, bool whole) {
                for (int k = 0; k < n; ++k) answeredCell(w, k + 1, i, answer(w.itemNum[1][i], k, whole), 24);
              },
              KeyClose::K1},
             w, p);
}

}  // namespace

// ---- 简算1 -------------------------------------------------------------------------------------

void litt1_Click(自动出题& w, Ports& p) {
  runRoundPair({10, hundredBase, smallOffset, threeDigits, true, kPlus, add, 21, ProblemClose::P1, 0, KeyClose::K1},
               w, p);
}

void uitt1_Click(自动出题& w, Ports& p) {
  runRoundPair({20, hundredBase, smallOffset, threeDigits, false, kWideMinus, differenceReadBack, 24, ProblemClose::P1, 0,
                KeyClose::K1},
               w, p);
}

void titt1_Click(自动出题& w, Ports& p) {
  // The product stands left-aligned in a 24-character field after its problem.
  runRoundPair(
      {10, tenBase, tenthOffset, plainThreeDigits, true, kTimes, mul, 31, ProblemClose::P2, 24, KeyClose::K2}, w, p);
}

void bitt1_Click(自动出题& w, Ports& p) {
  static constexpr AroundForm forms[] = {{u"", u"÷25÷4＝"}, {u"", u"÷125÷8＝"}};
  runAround(
      w, p, 10,
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 90, 10, 1000.0f) : ItemValue(plainDraw(rnd, 90, 10, 1.0f));
      },
      forms,
      [](const ItemValue& a, int k, bool whole) {
        // Decimal mode keeps the pattern's zeros (0.10, 0.010).
        const double by = k == 0 ? 100.0 : 1000.0;
        return whole ? doubleText(a.number() / by) : fixedText(a.number() / by, k == 0 ? 2 : 3);
      });
}

// ---- 简算2 -------------------------------------------------------------------------------------

namespace {

// x and y: two addends (or subtrahends) that make a whole hundred (a whole number) together.
// Draw order per item: h1, b, t, then x = h1 − t, h2, then y = t + h2.
// `x` is read back with two decimals in decimal mode; `offset` draws t.
void drawComplements(自动出题& w, int i, bool whole, RandomSource& rnd, DrawFn offset) {
  auto& num = w.itemNum;
  num[1][i] = wholePart(whole, rnd);
  num[2][i] = threeDigits(whole, rnd);
  num[3][i] = offset(whole, rnd);
  const ItemValue x = sub(num[1][i], num[3][i]);
  num[1][i] = whole ? x : ItemValue(readBackValue(x, 2));
  const ItemValue h2 = wholePart(whole, rnd);
  num[3][i] = add(num[3][i], h2);
}

}  // namespace

void litt2_Click(自动出题& w, Ports& p) {
  // t: 10 to 99, or 0.10 to 0.99 read back.
  static constexpr DrawFn offset = [](bool whole, RandomSource& rnd) {
    return whole ? wholeDraw(rnd, 90, 10) : ItemValue(readBackDraw(rnd, 90, 10, 100.0f, 2));
  };
  auto& num = w.itemNum;
  runSection({10,
              [&](bool whole) {
                for (int i = 1; i <= 10; ++i) drawComplements(w, i, whole, p.rnd, offset);
              },
              [&](int i, bool) {
                const QString x = num[1][i].text(), b = num[2][i].text(), y = num[3][i].text();
                problemCell(w, 1, i, joinText({b, kPlus, x, kPlus, y, kEquals}), 32);
                problemCell(w, 2, i, joinText({y, kPlus, b, kPlus, x, kEquals}), 32);
              },
              ProblemClose::P1,
              [&](int i, bool) {
                num[5][i] = add(add(num[1][i], num[2][i]), num[3][i]);
                w.append(keyAfterProblem(w, i, 5, 32, 1));
                w.append(keyAfterProblem(w, i, 5, 32, 2));
              },
              KeyClose::K1},
             w, p);
}

void uitt2_Click(自动出题& w, Ports& p) {
  // t: 10 to 99, or 0.10 to 0.99 kept in single precision (so y is single too).
  static constexpr DrawFn singleOffset = [](bool whole, RandomSource& rnd) {
    const float d = static_cast<float>(draw(rnd, 90, 10));
    return ItemValue(whole ? d : d / 100.0f);
  };
  auto& num = w.itemNum;
  runSection({40,
              [&](bool whole) {
                for (int i = 1; i <= 40; ++i) drawComplements(w, i, whole, p.rnd, singleOffset);
              },
              [&](int i, bool) {
                num[5][i] = readBackValue(sub(sub(num[2][i], num[1][i]), num[3][i]), 2);
                if (num[5][i].number() < 0) return;
                problemCell(w, 1, i, joinText({num[2][i].text(), kWideMinus, num[1][i].text(), kWideMinus, num[3][i].text(), kEquals}),
                            30);
              },
              ProblemClose::P1,
              [&](int i, bool) {
                if (num[5][i].number() < 0) return;
                w.append(keyAfterProblem(w, i, 5, 30));
              },
              KeyClose::K1},
             w, p);
}

void titt2_Click(自动出题& w, Ports& p) {
  // Problem k around a, and the factor the pair makes together.
  static constexpr AroundForm forms[] = {{u"", u"×25×4＝"}, {u"", u"×125×8＝"}, {u"4×", u"×25＝"}, {u"125×", u"×8＝"}};
  static constexpr float factors[] = {100.0f, 1000.0f, 100.0f, 1000.0f};
  runAround(
      w, p, 10,
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 100.0f, 2));
      },
      forms, [](const ItemValue& a, int k, bool) { return mul(a, ItemValue(factors[k])).text(); });
}

void bitt2_Click(自动出题& w, Ports& p) {
  auto& num = w.itemNum;
  runSection({10,
              [&](bool whole) {
                for (int i = 1; i <= 10; ++i) {
                  if (whole) {
                    num[1][i] = wholeDraw(p.rnd, 8, 2);
                    num[2][i] = wholeDraw(p.rnd, 4, 6);
                    num[3][i] = wholeDraw(p.rnd, 90, 10);
                    num[4][i] = mul(num[1][i], num[2][i]);
                  } else {
                    num[1][i] = formattedDraw(p.rnd, 8, 2, 10.0f, 1);
                    num[2][i] = formattedDraw(p.rnd, 4, 6, 10.0f, 1);
                    num[3][i] = formattedDraw(p.rnd, 90, 10, 10.0f, 1);
                    num[4][i] = fixedValue(mul(num[1][i], num[2][i]), 2);
                  }
                  num[5][i] = mul(num[4][i], num[3][i]);
                }
              },
              [&](int i, bool) { problemCell(w, 1, i, joinText({num[5][i].text(), kDivide, num[4][i].text(), kEquals}), 24); },
              ProblemClose::P1,
              // The quotient is the drawn q: the key never divides.
              [&](int i, bool) { answeredCell(w, 1, i, num[3][i].text(), 24); },
              KeyClose::K1},
             w, p);
}

}  // namespace kv
