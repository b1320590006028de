// The window reads a worker's reply as a file from outside: a reply whose sizes, lengths or format do
// not agree with each other or with the request is refused, before a picture is made of it.
#include "pictures/pictureprotocol.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::pictures {
namespace {

// A reply written field by field as the protocol lays it out, each field free to lie.
struct Crafted {
  // The four bytes that open every message; replacing any of them is the first lie below.
  QByteArray magic = "KVPW";
  // Kind 2 is the kind read as a reply here; the "a request for a reply" lie sets 1 and is
  // refused.
  quint16 version = protocol::kVersion, kind = 2;
  // Left empty, the header's length is the size of the body actually built, so only a lie set here
  // can disagree with it.
  std::optional<quint64> bodyLength;  // none: the body's own
  // Equal to kId, the id each test asks readReply for.
  quint64 id = 7;
  // Zero is the only status that writes the picture's fields; any other status writes just id and
  // status, then `after`.
  quint32 status = 0;
  quint32 flags = 0;
  // Three by two is six pixels, exactly kMaxPixels, so the honest reply sits at its bound.
  qint32 width = 3, height = 2;
  // The format is sent as its numeric QImage value.
  quint32 format = QImage::Format_RGB888;
  // Never written itself: it only feeds tightRow, so a lie that changes the format must change the
  // depth with it, or the row and pixel lengths stop matching the format.
  int depth = 24;
  std::optional<quint64> row;  // none: the tight one
  std::vector<quint32> colours;
  std::optional<quint64> pixelLength;  // none: that of the pixels
  // Counted in bytes; set to 0 where the lie's own sizes would make the default product huge.
  std::optional<qsizetype> pixelBytes;  // none: row × height
  QByteArray whole = "PNG bytes";
  std::optional<quint64> wholeLength;
  QByteArray after;  // bytes past the whole picture

  // Rounds each row's bits up to whole 32-bit words; 3 pixels at 24 bits are 72 bits, giving
  // (72+31)/32 = 3 words, or 12 bytes, while 3 pixels at 1 bit still take 4 bytes.
  quint64 tightRow() const { return (static_cast<quint64>(width) * depth + 31) / 32 * 4; }
  QByteArray bytes() const {
    QByteArray body;
    // Each field is written little-endian in the width of its own type, so the member types above
    // fix the layout: 8 bytes for id, row and the lengths, 4 for status, flags, sizes, format and
    // the colour count.
    auto put = [&body](auto v) {
      v = qToLittleEndian(v);
      body.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    put(id);
    put(status);
    if (status == 0) {
      put(flags);
      put(width);
      put(height);
      put(format);
      put(row.value_or(tightRow()));
      put(static_cast<quint32>(colours.size()));
      for (quint32 c : colours) put(c);
      // A negative height is taken as zero rows, so the "a negative height" lie sends no pixel
      // bytes while its header still claims the height.
      const qsizetype n = pixelBytes.value_or(static_cast<qsizetype>(tightRow() * std::max(height, 0)));
      put(pixelLength.value_or(static_cast<quint64>(n)));
      // Byte k of the pixels is k × 7 cut to a char, which lets a test name each byte by where it
      // was sent.
      for (qsizetype k = 0; k < n; ++k) body.append(static_cast<char>(k * 7));
      put(wholeLength.value_or(static_cast<quint64>(whole.size())));
      body += whole;
    }
    // Appended whatever the status, so trailing bytes follow a failure as well as a picture.
    body += after;
    // The header is magic, version, kind and an 8-byte body length, the length counting only what
    // follows the header.
    QByteArray out = magic;
    quint16 v = qToLittleEndian(version), k = qToLittleEndian(kind);
    out.append(reinterpret_cast<const char*>(&v), 2).append(reinterpret_cast<const char*>(&k), 2);
    const quint64 length = qToLittleEndian(bodyLength.value_or(static_cast<quint64>(body.size())));
    out.append(reinterpret_cast<const char*>(&length), 8);
    return out + body;
  }
};

// Matches Crafted's default id.
constexpr quint64 kId = 7;
constexpr long long kMaxPixels = 6;

// What a request of `pixels` allows, the whole picture asked for where `whole` (a megabyte of it).
protocol::ReplyBound bound(long long pixels, bool whole = true) { return {pixels, whole ? 1LL << 20 : 0}; }

// None when the reply was decoded, else why it was not.
std::optional<DecodeFailure> failure(const DecodeResult& r) {
  if (r) return std::nullopt;
  return r.error();
}

TEST(PictureProtocol, AnHonestReplyGivesItsPictureRowByRow) {
  const Crafted honest;
  // A bound of six pixels admits the three by two picture.
  const DecodeResult r = protocol::readReply(honest.bytes(), kId, bound(kMaxPixels));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->image.format(), QImage::Format_RGB888);
  EXPECT_EQ(r->image.size(), QSize(3, 2));
  // The whole picture's bytes come back as they were sent.
  EXPECT_EQ(r->whole, honest.whole);
  // Rows of nine bytes each sent in twelve, the bytes numbered as they were sent.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(r->image.constScanLine(y)[x], static_cast<uchar>((12 * y + x) * 7));

