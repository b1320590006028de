/*
 * Builds the bytes of hostile test files: the start of a JPEG, RTF around pictures, a GIF whose
 * LZW stream is coded by hand, an icon directory around a PNG, PNG and JPEG files through Qt's
 * writers, and a sparse temporary file mapped for reading. The byte helpers are pure functions
 * joined by concatenation, and the only state lives in SparseFile. SparseFile holds a descriptor
 * and a mapping and gives them back in its destructor, in the reverse order they were taken.
 */
#include "support/hostilefiles.h"
#include "support/picturekinds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <random>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kv::test {

namespace {
// The low 16 bits of `v`, high byte first: 16000 (0x3E80) gives 3E 80.
QByteArray be16(int v) { return QByteArray(1, static_cast<char>((v >> 8) & 0xFF)) + static_cast<char>(v & 0xFF); }
// The segment length counts its own two bytes but not the FF and marker bytes, so an 18-byte frame
// body is written with the length 20.
QByteArray segment(unsigned char marker, const QByteArray& body) {
  return QByteArray(1, '\xFF') + static_cast<char>(marker) + be16(static_cast<int>(body.size()) + 2) + body;
}
}  // namespace

QByteArray jpegStart(int width, int height, int components, bool progressive, int scans, int scanComponents) {
  // Sample precision 8, then height before width, as a frame header orders them.
  QByteArray frame = QByteArray(1, 8) + be16(height) + be16(width) + static_cast<char>(components);
  // Each component gets an id counted from 1, sampling factors 1 × 1 (0x11) and quantisation table
  // 0.
  for (int c = 1; c <= components; ++c) frame += QByteArray(1, static_cast<char>(c)) + '\x11' + '\x00';
  // One table of 110 codes, all eight bits long.
  QByteArray table(1, '\x00');
  // The class and id byte 0 comes first, then sixteen counts of codes by length: none of lengths 1
  // to 7, 110 of length 8, none longer. The 110 symbol values 0 to 109 follow.
  table += QByteArray(7, '\0') + static_cast<char>(110) + QByteArray(8, '\0');
  for (int v = 0; v < 110; ++v) table += static_cast<char>(v);
  // A `scanComponents` of 0 or less puts every component in the scan.
  const int inScan = scanComponents > 0 ? scanComponents : components;
  QByteArray scan(1, static_cast<char>(inScan));
  // Each scan component is given as its id and table selector 0.
  for (int c = 1; c <= inScan; ++c) scan += QByteArray(1, static_cast<char>(c)) + '\x00';
  scan += QByteArray("\x00\x00\x01", 3);  // the first scan of the DC coefficients
  QByteArray out("\xFF\xD8", 2);
  out += segment(progressive ? 0xC2 : 0xC0, frame);
  out += segment(0xC4, table);
  // Scan data goes only between scans, so the file ends on the last scan header. With the defaults
  // the sizes are SOI 2, frame 22, table 131 and scan 16, which makes 171 bytes.
  for (int s = 0; s < scans; ++s) {
    out += segment(0xDA, scan);
    // FF 00 is how scan data carries a literal 0xFF byte.
    if (s + 1 < scans) out += QByteArray("\x12\x34\xFF\x00\x56", 5);  // scan data, a stuffed 0xFF inside
  }
  return out;
}

// Each picture becomes its own \pict group in hex between "a" and "b". With no pictures the text
// is just "ab" inside the RTF group.
QByteArray rtfBetweenAAndB(const char* kind, const std::vector<QByteArray>& pictures, QSize goal) {
  QByteArray rtf = "{\\rtf1\\ansi a";
  for (const QByteArray& p : pictures)
    rtf += QByteArray("{\\pict") + kind + "\\picwgoal" + QByteArray::number(goal.width()) + "\\pichgoal" +
           QByteArray::number(goal.height()) + "\n" + p.toHex() + "\n}";
  return rtf + "b}";
}

// The picture size (16000) and shown size (9600 twips) are fixed whatever `jpeg` holds.
QByteArray rtfWithJpeg(const QByteArray& jpeg) {
  return "{\\rtf1\\ansi\\ansicpg936\\deff0\\pard {\\pict\\jpegblip\\picw16000\\pich16000\\picwgoal9600\\pichgoal9600\n" +
         jpeg.toHex() + "\n}\\par }";
}

}  // namespace kv::test

