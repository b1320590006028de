#pragma once
// What a window says when a redraw loop (redrawUntil, core/random.h) reached its cap: one
// wording for every window.
#include <QString>

namespace kv {
inline const QString kRedrawCapMessage = QStringLiteral("内部错误：随机抽取的数据多次不合要求，本次出题已取消。");
}  // namespace kv