  // Three 8-bit pixels per row, rounded up to 4 bytes, with two colours in the table.
  Crafted palette;
  palette.format = QImage::Format_Indexed8;
  palette.depth = 8;
  palette.colours = {0xFF112233, 0x80445566};
  const DecodeResult p = protocol::readReply(palette.bytes(), kId, bound(kMaxPixels));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->image.format(), QImage::Format_Indexed8);
  EXPECT_EQ(p->image.colorTable(), QList<QRgb>({0xFF112233, 0x80445566}));
}

TEST(PictureProtocol, WhatTheWorkerWritesIsReadBack) {
  // A width whose rows need padding, a palette, and a picture a QImage holds with wider rows than
  // the reply's.
  QImage mono(13, 5, QImage::Format_Mono);
  mono.setColorTable({0xFF000000, 0xFFFFFFFF});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) mono.setPixel(x, y, (x * y + x) % 3 == 0);
  // Seven pixels of 8 bytes are 56 bytes, already whole words.
  QImage wide(7, 3, QImage::Format_RGBA64);
  wide.fill(QColor(10, 200, 30, 40));
  // Four rows of 40 bytes, outliving the QImage built over them.
  std::vector<uchar> memory(static_cast<size_t>(40 * 4));
  for (size_t k = 0; k < memory.size(); ++k) memory[k] = static_cast<uchar>(k);
  // Nine RGB888 pixels take 27 bytes, rounded to 28 in a reply, while this image's rows are 40
  // bytes apart.
  const QImage strided(memory.data(), 9, 4, 40, QImage::Format_RGB888);
  for (const QImage& img : {mono, wide, strided}) {
    DecodedPicture sent{img, "whole", true};
    const QByteArray message = protocol::replyMessage(kId, sent);
    // A bound of exactly the picture's pixels is admitted, and one pixel fewer is refused.
    const DecodeResult r = protocol::readReply(message, kId, bound(img.width() * img.height()));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->image == img);
    EXPECT_EQ(r->whole, "whole");
    EXPECT_TRUE(r->turned);
    EXPECT_EQ(failure(protocol::readReply(message, kId, bound(img.width() * img.height() - 1))), DecodeFailure::BadReply);
  }
  // A failure sent by the worker comes back as the same failure, not as a bad reply.
  for (DecodeFailure f : {DecodeFailure::NotAPicture, DecodeFailure::OutOfMemory})
    EXPECT_EQ(failure(protocol::readReply(protocol::replyMessage(kId, std::unexpected(f)), kId, bound(1))), f);
}

