#pragma once
// Functional groups of primes and composites, and the division of a repeated digit block.
#include "numbertheory/workinput.h"

namespace kv {

Outcome ax1(const QString& p);                   // 质数的基本官能团
Outcome ax2(const QString& p, const QString& n);  // 质数的其他官能团 for block length n
Outcome ax4(const QString& c);                   // 合数的基本官能团
Outcome ax5(const QString& c, const QString& n);  // 合数的其他官能团
// The block b written m times, divided by d: quotient and, when not 0, "……" and the remainder.
Outcome ax3(const QString& b, const QString& m, const QString& d);

}  // namespace kv
