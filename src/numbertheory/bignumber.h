#pragma once
// Exact arithmetic on typed digit strings for 大数运算: comparison, subtraction, addition,
// multiplication, power, and division and n-th root to four decimals cut (not rounded).
#include "numbertheory/workinput.h"

#include <QString>
#include <gmpxx.h>

namespace kv {

// −1, 0 or 1 as a < b, a = b, a > b; both whole-number digit texts.
int ax0(const QString& a, const QString& b);
// a − b; refused with "请重新输入减数!" when b is greater.
Outcome ax6(const QString& a, const QString& b);
// a − b for digit texts with a ≥ b.
QString ax19(const QString& a, const QString& b);
// a + b of two typed whole numbers; a text readWhole refuses is refused in the role 加数.
Outcome ax7(const QString& a, const QString& b);
// a × b of two typed whole numbers; a text readWhole refuses is refused in the role 因数.
Outcome ax11(const QString& a, const QString& b);
// a to the power e; a^0 is 1.  A result above kMaxDigits digits is refused before it is built.
Outcome ax14(const QString& a, const QString& e, CancelFlag cancel = nullptr);
// a ÷ b as "=" or "≈" and four decimals cut; a divisor 0 gives "=？  请重新输入除数！".
Outcome ax12(const QString& a, const QString& b);
// The n-th root of a, 1 ≤ n ≤ 32767, a ≥ 1, as "=" or "≈" and four decimals cut.
Outcome ax18(const QString& a, int n, CancelFlag cancel = nullptr);

// The value scaled by 10^4 and cut, written as "=" (exact) or "≈", the whole part (empty below
// 1) and, unless they are all zero, "." and four decimals; a value below 0.0001 is written "0".
QString fourDecimalText(const mpz_class& scaled, bool exact);

// The root degree typed in its box: read as a number from its start, halves to the even neighbour.
int rootDegree(const QString& typed);

inline const QString kSubtrahendRefusal = QStringLiteral("请重新输入减数!");
inline const QString kDivisorRefusal = QStringLiteral("？  请重新输入除数！");
inline constexpr int kMaxRootDegree = 32767;

}  // namespace kv
