// Pictures of an RTF file, decoded within what a school PC can spare.
#include "document/rtf.h"
#include "document/rtfinternal.h"

#include "core/twips.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv::rtfdetail {

PictureGoal writtenGoal(QSizeF shown) {
  PictureGoal goal;
  goal.width = static_cast<int>(std::lround(shown.width() * kTwipsPerPixel));
  goal.height = static_cast<int>(std::lround(shown.height() * kTwipsPerPixel));
  return goal;
}

QSizeF shownPictureSize(QSize natural, const PictureGoal& goal) {
  double w = natural.width(), h = natural.height();
  if (goal.width > 0 && goal.height > 0) {
    // In floating point: a damaged file's sizes and scales may be anything up to 2^31 each.
    // A scale that is not positive is the full size.
    auto percent = [](int p) { return p > 0 ? static_cast<double>(p) : 100.0; };
    w = goal.width * percent(goal.scaleX) / 100.0 / kTwipsPerPixel;
    h = goal.height * percent(goal.scaleY) / 100.0 / kTwipsPerPixel;
  }
  // No wider nor taller than the page's text area: on paper a picture cannot be split.
  const double over = std::max(w / kPageTextWidth, h / kPageTextHeight);
  if (over > 1) {
    w /= over;
    h /= over;
  }
  return {w, h};
}

std::optional<JpegFrame> jpegFrame(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
  std::optional<JpegFrame> frame;
  int scans = 0;
  qsizetype i = 2;
  while (i + 1 < n && scans <= kMaxJpegScans) {
    if (d[i] != 0xFF) {
      // Entropy-coded data or damage: on to the next marker, at memory speed (a photo is megabytes).
      const void* next = std::memchr(d + i, 0xFF, static_cast<std::size_t>(n - i));
      if (!next) break;
      i = static_cast<const uchar*>(next) - d;
      continue;
    }
    const uchar m = d[i + 1];
    if (m == 0xFF) {
      ++i;  // fill byte
      continue;
    }
    i += 2;
    if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // no segment follows
    if (m == 0xD9) break;                                                            // end of picture
    if (i + 1 >= n) break;
    const int length = d[i] << 8 | d[i + 1];
    if (length < 2) break;
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof && !frame && i + 7 < n) {
      JpegFrame f;
      f.height = d[i + 3] << 8 | d[i + 4];
      f.width = d[i + 5] << 8 | d[i + 6];
      f.components = d[i + 7];
      f.progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
      frame = f;
    }
    if (m == 0xDA) {
      // A first scan holding fewer components than the frame makes the decoder keep the whole
      // picture's coefficients, as a progressive one does.
      if (scans == 0 && frame && i + 2 < n && d[i + 2] < frame->components) frame->interleaved = false;
      ++scans;
    }
    i += length;
  }
  if (frame) frame->scans = scans;
  return frame;
}

namespace {

// Pixels of `size`, held to one past what a file's pictures may hold altogether, so that a header's
// claim (a PNG of 0x71717171² pixels) cannot overflow what is multiplied with it.
long long heldPixels(QSize size) {
  if (!size.isValid()) return 0;
  return std::min(static_cast<long long>(size.width()) * size.height(), kMaxPictureSourcePixels + 1);
}

// The eighths a JPEG's decoder scales by to give at least `decoded` of `natural`, as the image
// reader asks it to: 8/8 (none) down to 1/8.
int jpegEighths(QSize natural, QSize decoded) {
  if (!decoded.isValid() || decoded.width() >= natural.width() || decoded.height() >= natural.height()) return 8;
  const double f = std::min(static_cast<double>(natural.width()) / decoded.width(),
                            static_cast<double>(natural.height()) / decoded.height());
  return std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8);
}

// The PNG image an icon or cursor file holds first, when it holds one: decoded as a PNG.
QByteArray pngInIcon(const QByteArray& bytes) {
  if (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0 || (bytes[2] != 1 && bytes[2] != 2) || bytes[3] != 0) return {};
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype offset = d[18] | d[19] << 8 | d[20] << 16 | static_cast<qsizetype>(d[21]) << 24;
  if (offset < 22 || offset + 29 > bytes.size()) return {};
  const QByteArray inner = QByteArray::fromRawData(bytes.constData() + offset, bytes.size() - offset);
  return inner.startsWith("\x89PNG\r\n\x1a\n") ? inner : QByteArray();
}

