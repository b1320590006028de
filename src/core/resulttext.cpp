/*
 * Chooses "=" or "≈" by rounding v to two decimals as text and comparing the number read back with
 * v.
 */
#include "core/resulttext.h"

#include "core/numbers.h"

namespace kv {

QString roundedResultText(double v) {
  const QString r = fixedText(v, 2);
  if (readBack(r) == v) return QStringLiteral("=") + (v < 1 ? r : doubleText(v));
  return QStringLiteral("≈") + r;
}

}  // namespace kv
