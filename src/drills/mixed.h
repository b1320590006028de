#pragma once
// Mixed-operation commands of 自动出题: 混算1, 混算2, 杂题 and the calculator 算题.
#include "exercise/exercise.h"

namespace kv {

// Same-level and mixed-level drills.
void mxft_Click(自动出题& w, Ports& p);   // 同级运算
void nxft_Click(自动出题& w, Ports& p);   // 异级运算
void nxft2_Click(自动出题& w, Ports& p);  // 异级运算1: two products or quotients joined
void nxft1_Click(自动出题& w, Ports& p);  // 异级运算2: a product or quotient between two terms

// Distributive simplification of 混算1.
void twyt1_Click(自动出题& w, Ports& p);

// Bracket drills.
void rkft_Click(自动出题& w, Ports& p);   // 括号运算
void rkft1_Click(自动出题& w, Ports& p);  // (a+b)○(c+d)
void rkft2_Click(自动出题& w, Ports& p);  // m×(n○x○y)
void rkft3_Click(自动出题& w, Ports& p);  // x×[(…)○y]
void rkft4_Click(自动出题& w, Ports& p);  // one number, five bracket placements

// Relation fill-in.
void utfp_Click(自动出题& w, Ports& p);

// Step calculations with one, two and three operations, evaluated.
void ghyt_Click(自动出题& w, Ports& p);
void fhyt_Click(自动出题& w, Ports& p);
void dhyt_Click(自动出题& w, Ports& p);

// Simplification drill of 杂题.
void twyt_Click(自动出题& w, Ports& p);

// The formula calculator 算题.
void thjg_Click(自动出题& w, Ports& p);
// 算题's word when a whole number passes the 64-bit range: the formula is right, the value too
// large to write exactly.
inline const QString kCalculatorTooLarge = QStringLiteral("数太大，无法精确计算！");

}  // namespace kv
