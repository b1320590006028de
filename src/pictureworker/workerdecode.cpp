#include "pictureworker/workerdecode.h"
#include "pictures/pictureencode.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace kv::pictures {

namespace {

// The formats a request may name: those of the image reader's own decoders and of the plugins
// installed with it that the documents and 插入对象 take.
constexpr std::array<const char*, 11> kFormats{"png", "jpeg", "gif", "bmp", "ico", "cur",
                                               "pbm", "pgm", "ppm", "xbm", "xpm"};

bool knownFormat(const QByteArray& format) {
  return std::any_of(kFormats.begin(), kFormats.end(), [&](const char* f) { return format == f; });
}

// A reader of the bytes in their format only: bytes that are something else (a GIF or an icon, whose
// headers may understate what is decoded) are not guessed at.
class FormatReader {
public:
  FormatReader(const QByteArray& bytes, const QByteArray& format) {
    buf_.setData(bytes);
    buf_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buf_);
    reader_.setFormat(format);
    reader_.setAutoDetectImageFormat(false);
  }
  QImageReader& reader() { return reader_; }

private:
  QBuffer buf_;
  QImageReader reader_;
};

}  // namespace

QImage shrunk(const QImage& img, QSize target) {
  QImage from = img;
  if (img.depth() != 32 && (img.width() > 2 * target.width() || img.height() > 2 * target.height()))
    from = img.scaled(std::min(img.width(), 2 * target.width()), std::min(img.height(), 2 * target.height()),
                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Smooth scaling works on premultiplied colours: given a picture that is not, the scaling converts
  // it row by row through copies that cost ten times the conversion done first (700 ms against 30 for
  // 16 million pixels).
  if (from.format() == QImage::Format_ARGB32) from = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return from.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

DecodeResult decodeRequest(const DecodeRequest& request) {
  if (!knownFormat(request.format)) return std::unexpected(DecodeFailure::NotAPicture);
  DecodedPicture out;
  FormatReader in(request.bytes, request.format);
  QImageReader& reader = in.reader();
  reader.setAutoTransform(request.autoTransform);
  const bool scaled = decodesScaled(request, reader.size());
  if (scaled) reader.setScaledSize(request.size);
  out.turned = request.autoTransform && reader.transformation() != QImageIOHandler::TransformationNone;
  const bool wantWhole =
      request.whole != DecodeRequest::Whole::None && (!request.wholeOnlyIfTurned || out.turned);
  const char* wholeFormat = request.whole == DecodeRequest::Whole::Jpeg ? "JPEG" : "PNG";
  if (wantWhole && scaled) {
    // The decoder gives fewer pixels when asked: the whole picture is decoded on its own, first, so
    // that the two are never held at once.
    FormatReader wholeIn(request.bytes, request.format);
    wholeIn.reader().setAutoTransform(request.autoTransform);
    const QImage whole = wholeIn.reader().read();
    if (whole.isNull()) return std::unexpected(DecodeFailure::NotAPicture);
    out.whole = encodedPicture(whole, wholeFormat);
  }
  out.image = reader.read();
  if (out.image.isNull()) return std::unexpected(DecodeFailure::NotAPicture);
  if (wantWhole && !scaled) out.whole = encodedPicture(out.image, wholeFormat);
  if (const QSize shown = shrinksTo(request, out.image.size()); shown.isValid()) out.image = shrunk(out.image, shown);
  return out;
}

}  // namespace kv::pictures
