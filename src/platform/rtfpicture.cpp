// Pictures of an RTF file, decoded within what a school PC can spare.
#include "platform/rtf.h"
#include "platform/rtfinternal.h"

#include "core/twips.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kv::rtfdetail {

QSizeF shownPictureSize(QSize natural, const PictureGoal& goal) {
  double w = natural.width(), h = natural.height();
  if (goal.width > 0 && goal.height > 0) {
    // In floating point: a damaged file's sizes and scales may be anything up to 2^31 each.
    // A scale that is not positive is the full size.
    auto percent = [](int p) { return p > 0 ? static_cast<double>(p) : 100.0; };
    w = goal.width * percent(goal.scaleX) / 100.0 / kTwipsPerPixel;
    h = goal.height * percent(goal.scaleY) / 100.0 / kTwipsPerPixel;
  }
  const double over = std::max(w, h) / kMaxPictureShown;
  if (over > 1) {
    w /= over;
    h /= over;
  }
  return {w, h};
}

QImage decodePicture(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals) {
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, format);
  reader.setAutoTransform(false);
  const QSize natural = reader.size();
  if (natural.isValid()) {
    totals.sourcePixels += static_cast<long long>(natural.width()) * natural.height();
    if (totals.sourcePixels > kMaxPictureSourcePixels) {
      totals.over = true;
      return {};
    }
    const QSizeF shown = shownPictureSize(natural, goal);
    const QSize target(std::max(1, static_cast<int>(std::ceil(shown.width()))),
                       std::max(1, static_cast<int>(std::ceil(shown.height()))));
    if (target.width() < natural.width() && target.height() < natural.height()) reader.setScaledSize(target);
  }
  QImage img = reader.read();
  if (!img.isNull()) {
    totals.bytes += img.sizeInBytes();
    if (!natural.isValid()) totals.sourcePixels += static_cast<long long>(img.width()) * img.height();
    if (totals.bytes > kMaxPictureBytes || totals.sourcePixels > kMaxPictureSourcePixels) {
      totals.over = true;
      return {};
    }
  }
  return img;
}

QByteArray bmpFromDib(const QByteArray& dib) {
  // A device-independent bitmap lacks the file header that makes it a BMP file.
  QByteArray bmp("BM");
  const quint32 size = static_cast<quint32>(14 + dib.size());
  quint32 offset = 14;
  if (dib.size() >= 40) {
    const auto* d = reinterpret_cast<const uchar*>(dib.constData());
    const quint32 header = d[0] | d[1] << 8 | d[2] << 16 | static_cast<quint32>(d[3]) << 24;
    const quint16 bits = static_cast<quint16>(d[14] | d[15] << 8);
    const quint32 used = d[32] | d[33] << 8 | d[34] << 16 | static_cast<quint32>(d[35]) << 24;
    const quint32 colours = used ? used : (bits <= 8 ? (1u << bits) : 0);
    offset += header + colours * 4;
  }
  for (quint32 v : {size, 0u, offset})
    for (int k = 0; k < 4; ++k) bmp += static_cast<char>((v >> (8 * k)) & 0xFF);
  return bmp + dib;
}

}  // namespace kv::rtfdetail
