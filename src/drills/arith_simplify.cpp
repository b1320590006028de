// Simplification drills: numbers built so that a regrouping, a round number or a split applies.
#include "drills/arith.h"
#include "drills/arith_common.h"

#include "platform/appstate.h"

namespace kv {
namespace {

using namespace arith;

// 100 to 999, or 1.00 to 9.99 read back.
ItemValue threeDigits(bool whole, RandomSource& rnd) {
  return whole ? wholeDraw(rnd, 900, 100) : ItemValue(readBackDraw(rnd, 900, 100, 100.0f, 2));
}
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

QString join(std::initializer_list<QString> parts) {
  QString s;
  for (const QString& part : parts) s += part;
  return s;
}

}  // namespace

// ---- 简算1 -------------------------------------------------------------------------------------

void litt1_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) {
    w.itemNum[1][i] = hundredBase(whole, p.rnd);
    w.itemNum[3][i] = smallOffset(whole, p.rnd);
  }
  w.lineBreak();
  for (int i = 1; i <= n; ++i) w.itemNum[2][i] = threeDigits(whole, p.rnd);
  for (int i = 1; i <= n; ++i) {
    auto& num = w.itemNum;
    num[5][i] = add(num[1][i], num[3][i]);
    num[6][i] = sub(num[1][i], num[3][i]);
    num[7][i] = add(num[2][i], num[5][i]);
    num[8][i] = add(num[2][i], num[6][i]);
    w.itemText[1][i] = join({num[2][i].text(), kPlus, num[5][i].text(), kEquals});
    w.itemText[2][i] = join({num[2][i].text(), kPlus, num[6][i].text(), kEquals});
    w.append(padTo(w.itemText[1][i].text(), 21));
    w.append(padTo(w.itemText[2][i].text(), 21));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    w.append(padTo(w.itemText[1][i].text() + w.itemNum[7][i].text(), 21));
    w.append(padTo(w.itemText[2][i].text() + w.itemNum[8][i].text(), 21));
  }
  w.closeKey(KeyClose::K1);
}

void uitt1_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 20;
  w.append(kSimplifyHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) {
    w.itemNum[1][i] = hundredBase(whole, p.rnd);
    w.itemNum[2][i] = threeDigits(whole, p.rnd);
    w.itemNum[3][i] = smallOffset(whole, p.rnd);
  }
  w.lineBreak();
  for (int i = 1; i <= n; ++i) {
    auto& num = w.itemNum;
    num[5][i] = add(num[1][i], num[3][i]);
    num[6][i] = sub(num[1][i], num[3][i]);
    num[7][i] = readBackValue(sub(num[2][i], num[5][i]), 2);
    num[8][i] = readBackValue(sub(num[2][i], num[6][i]), 2);
    // A negative first difference leaves the item out (and its texts as they were).
    if (num[7][i].number() < 0) continue;
    w.itemText[1][i] = join({num[2][i].text(), kMinus, num[5][i].text(), kEquals});
    w.itemText[2][i] = join({num[2][i].text(), kMinus, num[6][i].text(), kEquals});
    w.append(padTo(w.itemText[1][i].text(), 24));
    w.append(padTo(w.itemText[2][i].text(), 24));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    if (w.itemNum[7][i].number() < 0 || w.itemNum[8][i].number() < 0) continue;
    w.append(padTo(w.itemText[1][i].text() + w.itemNum[7][i].text(), 24));
    w.append(padTo(w.itemText[2][i].text() + w.itemNum[8][i].text(), 24));
  }
  w.closeKey(KeyClose::K1);
}

