#pragma once
// Arithmetic behind the number-theory exercises: greatest common divisor, largest prime factor,
// and the answer texts of a linear congruence and a linear Diophantine equation.  Pure functions.
#include <QString>

namespace kv {

// Greatest common divisor by remainders, the first step dividing p by q (q ≠ 0).
int fjdwlo(int p, int q);
// Largest prime factor of n ≥ 2.
int fjdrlo(int n);
// Answer of a·x ≡ b (mod m), a ≥ 1, m ≥ 1, b ≥ 0: "无解" or "解：x=x₀+m′k".
QString qgumw(int a, int b, int m);
// Answer of a·x + b·y = c, a, b ≥ 1, c ≥ 0: "无解" or
// "解：x=x₀-b′t   y =y₀+a′t  （其中t为整数）".
QString qgpyt(int a, int b, int c);

inline const QString kNoSolution = QStringLiteral("无解");

}  // namespace kv
