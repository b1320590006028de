#pragma once
// 解决问题 > 复杂问题 of the fraction drill window 分数: six distinct bank problems in the six
// text boxes (出题) and their reference answers under them (求解).
#include "fractions/fractionwindow.h"

namespace kv {

inline const QString kBankDrillHeading = QStringLiteral(" 解下列问题：");
inline const QString kReferenceAnswerLabel = QStringLiteral("参考答案（仅供参考）：");

// The window's answer of entry k (1 .. 290): the bank's answer, but the four entries whose value
// stands alone in this window; the empty text for any other k.
QString drillAnswerText(int k);

// 出题 (`tubm`) and 求解 (`tufq`).
void 复杂问题出题(分数& w, FractionPorts& p);
void 复杂问题求解(分数& w, FractionPorts& p);

void registerBankProblems(FractionCommands& commands);

}  // namespace kv
