/*
 * Builds a font at the given point size that tries 宋体 first, then falls back through the other
 * listed Chinese faces.
 */
#include "platform/fonts.h"

#include <QStringList>

namespace kv {

QFont songFont(double points) {
  QFont f;
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                 QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSizeF(points);
  return f;
}

}  // namespace kv
