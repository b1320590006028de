#pragma once
// 试题计算 of 分数: a calculator for one typed fraction expression of up to three steps.
#include "fractions/fraction.h"
#include "fractions/fractionwindow.h"

namespace kv {

inline const QString kCalculatorPrompt = QStringLiteral("输入斜分数，带分数化为假分数输入，除号输“：”号");
inline const QString kCalculatorTitle = QStringLiteral("分数试题计算（仅限3步）");

// What one run shows: T(0) (the echo, "=" and the result) and T(3) (the bracket structure).
struct CalculatorOutput {
  QString t0;
  QString t3;
  std::optional<FractionFault> fault;  // why no result stands after "="
};
CalculatorOutput calculateTyped(const QString& typed);

// The menu command: asks for the expression and writes T(0), T(2) and T(3); an expression that
// cannot be computed gets a message.
void 试题计算_Click(分数& w, FractionPorts& p);

}  // namespace kv