// The work of a PNG of `px` pixels, but for scaling what it gives; `thinned` set when it gives fewer
// or more than 32 bits a pixel (one bit, grey, a palette, 16 bits a channel), which is thinned before
// it is scaled.
double pngWork(const QByteArray& png, double px, bool& thinned) {
  const auto* d = reinterpret_cast<const uchar*>(png.constData());
  // The header: bit depth, colour type (grey, -, RGB, palette, grey and alpha, -, RGBA), interlace.
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const int depth = d[24], type = d[25];
  const int channels = type < 7 && kChannels[type] > 0 ? kChannels[type] : 4;
  const double bytesPerPixel = channels * std::clamp(depth, 1, 16) / 8.0;
  thinned = depth != 8 || type == 0 || type == 3 || type == 4;
  return (kPngPixelWork + kPngByteWork * bytesPerPixel) * (d[28] != 0 ? kPngInterlacedFactor : 1.0) * px +
         kPngFileByteWork * static_cast<double>(png.size());
}

// A BMP file of eight bits a pixel or fewer, given as a picture of a palette and thinned before it
// is scaled.
bool paletteBmp(const QByteArray& bytes) {
  return bytes.size() >= 30 && bytes.startsWith("BM") && static_cast<uchar>(bytes[28]) <= 8 && bytes[29] == 0;
}

// A BMP file coded in runs (BI_RLE8, BI_RLE4), which its decoder reads byte by byte.
bool runLengthBmp(const QByteArray& bytes) {
  if (bytes.size() < 34 || !bytes.startsWith("BM")) return false;
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const quint32 header = d[14] | d[15] << 8 | d[16] << 16 | static_cast<quint32>(d[17]) << 24;
  return header >= 40 && (d[30] == 1 || d[30] == 2) && d[31] == 0 && d[32] == 0 && d[33] == 0;
}

}  // namespace

double pictureDecodeWork(const QByteArray& bytes, const std::optional<JpegFrame>& jpeg, QSize natural, QSize decoded) {
  const auto px = static_cast<double>(heldPixels(natural));
  const auto fileBytes = static_cast<double>(bytes.size());
  bool thinned = false;
  double ns = 0;
  if (jpeg) {
    // The entropy-coded data is decoded whatever the size asked for; the pixels only at the eighths
    // the decoder scales by.
    const double eighths = jpegEighths(natural, decoded) / 8.0;
    ns += kJpegByteWork * fileBytes + kJpegPixelWork * px * eighths * eighths;
    if (jpeg->progressive || jpeg->scans > 1 || !jpeg->interleaved)
      ns += kJpegScanPixelWork * px * std::max(1, jpeg->scans);
  } else if (bytes.size() >= 29 && bytes.startsWith("\x89PNG\r\n\x1a\n")) {
    ns += pngWork(bytes, px, thinned);
  } else if (const QByteArray png = pngInIcon(bytes); !png.isEmpty()) {
    ns += pngWork(png, px, thinned);
  } else if (bytes.startsWith("GIF8")) {
    ns += kGifPixelWork * px + kFileByteWork * fileBytes;
  } else {
    thinned = paletteBmp(bytes);
    ns += kBitmapPixelWork * px + (runLengthBmp(bytes) ? kRunLengthByteWork : kFileByteWork) * fileBytes;
  }
  // Every pixel given is converted and, where smaller than decoded, scaled once more; a picture of
  // fewer or more bits is first thinned to twice that size each way, then scaled.
  const auto given = static_cast<double>(heldPixels(decoded.isValid() ? decoded : natural));
  return (ns + (thinned ? kThinnedPixelWork : kDecodedPixelWork) * given) / 1000;
}

}  // namespace kv::rtfdetail

namespace kv {

bool chargePicture(const QByteArray& bytes, QSize natural, QSize decoded, PictureTotals& totals) {
  const std::optional<rtfdetail::JpegFrame> jpeg = rtfdetail::jpegFrame(bytes);
  if (jpeg) natural = natural.expandedTo(QSize(jpeg->width, jpeg->height));
  // Held before they are multiplied: a header may claim anything up to 2^31 each way.
  const long long pixels = rtfdetail::heldPixels(natural);
  totals.sourcePixels += pixels;
  if (totals.sourcePixels > kMaxPictureSourcePixels) totals.over = true;
  // While it is decoded a picture is held whole beside those kept: a JPEG scaled as it is decoded at
  // most twice the size asked for either way (its decoder scales by eighths), any other picture at
  // its full size, 16-bit PNGs at 8 bytes a pixel.
  const long long asked = rtfdetail::heldPixels(decoded);
  const long long whole = jpeg ? std::min(pixels, 4 * asked) : pixels;
  const bool deep = bytes.size() > 24 && bytes.startsWith("\x89PNG") && static_cast<uchar>(bytes[24]) == 16;
  if (totals.bytes + whole * (deep ? 8 : 4) > kMaxPictureBytes) totals.over = true;
  totals.decodeWork += rtfdetail::pictureDecodeWork(bytes, jpeg, natural, decoded);
  if (totals.decodeWork > kMaxPictureDecodeWork) totals.over = true;
  if (jpeg && (jpeg->progressive || jpeg->scans > 1 || !jpeg->interleaved)) {
    // Decoded in several scans (or in one that holds only some of its components), a JPEG's
    // coefficients (2 bytes each, a whole picture of them per component) are all held at once, on
    // top of the picture decoded from them.
    const long long coefficients = pixels * std::max(1, jpeg->components) * 2;
    if (jpeg->scans > kMaxJpegScans || totals.bytes + coefficients + asked * 4 > kMaxPictureBytes) totals.over = true;
  }
  return !totals.over;
}

}  // namespace kv

