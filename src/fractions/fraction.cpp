/*
 * Exact fraction arithmetic on 64-bit numerators and denominators, with 128-bit intermediates that
 * are checked before narrowing back. readDecimal turns a decimal text into integer digits and a
 * power of ten. scaledOperand, slashOperand and wholeOperand build unreduced fractions from it in
 * three different ways. fractionStep does one operation and reduces the result by Euclid,
 * fractionOp wraps it for operator and result as text, and faultText gives the user message for
 * each fault.
 */
#include "fractions/fraction.h"

#include "core/numbers.h"

#include <limits>

namespace kv {
namespace {

using Wide = __int128;

constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

// Checked before every narrowing of a 128-bit value back to long long.
bool fits(Wide v) { return v >= kMin && v <= kMax; }

// Truncating remainder; x rem -1 is 0 (the division itself would overflow for the least value).
Wide rem(Wide x, Wide y) { return y == -1 ? 0 : x % y; }

// A decimal number text as digits × 10^exp10.
struct Decimal {
  long long digits = 0;
  int exp10 = 0;
};

std::expected<Decimal, FractionFault> readDecimal(QStringView text) {
  QStringView t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  long long digits = 0;
  int exp10 = 0;
  int seen = 0;
  auto addDigit = [&](QChar c) -> bool {
    const int d = c.unicode() - u'0';
    return !__builtin_mul_overflow(digits, 10, &digits) && !__builtin_add_overflow(digits, d, &digits);
  };
  // Only ASCII digits count. isDigit alone would accept digits of other scripts, whose value is
  // not unicode minus '0'.
  for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++seen)
    if (!addDigit(t[i])) return std::unexpected(FractionFault::Overflow);
  if (i < t.size() && t[i] == u'.') {
    // Each digit after the point lowers exp10. "-1.25e2" reads as digits 125 and exp10 -2, then +2
    // from the exponent, giving Decimal{-125, 0}.
    for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++seen, --exp10)
      if (!addDigit(t[i])) return std::unexpected(FractionFault::Overflow);
  }
  // At least one digit is needed on either side of the point: ".", "-" and "" are refused, while
  // ".5" and "5." are read.
  if (seen == 0) return std::unexpected(FractionFault::BadOperand);
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
    int e = 0, expDigits = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++expDigits) {
      e = e * 10 + (t[i].unicode() - u'0');
      // An exponent above 40 is refused at once, which also keeps e from overflowing int.
      if (e > 40) return std::unexpected(FractionFault::Overflow);
    }
    if (expDigits == 0) return std::unexpected(FractionFault::BadOperand);
    exp10 += expNegative ? -e : e;
  }
  // Anything left after the number, such as a second point, makes a bad operand.
  if (i != t.size()) return std::unexpected(FractionFault::BadOperand);
  return Decimal{negative ? -digits : digits, exp10};
}

// A zero or negative n returns v unchanged.
std::expected<long long, FractionFault> timesPow10(long long v, int n) {
  for (int k = 0; k < n; ++k)
    if (__builtin_mul_overflow(v, 10LL, &v)) return std::unexpected(FractionFault::Overflow);
  return v;
}

}  // namespace

QString faultText(FractionFault f) {
  switch (f) {
    case FractionFault::ZeroDivisor: return QStringLiteral("除数或分母不能为0！");
    case FractionFault::Overflow: return QStringLiteral("数值太大，无法计算！");
    case FractionFault::BadOperand: return QStringLiteral("请检查，算式中的数是否有错！");
    case FractionFault::NoOperator: return QStringLiteral("算式中没有运算符号！");
    case FractionFault::TooManyOperators: return QStringLiteral("最多只能计算3步！");
    case FractionFault::UnsupportedLayout: return QStringLiteral("这种算式无法计算，请分步计算！");
    case FractionFault::MissingOperator: return QStringLiteral("请检查，算式是否有错！");
    case FractionFault::EmptyExpression: return QStringLiteral("请输入算式！");
    case FractionFault::BracketMismatch: return QStringLiteral("请检查，算式的括号是否有错！");
    case FractionFault::SignAtBracket: return QStringLiteral("数和括号之间、两个括号之间要写乘号“*”！");
    case FractionFault::MixedNumber: return QStringLiteral("带分数要化为假分数输入！");
  }
  // Reached only for a value outside the named faults.
  return {};
}

QString fractionText(const Fraction& f) { return intText(f.num) + u'/' + intText(f.den); }

// Greatest common divisor by Euclid on the truncating remainder, so its sign follows the last
// nonzero remainder. bdwlo(0, 5) is 5, so a zero numerator reduces to 0/1.
std::expected<long long, FractionFault> bdwlo(long long a, long long b) {
  if (b == 0) return std::unexpected(FractionFault::ZeroDivisor);
  Wide x = a, y = b;
  for (;;) {
    const Wide r = rem(x, y);
    if (r == 0) return static_cast<long long>(y);
    x = y;
    y = r;
  }
}

