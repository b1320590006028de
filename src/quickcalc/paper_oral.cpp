// Paper items 1 to 20 (section 一, 口算): one operation on two digits scaled by powers of ten.
#include "quickcalc/generators.h"
#include "core/signs.h"

#include <array>
#include <utility>

namespace kv::qc {
namespace {

enum class Op { Add, Sub, Mul, Div };

// Scales as powers of ten: 2 is times 100, -3 is thousandths.
struct OralRow {
  Op op;
  int wholeLeft, wholeRight;
  int decimalLeft, decimalRight;
  int dividendDecimals;  // division only: decimals of the decimal dividend
  bool largerFirst;      // subtraction whose operands may come in either order
};

constexpr std::array<OralRow, 20> kOral{{
    {Op::Add, 1, 1, -1, -1, 0, false},  {Op::Add, 2, 1, -2, -1, 0, false}, {Op::Add, 2, 2, -2, -2, 0, false},
    {Op::Add, 3, 1, -3, -1, 0, false},  {Op::Add, 3, 2, -3, -2, 0, false}, {Op::Sub, 2, 1, 0, -1, 0, false},
    {Op::Sub, 1, 1, -1, -1, 0, true},   {Op::Sub, 2, 2, -2, -2, 0, true},  {Op::Sub, 3, 2, -2, -3, 0, false},
    {Op::Sub, 3, 1, -1, -3, 0, false},  {Op::Mul, 1, 1, -1, -1, 0, false}, {Op::Mul, 2, 2, -2, -2, 0, false},
    {Op::Mul, 2, 1, -2, -1, 0, false},  {Op::Mul, 3, 2, -3, -2, 0, false}, {Op::Mul, 3, 1, -3, -1, 0, false},
    {Op::Div, 1, 1, -1, -1, 2, false},  {Op::Div, 2, 1, -2, -1, 3, false}, {Op::Div, 2, 2, -2, -2, 4, false},
    {Op::Div, 3, 1, -3, -1, 4, false},  {Op::Div, 3, 2, -2, -3, 5, false},
}};

Dec scaledDigit(long long digit, int power) {
  if (power >= 0) {
    long long v = digit;
    for (int i = 0; i < power; ++i) v *= 10;
    return Dec(v);
  }
  return Dec(digit).shifted(-power);
}

QString glyph(Op op) {
  switch (op) {
    case Op::Add: return kWidePlus;
    case Op::Sub: return kWideMinus;
    case Op::Mul: return kTimes;
    case Op::Div: return kDivide;
  }
  return {};
}

QString ascii(Op op) {
  switch (op) {
    case Op::Add: return QStringLiteral("+");
    case Op::Sub: return QStringLiteral("-");
    case Op::Mul: return QStringLiteral("*");
    case Op::Div: return QStringLiteral("/");
  }
  return {};
}

}  // namespace

ItemTexts paperOral(int k, Draws& d) {
  if (k < 1 || k > 20) return {};
  const OralRow& row = kOral[static_cast<size_t>(k - 1)];
  const long long d1 = d(9, 1);
  long long d2 = d(9, 1);
  // Two equal operands of a subtraction at one scale ("10－10", "0.7－0.7") leave 0: the second
  // is drawn again.
  if (row.largerFirst && d2 == d1 && !redrawUntil([&] { return (d2 = d(9, 1)) != d1; })) d2 = d1 % 9 + 1;
  Dec left = scaledDigit(d1, d.whole ? row.wholeLeft : row.decimalLeft);
  Dec right = scaledDigit(d2, d.whole ? row.wholeRight : row.decimalRight);
  QString leftText;
  if (row.op == Op::Div) {
    left = left * right;  // the dividend: quotient times divisor
    leftText = d.whole ? left.text() : left.fixed(row.dividendDecimals);
  } else {
    if (row.largerFirst && left <= right) std::swap(left, right);
    leftText = left.text0();
  }
  const QString rightText = right.text0();
  return {cat({leftText, glyph(row.op), rightText}), cat({leftText, ascii(row.op), rightText})};
}

}  // namespace kv::qc