namespace kv::rtfdetail {

namespace {

// How the reader decodes a picture: the size its file gives and the size decoded to show it at `goal`
// (smaller when it is shown smaller both ways).
struct DecodePlan {
  QSize natural, decoded;
};

DecodePlan planDecoding(QImageReader& reader, const PictureGoal& goal) {
  const QSize natural = reader.size();
  QSize decoded = natural;
  if (natural.isValid()) {
    const QSizeF shown = shownPictureSize(natural, goal);
    const QSize target(std::max(1, static_cast<int>(std::ceil(shown.width()))),
                       std::max(1, static_cast<int>(std::ceil(shown.height()))));
    if (target.width() < natural.width() && target.height() < natural.height()) decoded = target;
  }
  return {natural, decoded};
}

// Memory of a picture of `size` decoded as `format`, erring on the large side: a picture scaled as it
// is decoded may come out in a wider format than its file's.
long long decodedBytes(QSize size, QImage::Format format) {
  const int bits =
      format == QImage::Format_Invalid ? 64 : std::max(32, static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel()));
  return static_cast<long long>(size.width()) * size.height() * (bits / 8);
}

}  // namespace

QImage shrunk(const QImage& img, QSize target) {
  QImage from = img;
  if (img.depth() != 32 && (img.width() > 2 * target.width() || img.height() > 2 * target.height()))
    from = img.scaled(std::min(img.width(), 2 * target.width()), std::min(img.height(), 2 * target.height()),
                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return from.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage decodePicture(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals,
                     QSize* natural) {
  // Only the format the file names: a picture that is something else (a GIF or an icon, whose
  // headers may understate what is decoded) is not guessed at.
  rtfdetail::FormatReader in(bytes, format);
  QImageReader& reader = in.reader();
  reader.setAutoTransform(false);
  const DecodePlan plan = planDecoding(reader, goal);
  // A JPEG decodes fewer pixels when scaled; other formats decode the whole picture and are scaled
  // here, where a picture of few bits a pixel is not made 32 bits whole first.
  const bool scaled = plan.decoded != plan.natural;
  if (scaled && qstrcmp(format, "JPEG") == 0) reader.setScaledSize(plan.decoded);
  if (!chargePicture(bytes, plan.natural, plan.decoded, totals)) return {};
  QImage img = reader.read();
  if (natural) *natural = plan.natural.isValid() ? plan.natural : img.size();
  if (scaled && !img.isNull() && img.size() != plan.decoded) img = shrunk(img, plan.decoded);
  if (!img.isNull()) {
    totals.bytes += img.sizeInBytes();
    if (!plan.natural.isValid()) {
      // A format whose header tells no size is counted once decoded.
      const long long pixels = static_cast<long long>(img.width()) * img.height();
      totals.sourcePixels += pixels;
      totals.decodeWork += rtfdetail::pictureDecodeWork(bytes, std::nullopt, img.size(), img.size());
    }
    if (totals.bytes > kMaxPictureBytes || totals.sourcePixels > kMaxPictureSourcePixels ||
        totals.decodeWork > kMaxPictureDecodeWork) {
      totals.over = true;
      return {};
    }
  }
  return img;
}

ReadCount countAsRead(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals) {
  rtfdetail::FormatReader in(bytes, format);
  QImageReader& reader = in.reader();
  const DecodePlan plan = planDecoding(reader, goal);
  if (!plan.natural.isValid()) return {};
  if (!chargePicture(bytes, plan.natural, plan.decoded, totals)) return {plan.natural, false};
  totals.bytes += decodedBytes(plan.decoded, reader.imageFormat());
  if (totals.bytes > kMaxPictureBytes) totals.over = true;
  return {plan.natural, !totals.over};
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

QImage decodePictureOfKind(const QByteArray& kind, const QByteArray& bytes, const PictureGoal& goal,
                           PictureTotals& totals, QSize* natural) {
  // Each kind in its own format and no other: bytes of another format inside (a GIF, an icon) are
  // not decoded.  Metafiles and Macintosh pictures: no reader for them here.
  if (kind == "pngblip") return decodePicture(bytes, "PNG", goal, totals, natural);
  if (kind == "jpegblip") return decodePicture(bytes, "JPEG", goal, totals, natural);
  if (kind == "dibitmap") return decodePicture(bmpFromDib(bytes), "BMP", goal, totals, natural);
  if (kind == "wbitmap") return decodePicture(bytes, "BMP", goal, totals, natural);
  return {};
}

}  // namespace kv::rtfdetail