// ＋ and － cross-multiply to (a·d ± b·c)/(b·d). × multiplies straight across, and ÷ multiplies by
// the flipped right operand. An unknown operator gives an empty value, not a fault. For 1/2 ＋ 1/3:
// p 3, q 2, n 5, m 6, divisor 1, giving 5/6.
FractionStep fractionStep(QChar op, const Fraction& l, const Fraction& r, FractionMode mode) {
  const Wide a = l.num, b = l.den, c = r.num, d = r.den;
  Wide n = 0, m = 0, p = 0, q = 0;
  bool over = false;
  switch (op.unicode()) {
    case signchar::kWidePlus.unicode():
    case signchar::kWideMinus.unicode():
      over = __builtin_mul_overflow(a, d, &p) || __builtin_mul_overflow(b, c, &q) ||
             (op == signchar::kWidePlus ? __builtin_add_overflow(p, q, &n) : __builtin_sub_overflow(p, q, &n)) ||
             __builtin_mul_overflow(b, d, &m);
      break;
    case signchar::kTimes.unicode():
      over = __builtin_mul_overflow(a, c, &n) || __builtin_mul_overflow(b, d, &m);
      break;
    case signchar::kDivide.unicode():
      over = __builtin_mul_overflow(a, d, &n) || __builtin_mul_overflow(b, c, &m);
      break;
    default: return std::optional<Fraction>{};
  }
  if (over) return std::unexpected(FractionFault::Overflow);
  // A zero denominator is a fault only in Strict mode. In any other mode the unreduced numerator
  // comes back over 0.
  if (m == 0) {
    if (mode == FractionMode::Strict) return std::unexpected(FractionFault::ZeroDivisor);
    if (!fits(n)) return std::unexpected(FractionFault::Overflow);
    return Fraction{static_cast<long long>(n), 0};
  }
  // Euclid on copies; the divisor is not made positive.
  Wide x = n, y = m;
  for (;;) {
    const Wide rr = rem(x, y);
    x = y;
    if (rr == 0) break;
    y = rr;
  }
  // The loop ends with the divisor in y. For n -6 and m 4 it ends on -2, giving 3/-2, so the signs
  // follow the divisor's sign.
  const Wide nn = n / y, mm = m / y;
  if (!fits(nn) || !fits(mm)) return std::unexpected(FractionFault::Overflow);
  return Fraction{static_cast<long long>(nn), static_cast<long long>(mm)};
}

std::expected<QString, FractionFault> fractionOp(QStringView op, long long a, long long b, long long c, long long d,
                                                 FractionMode mode) {
  // An op text of any length but one gives the empty text, not a fault.
  if (op.size() != 1) return QString();
  auto s = fractionStep(op[0], Fraction{a, b}, Fraction{c, d}, mode);
  if (!s) return std::unexpected(s.error());
  return *s ? fractionText(**s) : QString();
}

std::expected<Fraction, FractionFault> scaledOperand(QStringView text) {
  auto dec = readDecimal(text);
  if (!dec) return std::unexpected(dec.error());
  // Down to three decimal places the value is kept in thousandths: "2.5" is digits 25 and exp10
  // -1, giving 2500/1000. Finer values use 10^-exp10 as the denominator, so "0.0005" gives
  // 5/10000.
  if (dec->exp10 >= -3) {
    auto num = timesPow10(dec->digits, dec->exp10 + 3);
    if (!num) return std::unexpected(num.error());
    return Fraction{*num, 1000};
  }
  auto den = timesPow10(1, -dec->exp10);
  if (!den) return std::unexpected(den.error());
  return Fraction{dec->digits, *den};
}

std::expected<Fraction, FractionFault> slashOperand(QStringView text) {
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) return wholeOperand(text);
  const QStringView rest = text.mid(slash + 1);
  // "1/2/3" is no fraction: reading its first two numbers would give a wrong value.
  if (rest.contains(u'/')) return std::unexpected(FractionFault::BadOperand);
  auto top = readDecimal(text.left(slash));
  if (!top) return std::unexpected(top.error());
  auto bottom = readDecimal(rest);
  if (!bottom) return std::unexpected(bottom.error());
  // digitsT·10^eT / (digitsB·10^eB): move the power of ten to the side where it is positive.
  const int shift = top->exp10 - bottom->exp10;
  auto num = timesPow10(top->digits, shift > 0 ? shift : 0);
  auto den = timesPow10(bottom->digits, shift < 0 ? -shift : 0);
  if (!num) return std::unexpected(num.error());
  if (!den) return std::unexpected(den.error());
  return Fraction{*num, *den};
}

std::expected<Fraction, FractionFault> wholeOperand(QStringView text) {
  auto dec = readDecimal(text);
  if (!dec) return std::unexpected(dec.error());
  // Unlike scaledOperand there is no thousandths scale: "2.5" gives 25/10 and "3e2" gives 300/1.
  if (dec->exp10 < 0) {
    auto den = timesPow10(1, -dec->exp10);
    if (!den) return std::unexpected(den.error());
    return Fraction{dec->digits, *den};
  }
  auto num = timesPow10(dec->digits, dec->exp10);
  if (!num) return std::unexpected(num.error());
  return Fraction{*num, 1};
}

}  // namespace kv