TEST(PictureProtocol, ALyingReplyIsRefused) {
  struct Lie {
    const char* what;
    std::function<void(Crafted&)> tell;
  };
  // Each lie changes one thing in an otherwise honest reply.
  const std::vector<Lie> lies{
      {"magic", [](Crafted& c) { c.magic = "KVPX"; }},
      {"version", [](Crafted& c) { c.version = protocol::kVersion + 1; }},
      {"a request for a reply", [](Crafted& c) { c.kind = 1; }},
      {"another request's id", [](Crafted& c) { c.id = kId + 1; }},
      {"a status not known", [](Crafted& c) { c.status = 3; }},
      {"flags not known", [](Crafted& c) { c.flags = 2; }},
      {"no width", [](Crafted& c) { c.width = 0; }},
      {"a negative height", [](Crafted& c) { c.height = -2; }},
      {"more pixels than counted", [](Crafted& c) { c.width = 7; }},
      {"pixels that wrap around", [](Crafted& c) { c.width = c.height = 0x10000; c.pixelBytes = 0; }},
      {"a format not known", [](Crafted& c) { c.format = 999; }},
      {"a format no decoder gives", [](Crafted& c) { c.format = QImage::Format_RGB16; c.depth = 16; }},
      {"the invalid format", [](Crafted& c) { c.format = QImage::Format_Invalid; }},
      // Rows not as tight as 32-bit words hold them, the pixels' length agreeing with them.
      {"rows too short",
       [](Crafted& c) {
         // Nine bytes hold three RGB888 pixels exactly but fall short of the 12 that 32-bit words
         // take; 18 bytes keep the pixel length agreeing with two such rows.
         c.row = 9;
         c.pixelBytes = 18;
       }},
      {"rows too long",
       [](Crafted& c) {
         // Sixteen bytes is a row padded past the 12 needed, with 32 bytes for two such rows.
         c.row = 16;
         c.pixelBytes = 32;
       }},
      {"pixels too few", [](Crafted& c) { c.pixelBytes = 23; }},
      {"pixels too many", [](Crafted& c) { c.pixelBytes = 25; }},
      {"a pixel length that is not that of the pixels", [](Crafted& c) { c.pixelLength = 12; }},
      {"a colour table without a palette", [](Crafted& c) { c.colours = {0xFF000000}; }},
      {"three colours for one bit",
       [](Crafted& c) {
         // One bit indexes two colours, so a third cannot be used.
         c.format = QImage::Format_Mono;
         c.depth = 1;
         c.colours = {1, 2, 3};
       }},
      {"257 colours",
       [](Crafted& c) {
         // Eight bits index 256 colours at most.
         c.format = QImage::Format_Indexed8;
         c.depth = 8;
         c.colours.assign(257, 0xFF000000);
       }},
      {"a whole picture longer than sent", [](Crafted& c) { c.wholeLength = c.whole.size() + 1; }},
      {"a whole picture past its bound", [](Crafted& c) { c.wholeLength = (1 << 20) + 1; }},
      {"bytes past the end", [](Crafted& c) { c.after = "x"; }},
      {"a body longer than sent", [](Crafted& c) { c.bodyLength = c.bytes().size() - protocol::kHeaderBytes + 1; }},
      {"a body shorter than sent", [](Crafted& c) { c.bodyLength = c.bytes().size() - protocol::kHeaderBytes - 1; }},
      {"a body past what the request allows", [](Crafted& c) { c.bodyLength = protocol::maxReplyBody(bound(kMaxPixels)) + 1; }},
      {"a failure with more after it",
       [](Crafted& c) {
         // A failure's body ends after its status.
         c.status = 1;
         c.after = QByteArray(4, '\0');
       }},
  };
  for (const Lie& lie : lies) {
    // A fresh reply for each lie, so no lie rides on another's.
    Crafted c;
    lie.tell(c);
    EXPECT_EQ(failure(protocol::readReply(c.bytes(), kId, bound(kMaxPixels))), DecodeFailure::BadReply) << lie.what;
  }
  // A whole picture where none was asked for, however short.
  EXPECT_EQ(failure(protocol::readReply(Crafted().bytes(), kId, bound(kMaxPixels, false))), DecodeFailure::BadReply);
  // With no whole picture sent, its length is zero, which a request that asked for none admits.
  Crafted without;
  without.whole.clear();
  EXPECT_TRUE(protocol::readReply(without.bytes(), kId, bound(kMaxPixels, false)).has_value());
  // Cut anywhere, a reply is refused.
  const QByteArray honest = Crafted().bytes();
  // Every prefix, from empty to one byte short, is refused.
  for (qsizetype n = 0; n < honest.size(); ++n)
    EXPECT_EQ(failure(protocol::readReply(honest.left(n), kId, bound(kMaxPixels))), DecodeFailure::BadReply) << n;
}

TEST(PictureProtocol, ARequestIsReadBackAsSent) {
  DecodeRequest r;
  // The length is given, so the embedded zero byte does not end the bytes.
  r.bytes = QByteArray("\x89PNG\0 and so on", 16);
  r.format = "png";
  r.autoTransform = true;
  r.size = QSize(30, 20);
  r.whole = DecodeRequest::Whole::Jpeg;
  r.wholeOnlyIfTurned = true;
  // A count past 32 bits, so a field any narrower would not bring it back equal.
  r.maxPixels = 1LL << 33;
  // A fraction, so a count rounded to whole microseconds would not come back equal.
  r.countedMicros = 1234.5;
  const QByteArray message = protocol::requestMessage(99, r);
  const auto header = protocol::readHeader(message);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->kind, protocol::Kind::Request);
  // The header's length counts exactly the bytes after it.
  ASSERT_EQ(header->bodyLength, static_cast<quint64>(message.size() - protocol::kHeaderBytes));
  // readRequest is given only the body, the header already cut off.
  const auto back = protocol::readRequest(QByteArrayView(message).sliced(protocol::kHeaderBytes));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->id, 99u);
  EXPECT_EQ(back->request.bytes, r.bytes);
  EXPECT_EQ(back->request.format, r.format);
  EXPECT_TRUE(back->request.autoTransform);
  EXPECT_EQ(back->request.size, r.size);
  EXPECT_EQ(back->request.whole, r.whole);
  EXPECT_TRUE(back->request.wholeOnlyIfTurned);
  EXPECT_EQ(back->request.maxPixels, r.maxPixels);
  EXPECT_EQ(back->request.countedMicros, r.countedMicros);
  // A body one byte short is refused.
  EXPECT_FALSE(protocol::readRequest(QByteArrayView(message).sliced(protocol::kHeaderBytes).chopped(1)).has_value());
}

}  // namespace
}  // namespace kv::pictures
