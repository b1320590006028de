#include "pictures/pictureencode.h"

#include <QBuffer>

namespace kv::pictures {

QByteArray encodedPicture(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  // Quality 90: no difference to see on a page, a third of the size of the best quality.
  image.save(&buf, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
  return out;
}

}  // namespace kv::pictures
