#pragma once
// The two program-wide values: the number mode set by the main menu and the counter of new
// documents.
#include <QString>

namespace kv {

// "整数" for whole numbers; any other value means decimals.
QString& numberMode();
inline bool wholeNumberMode() { return numberMode() == QStringLiteral("整数"); }
// Some drills format their answers only when the mode is exactly "小数".
inline bool decimalModeExact() { return numberMode() == QStringLiteral("小数"); }

// Counter of 新建文件, shared by every document window class.
int& newDocCount();

}  // namespace kv
