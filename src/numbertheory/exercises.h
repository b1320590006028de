#pragma once
// Number-theory commands of 自动出题: 整除 (divisors, primes, factorisation, largest prime factor,
// common divisors and multiples) and 同余 (linear congruences, systems, Diophantine equations).
#include "exercise/exercise.h"

namespace kv {

void lowo_Click(自动出题& w, Ports& p);   // 因数、倍数
void rowo_Click(自动出题& w, Ports& p);   // 质数、合数
void wqro_Click(自动出题& w, Ports& p);   // 分解质因数
void jdrlo_Click(自动出题& w, Ports& p);  // 最大质因数
void jdlo_Click(自动出题& w, Ports& p);   // 最大公因数 (two numbers)
void jiwo_Click(自动出题& w, Ports& p);   // 最小公倍数 (three numbers)
void gumw_Click(自动出题& w, Ports& p);   // 一次同余
void mwxe_Click(自动出题& w, Ports& p);   // 同余式组
void gpyt_Click(自动出题& w, Ports& p);   // 不定方程

}  // namespace kv
