#pragma once
// The number mode a command runs in.  The main menu sets the program-wide text ("整数" or "小数");
// a window reads it once when a command starts and hands the command this value, so that no
// generator reads the program-wide text.
#include <QString>

namespace kv {

// Only "整数" means whole numbers; every other text means decimals.  One drill family formats its
// answers only when the text is exactly "小数", so the value keeps that case apart from any other.
enum class NumberMode { Whole, Decimal, Other };

inline const QString kWholeModeText = QStringLiteral("整数");
inline const QString kDecimalModeText = QStringLiteral("小数");

inline NumberMode numberModeFromText(const QString& text) {
  if (text == kWholeModeText) return NumberMode::Whole;
  if (text == kDecimalModeText) return NumberMode::Decimal;
  return NumberMode::Other;
}

// Whole numbers: the mode is exactly "整数".
inline bool isWhole(NumberMode m) { return m == NumberMode::Whole; }
// Decimals named as such: the mode is exactly "小数" (the one family that tests for it).
inline bool isDecimalExact(NumberMode m) { return m == NumberMode::Decimal; }

}  // namespace kv
