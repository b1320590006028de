// Pictures of an RTF file, decoded within what a school PC can spare.
#include "document/rtf.h"
#include "document/rtfinternal.h"
#include "document/rtfpicture.h"

#include "core/twips.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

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
  bool ended = false, damaged = false;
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
    if (m == 0xD9) {  // end of picture
      ended = true;
      break;
    }
    if (i + 1 >= n) break;
    const int length = d[i] << 8 | d[i + 1];
    if (length < 2) {
      damaged = true;
      break;
    }
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof && !frame && i + 7 < n) {
      JpegFrame f;
      f.height = d[i + 3] << 8 | d[i + 4];
      f.width = d[i + 5] << 8 | d[i + 6];
      f.components = d[i + 7];
      f.progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
      f.arithmetic = m >= 0xC9;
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
  if (frame) {
    frame->scans = scans;
    // The walk ran out of bytes before the end marker (a photo cut short), not at damage or at the
    // scans' bound, past which nothing more was looked at.
    frame->cut = !ended && !damaged && scans <= kMaxJpegScans;
  }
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

// The ancillary PNG chunks that change what is shown and are never inflated (transparency, gamma
// and colours, significant bits, background, pixel size); the critical ones (an upper-case first
// letter) the decoder needs or refuses.  Text (tEXt, zTXt, iTXt), a colour profile and the rest
// show nothing.
constexpr const char* kShownAncillary[] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD", "pHYs"};
// The most bytes each of them holds (a palette's 256 transparencies, RGB's six bytes of background):
// a longer one is invalid, and its decoder passes it over.  So is it here, without its checksum
// being worked out or its bytes copied: a 60 MB transparency chunk would cost the window seconds.
constexpr qsizetype kShownAncillaryBytes[] = {256, 4, 32, 1, 4, 6, 9};
static_assert(std::size(kShownAncillary) == std::size(kShownAncillaryBytes));

// The CRC-32 of PNG's chunks (ISO 3309), over `n` bytes at `d`.
quint32 pngCrc(const uchar* d, qsizetype n) {
  static const auto table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < n; ++i) c = table[(c ^ d[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Calls `kept(from, to)` for each run of bytes of the PNG file `png` (its signature first) that the
// chunks showing its picture take, in order, up to its end chunk; returns the number of such chunks.
// An ancillary chunk shows the picture only the first time its kind comes, whole and with its
// checksum right: its decoder would go over every repeat (a million of them take seconds, and a
// warning each), and a damaged one shows nothing.  A chunk said to run past the file's end is taken
// as far as the file goes.
template <typename Kept>
long long forEachShownRun(const QByteArray& png, Kept kept) {
  const auto* d = reinterpret_cast<const uchar*>(png.constData());
  const qsizetype n = png.size();
  long long chunks = 0;
  unsigned seen = 0;  // the ancillary kinds met, a bit each
  qsizetype from = 0, i = kPngSignature.size();
  while (i + 8 <= n) {
    const qsizetype length = static_cast<qsizetype>(be32At(d + i));
    const qsizetype end = std::min<qsizetype>(n, i + 12 + length);
    const uchar* type = d + i + 4;
    bool shown = !(type[0] & 0x20);
    if (!shown) {
      for (unsigned k = 0; k < std::size(kShownAncillary); ++k)
        if (std::memcmp(type, kShownAncillary[k], 4) == 0) {
          shown = !(seen & (1u << k)) && length <= kShownAncillaryBytes[k] && i + 12 + length <= n &&
                  pngCrc(type, 4 + length) == be32At(d + i + 8 + length);
          if (shown) seen |= 1u << k;
        }
    }
    if (!shown && from < i) kept(from, i);
    if (!shown) from = end;
    chunks += shown;
    const bool last = std::memcmp(type, "IEND", 4) == 0;
    i = end;
    if (last) break;
  }
  if (from < i) kept(from, i);
  return chunks;
}

// Pixels the LZW codes of a GIF's first frame stand for, as its decoder writes them out one by one,
// also past the frame's end: a code stream that sends the table's longest string over and over stands
// for thousands of pixels a code.  Only the strings' lengths are followed, a code at a time.
long long gifCodedPixels(const QByteArray& gif) {
  const auto* d = reinterpret_cast<const uchar*>(gif.constData());
  const qsizetype n = gif.size();
  if (n < 13) return 0;
  qsizetype i = 13;
  if (d[10] & 0x80) i += 3LL << ((d[10] & 7) + 1);  // the global colour table
  while (i < n && d[i] == 0x21) {  // extensions: a label, then sub-blocks up to an empty one
    i += 2;
    while (i < n && d[i] != 0) i += 1 + d[i];
    ++i;
  }
  if (i + 10 >= n || d[i] != 0x2C) return 0;
  if (d[i + 9] & 0x80) i += 3LL << ((d[i + 9] & 7) + 1);  // the frame's own colour table
  i += 10;
  if (i >= n || d[i] > 12) return 0;
  // The decoder's table: the length of each code's string (a string longer than its stack, 8192,
  // stops it).  A first code that is no colour stands for a string of any length.
  constexpr int kFull = 4096;
  constexpr long long kLongest = 8192;
  const int least = d[i++], clear = 1 << least;
  std::vector<long long> length(kFull, 1);
  int width = least + 1, next = clear + 2, limit = 2 * clear;
  bool first = true;
  long long previous = 0, pixels = 0;
  quint32 bits = 0;
  int held = 0;
  for (; i < n && d[i] != 0; i += 1 + d[i]) {
    for (qsizetype k = i + 1; k <= std::min(n - 1, i + d[i]); ++k) {
      bits |= static_cast<quint32>(d[k]) << held;
      held += 8;
      while (held >= width) {
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        held -= width;
        if (code == clear + 1) return pixels;
        if (code == clear) {
          if (!first) std::tie(width, next, limit) = std::tuple(least + 1, clear + 2, 2 * clear);
          first = true;
          continue;
        }
        const long long string = first ? 1 : std::min(kLongest, code >= next ? previous + 1 : length[code]);
        if (!first && next < kFull) {
          length[next] = std::min(kLongest, previous + 1);
          if (++next >= limit && limit < kFull) {
            limit *= 2;
            ++width;
          }
        }
        previous = first && code >= clear ? kLongest : string;
        first = false;
        pixels += string;
      }
    }
  }
  return pixels;
}

// The work of writing first into `bytes` of memory a picture is decoded into, when the allocator
// gives them fresh from the system (rtflimits.h).
double freshMemoryWork(double bytes) { return bytes > kReusedMemoryBytes ? kFreshMemoryWork * bytes : 0; }

// The bytes a pixel of a PNG takes decoded: an eighth at one bit, one of grey or a palette, two of
// 16-bit grey, four of colours or transparency at eight bits a channel, eight at 16.
double pngDecodedBytes(const QByteArray& png) {
  const auto* d = reinterpret_cast<const uchar*>(png.constData());
  const int depth = d[24], type = d[25];
  bool transparency = false;  // a tRNS chunk before the data
  for (qsizetype i = kPngSignature.size(); i + 8 <= png.size() && std::memcmp(d + i + 4, "IDAT", 4) != 0;
       i += 12 + static_cast<qsizetype>(be32At(d + i)))
    transparency = transparency || std::memcmp(d + i + 4, "tRNS", 4) == 0;
  if ((type == 0 || type == 3) && !transparency) return depth == 1 ? 0.125 : depth == 16 ? 2 : 1;
  return depth == 16 ? 8 : 4;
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
  // The decoder is given the chunks that show the picture, each read, checked and inflated on its own.
  qsizetype given = 0;
  const long long chunks = forEachShownRun(png, [&](qsizetype from, qsizetype to) { given += to - from; });
  return (kPngPixelWork + kPngByteWork * bytesPerPixel) * (d[28] != 0 ? kPngInterlacedFactor : 1.0) * px +
         kPngFileByteWork * static_cast<double>(given) + kPngChunkWork * static_cast<double>(chunks) +
         freshMemoryWork(pngDecodedBytes(png) * px);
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

// A PBM, PGM or PPM file in text (P1, P2, P3), whose decoder reads its numbers a character at a time.
bool textNetpbm(const QByteArray& bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '3';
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
    ns += (jpeg->arithmetic ? kJpegArithmeticByteWork : kJpegByteWork) * fileBytes +
          kJpegPixelWork * px * eighths * eighths;
    if (jpeg->arithmetic) ns += kJpegArithmeticPixelWork * px;
    // Decoded in several scans, its coefficients are held for the whole picture, two bytes each.
    if (jpeg->progressive || jpeg->scans > 1 || !jpeg->interleaved)
      ns += kJpegScanPixelWork * px * std::max(1, jpeg->scans) + freshMemoryWork(px * std::max(1, jpeg->components) * 2);
  } else if (bytes.size() >= 29 && bytes.startsWith(kPngSignature)) {
    // Each byte of the file is gone over (its format told, the chunks that show nothing passed over).
    ns += pngWork(bytes, px, thinned) + kFileByteWork * fileBytes;
  } else if (const QByteArray png = pngInIcon(bytes); !png.isEmpty()) {
    ns += pngWork(png, px, thinned);
  } else if (bytes.startsWith("GIF8")) {
    // Its codes are gone over where it is decoded as a GIF, which tells its size; bytes of a GIF
    // given as another format are not decoded.
    const double coded = px > 0 ? static_cast<double>(gifCodedPixels(bytes)) : 0;
    ns += kGifPixelWork * px + freshMemoryWork(4 * px) + kGifCodedPixelWork * coded + kFileByteWork * fileBytes;
  } else {
    thinned = paletteBmp(bytes);
    ns += kBitmapPixelWork * px + freshMemoryWork((thinned ? 1 : 4) * px) +
          (runLengthBmp(bytes) ? kRunLengthByteWork : textNetpbm(bytes) ? kTextPictureByteWork : kFileByteWork) * fileBytes;
  }
  // Every pixel given is converted and, where smaller than decoded, scaled once more; a picture of
  // fewer or more bits is first thinned to twice that size each way, then scaled.
  const auto given = static_cast<double>(heldPixels(decoded.isValid() ? decoded : natural));
  return (ns + (thinned ? kThinnedPixelWork : kDecodedPixelWork) * given) / 1000;
}

QByteArray pngInIcon(const QByteArray& bytes) {
  if (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0 || (bytes[2] != 1 && bytes[2] != 2) || bytes[3] != 0) return {};
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype offset = d[18] | d[19] << 8 | d[20] << 16 | static_cast<qsizetype>(d[21]) << 24;
  if (offset < 22 || offset + 29 > bytes.size()) return {};
  const QByteArray inner = QByteArray::fromRawData(bytes.constData() + offset, bytes.size() - offset);
  return inner.startsWith(kPngSignature) ? inner : QByteArray();
}

QByteArray plainPng(const QByteArray& png) {
  if (!png.startsWith(kPngSignature)) return png;
  // The runs first, copied only where some chunk is left out: a file that is all picture is itself.
  std::vector<std::pair<qsizetype, qsizetype>> runs;
  forEachShownRun(png, [&](qsizetype from, qsizetype to) { runs.emplace_back(from, to); });
  if (runs.size() == 1 && runs[0] == std::pair<qsizetype, qsizetype>(0, png.size())) return png;
  QByteArray plain;
  for (const auto& [from, to] : runs) plain.append(png.constData() + from, to - from);
  return plain;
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
  const bool deep = bytes.size() > 24 && bytes.startsWith(rtfdetail::kPngSignature) && static_cast<uchar>(bytes[24]) == 16;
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

namespace kv {

int pictureDecodedBits(const QByteArray& bytes, const QByteArray& format) {
  // A 16-bit PNG is decoded at 16 bits a channel, in colour or with transparency at 64 bits a pixel;
  // every other picture at 32 bits a pixel or fewer.
  if (format.compare("png", Qt::CaseInsensitive) == 0 && bytes.size() >= 29 && bytes.startsWith(rtfdetail::kPngSignature))
    return std::max(32, static_cast<int>(rtfdetail::pngDecodedBytes(bytes) * 8));
  return 32;
}

}  // namespace kv

namespace kv::rtfdetail {

namespace {

// Memory of a picture of `size` decoded at `bits` a pixel.
long long decodedBytes(QSize size, int bits) { return static_cast<long long>(size.width()) * size.height() * (bits / 8); }

}  // namespace

DecodePlan planDecoding(QSize natural, const PictureGoal& goal) {
  QSize decoded = natural;
  if (natural.isValid()) {
    const QSizeF shown = shownPictureSize(natural, goal);
    const QSize target(std::max(1, static_cast<int>(std::ceil(shown.width()))),
                       std::max(1, static_cast<int>(std::ceil(shown.height()))));
    if (target.width() < natural.width() && target.height() < natural.height()) decoded = target;
  }
  return {natural, decoded};
}

ReadCount countAsRead(const QByteArray& bytes, const char* format, const PictureGoal& goal, PictureTotals& totals) {
  const PictureExtent extent = pictureExtent(bytes, format);
  const DecodePlan plan = planDecoding(extent.size, goal);
  if (!plan.natural.isValid()) return {};
  if (!chargePicture(bytes, plan.natural, plan.decoded, totals)) return {plan.natural, false, extent.cut};
  totals.bytes += decodedBytes(plan.decoded, pictureDecodedBits(bytes, format));
  if (totals.bytes > kMaxPictureBytes) totals.over = true;
  return {plan.natural, !totals.over, extent.cut};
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

std::optional<PlannedPicture> planPictureOfKind(const QByteArray& kind, const QByteArray& bytes, const PictureGoal& goal,
                                                PictureTotals& totals) {
  // Each kind in its own format and no other: bytes of another format inside (a GIF, an icon) are
  // not decoded.  Metafiles and Macintosh pictures: no reader for them here.
  PlannedPicture plan;
  if (kind == "pngblip") {
    plan.format = "png";
    plan.bytes = plainPng(bytes);
  } else if (kind == "jpegblip") {
    plan.format = "jpeg";
    plan.bytes = bytes;
  } else if (kind == "dibitmap" || kind == "wbitmap") {
    plan.format = "bmp";
    plan.bytes = kind == "dibitmap" ? bmpFromDib(bytes) : bytes;
  } else {
    return std::nullopt;
  }
  const double before = totals.decodeWork;
  const ReadCount count = countAsRead(plan.bytes, plan.format.constData(), goal, totals);
  if (!count.within) return std::nullopt;
  const DecodePlan sizes = planDecoding(count.natural, goal);
  plan.natural = sizes.natural;
  plan.decoded = sizes.decoded;
  plan.micros = totals.decodeWork - before;
  plan.cut = count.cut;
  return plan;
}

}  // namespace kv::rtfdetail
