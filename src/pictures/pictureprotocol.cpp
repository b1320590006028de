#include "pictures/pictureprotocol.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

namespace kv::pictures::protocol {

namespace {

class Writer {
public:
  // The body's length is set by finish().
  explicit Writer(Kind kind) : out_(worker::frameHeader(kFrame, static_cast<quint16>(kind), 0)) {}
  void u16(quint16 v) { put(qToLittleEndian(v)); }
  void u32(quint32 v) { put(qToLittleEndian(v)); }
  void i32(qint32 v) { put(qToLittleEndian(v)); }
  void u64(quint64 v) { put(qToLittleEndian(v)); }
  void i64(qint64 v) { put(qToLittleEndian(v)); }
  void bytes32(QByteArrayView b) {
    u32(static_cast<quint32>(b.size()));
    out_.append(b.data(), b.size());
  }
  void bytes64(QByteArrayView b) {
    u64(static_cast<quint64>(b.size()));
    out_.append(b.data(), b.size());
  }
  void raw(const char* d, qsizetype n) { out_.append(d, n); }
  void reserve(qsizetype n) { out_.reserve(n); }
  // The message, its body `following` bytes longer than what was written: those are sent after it.
  QByteArray finish(qsizetype following = 0) {
    worker::setFrameLength(out_, static_cast<quint64>(out_.size() - kHeaderBytes + following));
    return std::move(out_);
  }

private:
  template <typename T>
  void put(T v) {
    out_.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  QByteArray out_;
};

// Reads numbers and runs of bytes off a body, never past its end: a read past it sets failed().
class Reader {
public:
  explicit Reader(QByteArrayView b) : b_(b) {}
  bool failed() const { return failed_; }
  qsizetype left() const { return b_.size() - at_; }
  quint32 u32() { return get<quint32>(); }
  qint32 i32() { return get<qint32>(); }
  quint64 u64() { return get<quint64>(); }
  qint64 i64() { return get<qint64>(); }
  // `n` bytes as a view into the body; empty and failed when fewer are left.
  QByteArrayView take(quint64 n) {
    if (failed_ || n > static_cast<quint64>(left())) {
      failed_ = true;
      return {};
    }
    const QByteArrayView v = b_.sliced(at_, static_cast<qsizetype>(n));
    at_ += static_cast<qsizetype>(n);
    return v;
  }

private:
  template <typename T>
  T get() {
    if (failed_ || left() < static_cast<qsizetype>(sizeof(T))) {
      failed_ = true;
      return 0;
    }
    T v;
    std::memcpy(&v, b_.data() + at_, sizeof v);
    at_ += sizeof v;
    return qFromLittleEndian(v);
  }
  QByteArrayView b_;
  qsizetype at_ = 0;
  bool failed_ = false;
};

// The formats the decoders here give (and the smooth scaling makes of them), with their bits a pixel:
// a reply in any other is refused.
struct KnownFormat {
  QImage::Format format;
  int depth;
  int maxColours;  // the colour table's length at most: 0, none
};
constexpr std::array kKnownFormats{
    KnownFormat{QImage::Format_Mono, 1, 2},
    KnownFormat{QImage::Format_MonoLSB, 1, 2},
    KnownFormat{QImage::Format_Indexed8, 8, 256},
    KnownFormat{QImage::Format_Grayscale8, 8, 0},
    KnownFormat{QImage::Format_Grayscale16, 16, 0},
    KnownFormat{QImage::Format_RGB888, 24, 0},
    KnownFormat{QImage::Format_RGB32, 32, 0},
    KnownFormat{QImage::Format_ARGB32, 32, 0},
    KnownFormat{QImage::Format_ARGB32_Premultiplied, 32, 0},
    KnownFormat{QImage::Format_RGBX8888, 32, 0},
    KnownFormat{QImage::Format_RGBA8888, 32, 0},
    KnownFormat{QImage::Format_RGBA8888_Premultiplied, 32, 0},
    KnownFormat{QImage::Format_RGBX64, 64, 0},
    KnownFormat{QImage::Format_RGBA64, 64, 0},
    KnownFormat{QImage::Format_RGBA64_Premultiplied, 64, 0},
};
const KnownFormat* knownFormat(quint32 format) {
  for (const KnownFormat& k : kKnownFormats)
    if (static_cast<quint32>(k.format) == format) return &k;
  return nullptr;
}

// The bytes of one row of `width` pixels of `depth` bits, in whole 32-bit words.
quint64 rowBytes(quint64 width, int depth) { return (width * static_cast<quint64>(depth) + 31) / 32 * 4; }

// A reply's body up to its pixels, at the most: id, status, flags, size, format, row, table's count
// and the most colours, and the two lengths.
constexpr quint64 kReplyFixedBytes = 8 + 4 + 4 + 8 + 4 + 8 + 4 + 256 * 4 + 8 + 8;

DecodeFailure bad() { return DecodeFailure::BadReply; }

}  // namespace

std::optional<Header> readHeader(QByteArrayView bytes) {
  const auto h = worker::readFrameHeader(kFrame, bytes);
  if (!h) return std::nullopt;
  return Header{static_cast<Kind>(h->kind), h->length};
}

QByteArray requestHead(quint64 id, const DecodeRequest& r) {
  Writer w(Kind::Request);
  w.reserve(kHeaderBytes + 128 + r.format.size());
  w.u64(id);
  w.bytes32(r.format);
  w.u32((r.autoTransform ? 1u : 0u) | (r.wholeOnlyIfTurned ? 2u : 0u));
  w.u32(static_cast<quint32>(r.whole));
  w.i32(r.size.width());
  w.i32(r.size.height());
  w.i64(r.maxPixels);
  w.u64(std::bit_cast<quint64>(r.countedMicros));
  w.u64(static_cast<quint64>(r.bytes.size()));
  return w.finish(r.bytes.size());
}

QByteArray requestMessage(quint64 id, const DecodeRequest& r) { return requestHead(id, r) + r.bytes; }

std::optional<IdentifiedRequest> readRequest(QByteArrayView body) {
  Reader in(body);
  IdentifiedRequest out;
  out.id = in.u64();
  const quint32 formatLength = in.u32();
  if (formatLength > 64) return std::nullopt;
  out.request.format = in.take(formatLength).toByteArray();
  const quint32 flags = in.u32();
  const quint32 whole = in.u32();
  if (flags > 3 || whole > static_cast<quint32>(DecodeRequest::Whole::Jpeg)) return std::nullopt;
  out.request.autoTransform = flags & 1;
  out.request.wholeOnlyIfTurned = flags & 2;
  out.request.whole = static_cast<DecodeRequest::Whole>(whole);
  const int width = in.i32(), height = in.i32();
  out.request.size = QSize(width, height);
  out.request.maxPixels = in.i64();
  out.request.countedMicros = std::bit_cast<double>(in.u64());
  const quint64 length = in.u64();
  if (in.failed() || length != static_cast<quint64>(in.left())) return std::nullopt;
  const QByteArrayView bytes = in.take(length);
  out.request.bytes = QByteArray::fromRawData(bytes.data(), bytes.size());
  return out;
}

QByteArray replyMessage(quint64 id, const DecodeResult& result) {
  Writer w(Kind::Reply);
  w.u64(id);
  if (!result) {
    w.u32(static_cast<quint32>(result.error() == DecodeFailure::OutOfMemory ? Status::OutOfMemory
                                                                             : Status::NotAPicture));
    return w.finish();
  }
  const QImage& img = result->image;
  const quint64 row = rowBytes(static_cast<quint64>(img.width()), img.depth());
  w.reserve(static_cast<qsizetype>(kHeaderBytes + kReplyFixedBytes + row * img.height() + result->whole.size()));
  w.u32(static_cast<quint32>(Status::Decoded));
  w.u32(result->turned ? 1u : 0u);
  w.i32(img.width());
  w.i32(img.height());
  w.u32(static_cast<quint32>(img.format()));
  w.u64(row);
  const QList<QRgb> colours = img.colorTable();
  w.u32(static_cast<quint32>(colours.size()));
  for (QRgb c : colours) w.u32(c);
  w.u64(row * static_cast<quint64>(img.height()));
  // Row by row: a picture's rows are 32-bit aligned already, but one made from another's memory may
  // hold more between them.
  for (int y = 0; y < img.height(); ++y) w.raw(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<qsizetype>(row));
  w.bytes64(result->whole);
  return w.finish();
}

ReplyBound replyBound(const DecodeRequest& r) {
  ReplyBound b;
  b.maxPixels = r.maxPixels;
  if (r.whole != DecodeRequest::Whole::None) {
    // The most an encoder writes of a pixel: PNG stores 16-bit RGBA rows as they are when nothing
    // compresses them (8 bytes, a byte for each row's filter, a few for each block and chunk), and a
    // JPEG of noise at the best quality stays under that; a megabyte for what heads and tables add.
    const long long pixels = std::clamp<long long>(r.wholePixels, 0, 1LL << 40);
    b.maxWholeBytes = std::min<long long>(kMaxWholeBytes, pixels * 9 + (1LL << 20));
  }
  return b;
}

quint64 maxReplyBody(const ReplyBound& bound) {
  // Far past any picture a worker's address space holds, and small enough that nothing below overflows.
  const quint64 pixels = std::clamp<long long>(bound.maxPixels, 0, 1LL << 40);
  const quint64 whole = std::clamp<long long>(bound.maxWholeBytes, 0, kMaxWholeBytes);
  // The widest rows: 64 bits a pixel, and a word more for each row's alignment (as many rows as
  // pixels at the most).
  return kReplyFixedBytes + pixels * 8 + pixels * 4 + whole;
}

DecodeResult readReply(QByteArrayView message, quint64 id, const ReplyBound& bound) {
  const long long maxPixels = bound.maxPixels;
  const std::optional<Header> header = readHeader(message);
  if (!header || header->kind != Kind::Reply || header->bodyLength != static_cast<quint64>(message.size() - kHeaderBytes) ||
      header->bodyLength > maxReplyBody(bound))
    return std::unexpected(bad());
  Reader in(message.sliced(kHeaderBytes));
  if (in.u64() != id) return std::unexpected(bad());
  const quint32 status = in.u32();
  if (in.failed()) return std::unexpected(bad());
  if (status == static_cast<quint32>(Status::NotAPicture) || status == static_cast<quint32>(Status::OutOfMemory)) {
    if (in.left() != 0) return std::unexpected(bad());
    return std::unexpected(status == static_cast<quint32>(Status::NotAPicture) ? DecodeFailure::NotAPicture
                                                                                : DecodeFailure::OutOfMemory);
  }
  if (status != static_cast<quint32>(Status::Decoded)) return std::unexpected(bad());
  const quint32 flags = in.u32();
  const qint32 width = in.i32(), height = in.i32();
  const KnownFormat* format = knownFormat(in.u32());
  const quint64 row = in.u64();
  if (in.failed() || flags > 1 || !format || width <= 0 || height <= 0 ||
      static_cast<long long>(width) * height > maxPixels || row != rowBytes(static_cast<quint64>(width), format->depth))
    return std::unexpected(bad());
  const quint32 colourCount = in.u32();
  if (in.failed() || colourCount > static_cast<quint32>(format->maxColours)) return std::unexpected(bad());
  const QByteArrayView colourBytes = in.take(colourCount * 4ULL);
  const quint64 pixelLength = in.u64();
  // Every number above is bounded (width × height by maxPixels): the product cannot overflow.
  if (in.failed() || pixelLength != row * static_cast<quint64>(height)) return std::unexpected(bad());
  const QByteArrayView pixels = in.take(pixelLength);
  const quint64 wholeLength = in.u64();
  if (in.failed() || wholeLength > static_cast<quint64>(std::clamp<long long>(bound.maxWholeBytes, 0, kMaxWholeBytes)) ||
      wholeLength != static_cast<quint64>(in.left()))
    return std::unexpected(bad());
  const QByteArrayView whole = in.take(wholeLength);

  DecodedPicture out;
  out.turned = flags & 1;
  out.image = QImage(width, height, format->format);
  // The window's own memory refused it: as for a worker, the picture is past what memory allows.
  if (out.image.isNull() || static_cast<quint64>(out.image.bytesPerLine()) < row)
    return std::unexpected(DecodeFailure::OutOfMemory);
  for (int y = 0; y < height; ++y)
    std::memcpy(out.image.scanLine(y), pixels.data() + static_cast<qsizetype>(row) * y, static_cast<size_t>(row));
  if (colourCount > 0) {
    QList<QRgb> colours(colourCount);
    for (quint32 k = 0; k < colourCount; ++k)
      colours[k] = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(colourBytes.data()) + 4 * k);
    out.image.setColorTable(colours);
  }
  out.whole = whole.toByteArray();
  return out;
}

}  // namespace kv::pictures::protocol
