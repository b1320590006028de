// Product and quotient patterns: base problems, then the same problems with one or both numbers
// scaled by 10, 100 or 1000.
#include "drills/arith.h"
#include "drills/arith_common.h"


namespace kv {
namespace {

using namespace arith;

// A stored value scaled by f: unscaled it keeps its stored text (0.10 stays 0.10), scaled it is
// written plain (0.10 times 10 gives 1).
QString scaled(const ItemValue& v, float f) { return f == 1.0f ? v.text() : mul(v, ItemValue(f)).text(); }

using DrawFn = ItemValue (*)(bool whole, RandomSource& rnd);

// a (itemNum1) of every item, b (itemNum2) of every item and the products b·a (itemNum3).
void drawProducts(自动出题& w, Ports& p, int n, bool whole, DrawFn a, DrawFn b) {
  for (int i = 1; i <= n; ++i) w.itemNum[1][i] = a(whole, p.rnd);
  w.lineBreak();
  for (int i = 1; i <= n; ++i) w.itemNum[2][i] = b(whole, p.rnd);
  for (int i = 1; i <= n; ++i) w.itemNum[3][i] = mul(w.itemNum[2][i], w.itemNum[1][i]);
}

// One line per block of cells `width` wide, cell(k, i) of every item, each kept in itemText1(i);
// then the document is shown.  A block is one row: its cells show one pattern and stay together.
void writeBlocks(自动出题& w, std::size_t blocks, int n, int width,
                 const std::function<QString(std::size_t k, int i)>& cell) {
  for (std::size_t k = 0; k < blocks; ++k) {
    QString row;
    for (int i = 1; i <= n; ++i) {
      const QString text = cell(k, i);
      w.itemText[1][i] = text;
      row += padTo(text, width);
    }
    w.appendRows(row, n);
    w.lineBreak();
  }
  w.showDoc();
}

}  // namespace

void trft_Click(自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  const int n = 5;
  const int width = 23;
  w.append(QStringLiteral("根据乘法算式，直接写出得数"));
  p.rnd.reseed();
  static constexpr DrawFn factor = [](bool whole, RandomSource& rnd) {
    return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 100.0f, 2));
  };
  drawProducts(w, p, n, whole, factor, factor);

  // Scale of b (written first), of a, of the product, and the decimal-mode result's places
  // (-1: written plain).
  struct Block {
    float scaleB, scaleA, scaleP;
    int decimals;
  };
  static constexpr Block blocks[] = {{1, 1, 1, 4},        {10, 1, 10, 3},      {1, 10, 10, 3},
                                     {10, 10, 100, -1},   {1, 100, 100, -1},   {100, 1, 100, -1},
                                     {100, 10, 1000, -1}, {10, 100, 1000, -1}};
  auto problem = [&w](const Block& k, int i) {
    return scaled(w.itemNum[2][i], k.scaleB) + kTimes + scaled(w.itemNum[1][i], k.scaleA) + kEquals;
  };
  auto result = [&w, whole](const Block& k, int i) {
    if (whole) return scaled(w.itemNum[3][i], k.scaleP);
    const double v = w.itemNum[1][i].number() * w.itemNum[2][i].number() * k.scaleP;
    return k.decimals < 0 ? doubleText(v) : fixedText(v, k.decimals);
  };

  // The base block shows its products; the others leave them to the pupil.
  writeBlocks(w, std::size(blocks), n, width, [&](std::size_t k, int i) {
    return problem(blocks[k], i) + (k == 0 ? result(blocks[k], i) : QString());
  });
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  w.beginKey();
  writeBlocks(w, std::size(blocks), n, width,
              [&](std::size_t k, int i) { return problem(blocks[k], i) + result(blocks[k], i); });
}

void urft_Click(自动出题& w, Ports& p) {
  const bool whole = isWhole(p.mode);
  const int n = 6;
  const int width = 19;
  w.append(QStringLiteral("根据除法算式，直接写出得数"));
  p.rnd.reseed();
  // The dividend is built from the quotient: the command never divides.
  drawProducts(
      w, p, n, whole,
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 99, 1) : ItemValue(formattedDraw(rnd, 99, 1, 10.0f, 1));
      },
      [](bool whole, RandomSource& rnd) {
        return whole ? wholeDraw(rnd, 90, 10) : ItemValue(formattedDraw(rnd, 90, 10, 10.0f, 1));
      });

  // Scale of the dividend, the divisor and the quotient.
  struct Block {
    float scaleP, scaleB, scaleA;
  };
  static constexpr Block blocks[] = {{1, 1, 1},     {10, 1, 10},    {100, 1, 100},    {1000, 1, 1000},
                                     {10, 10, 1},   {100, 100, 1},  {1000, 1000, 1}};
  auto division = [&w](const Block& k, int i, const QString& baseDividend) {
    const QString dividend = k.scaleP == 1.0f ? baseDividend : scaled(w.itemNum[3][i], k.scaleP);
    return dividend + kDivide + scaled(w.itemNum[2][i], k.scaleB) + kEquals;
  };

  writeBlocks(w, std::size(blocks), n, width, [&](std::size_t k, int i) {
    const ItemValue& pv = w.itemNum[3][i];
    // The base problem shows its quotient; its dividend has four places in decimal mode.
    QString text = division(blocks[k], i, whole ? pv.text() : fixedText(pv.number(), 4));
    if (k == 0) text += w.itemNum[1][i].text();
    return text;
  });
  if (!p.dlg.askOkCancel(kAskCalculate)) return;
  // An empty line separates the key from the problems.
  w.lineBreak();
  w.beginKey();
  writeBlocks(w, std::size(blocks), n, width, [&](std::size_t k, int i) {
    return division(blocks[k], i, w.itemNum[3][i].text()) + scaled(w.itemNum[1][i], blocks[k].scaleA);
  });
}

}  // namespace kv
