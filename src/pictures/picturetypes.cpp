#include "pictures/picturetypes.h"

#include <algorithm>
#include <cmath>

namespace kv::pictures {

int workerSeconds(double countedMicros) {
  // A count that is no number, or below nothing, counts nothing; a day is past any picture.
  const double counted = std::isfinite(countedMicros) ? std::clamp(countedMicros, 0.0, 86400e6) : 0.0;
  return static_cast<int>(std::ceil(3 * counted / 1e6)) + 2;
}

bool decodesScaled(const DecodeRequest& request, QSize natural) {
  const bool wholeAlways = request.whole != DecodeRequest::Whole::None && !request.wholeOnlyIfTurned;
  return request.format == "jpeg" && !wholeAlways && request.size.isValid() && !request.size.isEmpty() &&
         request.size != natural;
}

QSize shrinksTo(const DecodeRequest& request, QSize decoded) {
  const QSize s = request.size;
  if (!s.isValid() || s.isEmpty() || s == decoded || s.width() > decoded.width() || s.height() > decoded.height())
    return {};
  return s;
}

}  // namespace kv::pictures