void titt1_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) {
    w.itemNum[1][i] = wholeDraw(p.rnd, 8, 2, whole ? 10.0f : 1.0f);
    w.itemNum[3][i] = whole ? wholeDraw(p.rnd, 8, 2) : ItemValue(readBack(plainDraw(p.rnd, 8, 2, 10.0f)));
  }
  w.lineBreak();
  for (int i = 1; i <= n; ++i)
    w.itemNum[2][i] = whole ? wholeDraw(p.rnd, 900, 100) : ItemValue(readBack(plainDraw(p.rnd, 900, 100, 100.0f)));
  for (int i = 1; i <= n; ++i) {
    auto& num = w.itemNum;
    num[5][i] = add(num[1][i], num[3][i]);
    num[6][i] = sub(num[1][i], num[3][i]);
    num[7][i] = mul(num[2][i], num[5][i]);
    num[8][i] = mul(num[2][i], num[6][i]);
    w.itemText[1][i] = join({num[2][i].text(), kTimes, num[5][i].text(), kEquals});
    w.itemText[2][i] = join({num[2][i].text(), kTimes, num[6][i].text(), kEquals});
    w.append(padTo(w.itemText[1][i].text(), 31));
    w.append(padTo(w.itemText[2][i].text(), 31));
  }
  w.closeProblems(ProblemClose::P2);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  // The product stands left-aligned in a 24-character field after its problem.
  for (int i = 1; i <= n; ++i) {
    w.append(w.itemText[1][i].text() + padTo(w.itemNum[7][i].text(), 24));
    w.append(w.itemText[2][i].text() + padTo(w.itemNum[8][i].text(), 24));
  }
  w.closeKey(KeyClose::K2);
}

void bitt1_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? wholeDraw(p.rnd, 90, 10, 1000.0f) : ItemValue(plainDraw(p.rnd, 90, 10, 1.0f));
  for (int i = 1; i <= n; ++i) {
    const QString a = w.itemNum[1][i].text();
    w.itemText[1][i] = a + QStringLiteral("÷25÷4＝");
    w.itemText[2][i] = a + QStringLiteral("÷125÷8＝");
    w.append(padTo(w.itemText[1][i].text(), 24));
    w.append(padTo(w.itemText[2][i].text(), 24));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    const double a = w.itemNum[1][i].number();
    // Decimal mode keeps the pattern's zeros (0.10, 0.010).
    const QString byHundred = whole ? doubleText(a / 100.0) : fixedText(a / 100.0, 2);
    const QString byThousand = whole ? doubleText(a / 1000.0) : fixedText(a / 1000.0, 3);
    w.itemText[1][i] = w.itemText[1][i].text() + byHundred;
    w.itemText[2][i] = w.itemText[2][i].text() + byThousand;
    w.append(padTo(w.itemText[1][i].text(), 24));
    w.append(padTo(w.itemText[2][i].text(), 24));
  }
  w.closeKey(KeyClose::K1);
}

// ---- 简算2 -------------------------------------------------------------------------------------

