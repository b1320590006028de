#pragma once
// The arithmetic signs in each spelling the windows write, each spelling under one name, defined
// once here: "+" is kPlus, "＋" kWidePlus, "－" kWideMinus, "×" kTimes, "÷" kDivide.  The ASCII
// "-" has no name: it is written as the character it is.
#include <QChar>
#include <QString>

namespace kv {

// Each sign as one character: what the equation engines scan their lines for.  They live in their
// own namespace so an engine can take one under the same name with a using-declaration.
namespace signchar {
inline constexpr QChar kPlus = QChar(u'+');
inline constexpr QChar kWidePlus = QChar(0xFF0B);
inline constexpr QChar kWideMinus = QChar(0xFF0D);
inline constexpr QChar kTimes = QChar(0x00D7);
inline constexpr QChar kDivide = QChar(0x00F7);
}  // namespace signchar

// Each sign as the text written between numbers ("3×4", "5－2").
inline const QString kPlus = QString(signchar::kPlus);
inline const QString kWidePlus = QString(signchar::kWidePlus);
inline const QString kWideMinus = QString(signchar::kWideMinus);
inline const QString kTimes = QString(signchar::kTimes);
inline const QString kDivide = QString(signchar::kDivide);
// The multiplication sign with a blank before it, as the quick-calculation sheets write a product
// ("25 ×4").
inline const QString kSpacedTimes = QStringLiteral(" ×");

}  // namespace kv