namespace kv::test {

namespace {
// Little-endian, as GIF and ICO store their numbers.
QByteArray le16(int v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + static_cast<char>((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16)); }

// The LZW codes of a GIF frame of `pixels` pixels of colour 0, with a minimum code size of 2, packed
// in sub-blocks.  A run of one colour is coded as the strings 1, 2, 3, ... pixels long, then, with
// the table full, as its longest string over and over.
QByteArray lzwOfOneColour(long long pixels) {
  // With a minimum code size of 2, codes 0 to 3 are literals, so clear is 4 and end is 5. The
  // table holds at most 4096 codes, which is 12 bits.
  constexpr int kClear = 4, kEnd = 5, kFull = 4096;
  QByteArray packed;
  quint32 bits = 0;
  int count = 0;
  // The decoder's view: the code width it reads with, the table it has built.
  int width = 3, defined = kClear + 2, limit = 2 * kClear;
  // No table entry follows a clear or the first code after it. The width starts at 3 (the minimum
  // size plus one) with 6 codes defined, and it widens when `defined` reaches `limit`.
  bool firstAfterClear = true;
  // Packs `code` least significant bit first at the current width, then repeats the decoder's
  // table growth. When `defined` reaches 8 the width becomes 4, and this goes on up to 12 bits at
  // 2048, after which it stops widening.
  auto put = [&](int code) {
    bits |= static_cast<quint32>(code) << count;
    count += width;
    while (count >= 8) {
      packed += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
    if (code == kClear || code == kEnd) return;
    if (firstAfterClear) {
      firstAfterClear = false;
      return;
    }
    if (defined < kFull && ++defined >= limit && limit < kFull) {
      limit *= 2;
      ++width;
    }
  };
  put(kClear);
  long long longest = 1;
  int next = kClear + 2;
  // A run of k pixels is literal 0 when k is 1, otherwise code 6 + (k − 2), the entry the previous
  // code made. For 10 pixels the codes are 0, 6, 7, 8, standing for 1 + 2 + 3 + 4 pixels.
  while (pixels > 0) {
    const long long k = std::min(pixels, longest);
    put(k == 1 ? 0 : kClear + 2 + static_cast<int>(k - 2));
    pixels -= k;
    // Once `next` reaches 4096 the run length stays at 4091 (code 4095). Four billion pixels then
    // take about 980,000 codes of 12 bits.
    if (pixels > 0 && next < kFull) {
      ++next;
      longest = k + 1;
    }
  }
  put(kEnd);
  // Flushes the last partial byte.
  if (count > 0) packed += static_cast<char>(bits & 0xFF);
  QByteArray blocks;
  // GIF data sub-blocks hold at most 255 bytes, each behind its length, and a zero-length block
  // ends them.
  for (qsizetype i = 0; i < packed.size(); i += 255) {
    const QByteArray part = packed.mid(i, 255);
    blocks += static_cast<char>(part.size());
    blocks += part;
  }
  return blocks + '\0';
}
}  // namespace

QByteArray gifWithFrame(QSize screen, QSize frame, long long coded) {
  QByteArray gif("GIF89a");
  // 0x81 marks a global colour table of 2^(1+1) = 4 entries, which is 12 bytes.
  gif += le16(screen.width()) + le16(screen.height()) + '\x81' + '\0' + '\0';  // four colours
  gif += QByteArray("\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0\xFF", 12);
  // The image descriptor places the frame at 0, 0 with no local table and no interlace.
  gif += ',' + le16(0) + le16(0) + le16(frame.width()) + le16(frame.height()) + '\0';
  // Minimum code size 2. The product is taken in long long, so a 65,535² frame cannot overflow
  // int.
  gif += '\x02' + lzwOfOneColour(coded > 0 ? coded : static_cast<long long>(frame.width()) * frame.height());
  return gif + ';';
}

// Header: reserved 0, type 1 (icon), one image.
QByteArray icoAround(const QByteArray& png) {
  QByteArray ico = le16(0) + le16(1) + le16(1);
  // The one 16-byte directory entry gives 16 × 16, 0 colours, reserved 0, 1 plane and 32 bits,
  // then the PNG's size and offset 22 (6 header + 16 entry bytes).
  ico += QByteArray("\x10\x10\0\0", 4) + le16(1) + le16(32) + le32(static_cast<quint32>(png.size())) + le32(22);
  return ico + png;
}

QByteArray pngOf(const QImage& img) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

// Every pixel gets index 0 of the one-bit format.
QByteArray blackPng(QSize size) {
  QImage img(size, QImage::Format_Mono);
  img.fill(0);
  return pngOf(img);
}

QByteArray pngOf(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return pngOf(img);
}

QByteArray photoJpeg(QSize size, unsigned seed, bool turned, int quality) {
  const QImage img = photoImage(size, seed);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "JPEG");
  // The rotation goes into the file's header as a transformation; the pixels themselves are
  // written unturned.
  if (turned) writer.setTransformation(QImageIOHandler::TransformationRotate90);
  writer.setQuality(quality);
  writer.write(img);
  return out;
}

// Unless every step succeeds, `map_` stays null and ok() is false. A descriptor that was opened is
// still closed by the destructor.
SparseFile::SparseFile(const QByteArray& head, qsizetype size, const QByteArray& tail) : size_(size) {
  QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/kalvimo-sparse-XXXXXX"));
  // mkstemp overwrites the XXXXXX in place, so `name` must be a writable buffer.
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) return;
  ::unlink(name.constData());
  // `head` is written at 0, ftruncate extends the file to `size` (a hole), and `tail` ends exactly
  // at `size`.
  const bool made = ::pwrite(fd_, head.constData(), head.size(), 0) == head.size() &&
                    ::ftruncate(fd_, size) == 0 &&
                    ::pwrite(fd_, tail.constData(), tail.size(), size - tail.size()) == tail.size();
  if (!made) return;
  void* map = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) return;
  map_ = map;
  // fromRawData does not copy: `bytes_` points into the mapping and is only valid while the
  // mapping stands.
  bytes_ = QByteArray::fromRawData(static_cast<const char*>(map_), size);
}

SparseFile::~SparseFile() {
  // The view into the mapping is dropped first, then the mapping, then the descriptor.
  bytes_.clear();
  if (map_) ::munmap(map_, static_cast<size_t>(size_));
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kv::test
