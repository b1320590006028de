#pragma once
// The multiplication sign "×" in each spelling the windows write, defined once here.
#include <QChar>
#include <QString>

namespace kv {

// The sign as one character: what the equation engines scan their lines for.  It lives in its own
// namespace so an engine can take it as its `kTimes` with a using-declaration.
namespace signchar {
inline constexpr QChar kTimes = QChar(0x00D7);
}

// The sign as the text the drills write between numbers ("3×4").
inline const QString kTimes = QString(signchar::kTimes);
// The sign with a blank before it, as the quick-calculation sheets write a product ("25 ×4").
inline const QString kSpacedTimes = QStringLiteral(" ×");

}  // namespace kv