namespace {

// x and y: two addends (or subtrahends) that make a whole hundred (a whole number) together.
// Draw order per item: h1, b, t, then x = h1 − t, h2, then y = t + h2.
// `x` is read back with two decimals in decimal mode; `offset` draws t.
void drawComplements(自动出题& w, int i, bool whole, RandomSource& rnd,
                     ItemValue (*offset)(bool whole, RandomSource& rnd)) {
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
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  // t: 10 to 99, or 0.10 to 0.99 read back.
  auto offset = [](bool whole, RandomSource& rnd) {
    return whole ? wholeDraw(rnd, 90, 10) : ItemValue(readBackDraw(rnd, 90, 10, 100.0f, 2));
  };
  for (int i = 1; i <= n; ++i) drawComplements(w, i, whole, p.rnd, offset);
  for (int i = 1; i <= n; ++i) {
    const QString x = w.itemNum[1][i].text(), b = w.itemNum[2][i].text(), y = w.itemNum[3][i].text();
    w.itemText[1][i] = join({b, kPlus, x, kPlus, y, kEquals});
    w.itemText[2][i] = join({y, kPlus, b, kPlus, x, kEquals});
    w.append(padTo(w.itemText[1][i].text(), 32));
    w.append(padTo(w.itemText[2][i].text(), 32));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    w.itemNum[5][i] = add(add(w.itemNum[1][i], w.itemNum[2][i]), w.itemNum[3][i]);
    const QString s = w.itemNum[5][i].text();
    w.append(padTo(w.itemText[1][i].text() + s, 32));
    w.append(padTo(w.itemText[2][i].text() + s, 32));
  }
  w.closeKey(KeyClose::K1);
}

void uitt2_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 40;
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  // t: 10 to 99, or 0.10 to 0.99 kept in single precision (so y is single too).
  auto singleOffset = [](bool whole, RandomSource& rnd) {
    const float d = static_cast<float>(draw(rnd, 90, 10));
    return ItemValue(whole ? d : d / 100.0f);
  };
  for (int i = 1; i <= n; ++i) drawComplements(w, i, whole, p.rnd, singleOffset);
  for (int i = 1; i <= n; ++i) {
    auto& num = w.itemNum;
    num[5][i] = readBackValue(sub(sub(num[2][i], num[1][i]), num[3][i]), 2);
    if (num[5][i].number() < 0) continue;
    w.itemText[1][i] = join({num[2][i].text(), kMinus, num[1][i].text(), kMinus, num[3][i].text(), kEquals});
    w.append(padTo(w.itemText[1][i].text(), 30));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    if (w.itemNum[5][i].number() < 0) continue;
    w.append(padTo(w.itemText[1][i].text() + w.itemNum[5][i].text(), 30));
  }
  w.closeKey(KeyClose::K1);
}

void titt2_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i)
    w.itemNum[1][i] = whole ? wholeDraw(p.rnd, 90, 10) : ItemValue(formattedDraw(p.rnd, 90, 10, 100.0f, 2));
  // Problem k: its text around a, and the factor the pair makes together.
  struct Form {
    const char16_t* before;
    const char16_t* after;
    float factor;
  };
  static constexpr Form forms[] = {
      {u"", u"×25×4＝", 100.0f}, {u"", u"×125×8＝", 1000.0f}, {u"4×", u"×25＝", 100.0f}, {u"125×", u"×8＝", 1000.0f}};
  for (int i = 1; i <= n; ++i) {
    for (int k = 0; k < 4; ++k) {
      w.itemText[k + 1][i] =
          QString::fromUtf16(forms[k].before) + w.itemNum[1][i].text() + QString::fromUtf16(forms[k].after);
      w.append(padTo(w.itemText[k + 1][i].text(), 24));
    }
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  for (int i = 1; i <= n; ++i) {
    for (int k = 0; k < 4; ++k) {
      const ItemValue product = mul(w.itemNum[1][i], ItemValue(forms[k].factor));
      w.itemText[k + 1][i] = w.itemText[k + 1][i].text() + product.text();
      w.append(padTo(w.itemText[k + 1][i].text(), 24));
    }
  }
  w.closeKey(KeyClose::K1);
}

void bitt2_Click(自动出题& w, Ports& p) {
  const bool whole = wholeNumberMode();
  const int n = 10;
  w.append(kSimplifyHeading);
  w.lineBreak();
  p.rnd.reseed();
  for (int i = 1; i <= n; ++i) {
    auto& num = w.itemNum;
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
  for (int i = 1; i <= n; ++i) {
    w.itemText[1][i] = join({w.itemNum[5][i].text(), kDivide, w.itemNum[4][i].text(), kEquals});
    w.append(padTo(w.itemText[1][i].text(), 24));
  }
  w.closeProblems(ProblemClose::P1);
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  // The quotient is the drawn q: the key never divides.
  for (int i = 1; i <= n; ++i) {
    w.itemText[1][i] = w.itemText[1][i].text() + w.itemNum[3][i].text();
    w.append(padTo(w.itemText[1][i].text(), 24));
  }
  w.closeKey(KeyClose::K1);
}

}  // namespace kv
