/*
 * Makes test pictures in many encodings and counts the pictures a document shows. Qt's writers
 * produce the common forms. The forms they cannot write are built byte by byte here: Adam7 PNG
 * with its own chunk and CRC helpers, GIF of nine-bit literals, BI_RLE8 BMP and text Netpbm.
 * libjpeg is called directly for arithmetic coding and scripted scans. A shared cube of 252
 * colours keeps the GIF, the BMP and the palette PNG in the same colours. pictureKinds derives
 * every kind from one seeded photo, so each run decodes the same pictures.
 */
#include "support/picturekinds.h"

#include "support/hostilefiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QtEndian>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace kv::test {

QImage photoImage(QSize size, unsigned seed) {
  QImage img(size, QImage::Format_RGB32);
  // The same size and seed always give the same pixels.
  std::mt19937 rng(seed);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const unsigned r = rng();
      // Red rises with x, green with y, and blue stays near 128. Each gets 0 to 31 of noise from
      // its own byte of one draw and wraps at 256. At x = 0 with r % 32 = 5, red is 5.
      line[x] = qRgb((x * 255 / size.width() + static_cast<int>(r % 32)) & 255,
                     (y * 255 / size.height() + static_cast<int>((r >> 8) % 32)) & 255,
                     (128 + static_cast<int>((r >> 16) % 32)) & 255);
    }
  }
  return img;
}

// Counts every fragment of every block whose format is an image format.
int pictureCount(const QTextDocument& doc) {
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) ++n;
  return n;
}

QByteArray encodedAs(const QImage& img, const char* format, bool progressive, int quality) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, format);
  writer.setProgressiveScanWrite(progressive);
  writer.setQuality(quality);
  writer.write(img);
  return out;
}

namespace {

// The four bytes of `v`, most significant first, as PNG stores lengths and checksums.
QByteArray be32(quint32 v) {
  QByteArray out(4, '\0');
  qToBigEndian(v, out.data());
  return out;
}
QByteArray le16(int v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + static_cast<char>((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16)); }

quint32 crc32Of(const QByteArray& bytes) {
  // The table is built once, on the first call, as a static local.
  static const auto kTable = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      // The reflected CRC-32 polynomial, the checksum PNG chunks carry.
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The CRC starts from all ones and is inverted at the end, as CRC-32 requires.
  quint32 c = 0xFFFFFFFFu;
  for (const char b : bytes) c = kTable[(c ^ static_cast<uchar>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

QByteArray chunk(const char* type, const QByteArray& body) {
  const QByteArray typed = QByteArray(type) + body;
  // The length counts the body only, and the checksum covers the type and body but not the length.
  return be32(static_cast<quint32>(body.size())) + typed + be32(crc32Of(typed));
}

// The colour of a 6 × 7 × 6 cube nearest to `c`, by its index.
int cubeIndex(QRgb c) { return (qRed(c) * 6 / 256 * 7 + qGreen(c) * 7 / 256) * 6 + qBlue(c) * 6 / 256; }
// The inverse of cubeIndex, whose index is (red level × 7 + green level) × 6 + blue level. Levels
// are scaled by 51, 42 and 51, so index 251 gives (255, 252, 255).
QRgb cubeColour(int i) { return qRgb(i / 42 * 51, i / 6 % 7 * 42, i % 6 * 51); }

}  // namespace

QByteArray interlacedPngOf(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_RGB888);
  const int w = img.width(), h = img.height();
  // Each Adam7 pass is {first x, first y, x step, y step}.
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  QByteArray raw;
  for (const auto& p : kPass)
    for (int y = p[1]; y < h; y += p[3]) {
      // A pass whose first column lies past the width holds no pixels, so it gets no rows. At
      // width 4 the second pass (x from 4) is skipped.
      if (p[0] >= w) break;
      // Each row of each pass begins with its filter byte.
      raw += '\0';  // no filter
      const uchar* line = img.constScanLine(y);
      for (int x = p[0]; x < w; x += p[2]) raw.append(reinterpret_cast<const char*>(line + 3 * x), 3);
    }
  QByteArray header = be32(static_cast<quint32>(w)) + be32(static_cast<quint32>(h));
  header += QByteArray("\x08\x02\x00\x00\x01", 5);  // 8 bits, RGB, deflate, adaptive filters, Adam7
  // qCompress puts a four-byte length before its zlib stream; mid(4) leaves the bare stream, which
  // is what IDAT holds.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(raw).mid(4)) +
         chunk("IEND", {});
}

QByteArray gifOf(const QImage& img) {
  const int w = img.width(), h = img.height();
  QByteArray gif("GIF89a");
  // 0xF7 marks a global table with 8 bits of colour resolution and 256 entries.
  gif += le16(w) + le16(h) + '\xF7' + '\0' + '\0';  // a table of 256 colours
  for (int i = 0; i < 256; ++i) {
    // Entries 252 to 255 lie outside the cube and repeat colour 0.
    const QRgb c = cubeColour(i < 252 ? i : 0);
    gif += static_cast<char>(qRed(c));
    gif += static_cast<char>(qGreen(c));
    gif += static_cast<char>(qBlue(c));
  }
  gif += ',' + le16(0) + le16(0) + le16(w) + le16(h) + '\0';
  // Minimum code size 8: 256 literals, then clear 256 and end 257.
  gif += '\x08';
  // Nine-bit codes: a clear code, then at most 250 literals, so the table never needs ten bits.
  constexpr int kClear = 256, kEnd = 257;
  QByteArray packed;
  quint32 bits = 0;
  int count = 0;
  // Each code is nine bits, least significant bit first.
  auto put = [&](int code) {
    bits |= static_cast<quint32>(code) << count;
    count += 9;
    while (count >= 8) {
      packed += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  // Starting at 250 makes the first pixel send a clear. After a clear, 250 literals add 249
  // entries (258 to 506), so the decoder never reaches 512 and never widens to ten bits.
  int literals = 250;
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (literals == 250) {
        put(kClear);
        literals = 0;
      }
      put(cubeIndex(line[x]));
      ++literals;
    }
  }
  put(kEnd);
  // Flushes the last partial byte.
  if (count > 0) packed += static_cast<char>(bits & 0xFF);
  for (qsizetype i = 0; i < packed.size(); i += 255) {
    const QByteArray part = packed.mid(i, 255);
    gif += static_cast<char>(part.size());
    gif += part;
  }
  // The zero-length block ends the data, and ';' ends the file.
  return gif + '\0' + ';';
}

QByteArray rleBmpOf(const QImage& img) {
  const int w = img.width(), h = img.height();
  QByteArray data;
  // A positive height in the header means rows are stored bottom up.
  for (int y = h - 1; y >= 0; --y) {  // bottom up
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    // Encoded mode: pairs of (count, index), a run never crossing a row or passing 255.
    for (int x = 0; x < w;) {
      const int index = cubeIndex(line[x]);
      int run = 1;
      while (x + run < w && run < 255 && cubeIndex(line[x + run]) == index) ++run;
      data += static_cast<char>(run);
      data += static_cast<char>(index);
      x += run;
    }
    // 0 0 ends the line and 0 1 ends the bitmap.
    data += QByteArray("\0\0", 2);  // end of line
  }
  data += QByteArray("\0\1", 2);  // end of the picture
  // A 40-byte info header: width, height, 1 plane and 8 bits.
  QByteArray info = le32(40) + le32(static_cast<quint32>(w)) + le32(static_cast<quint32>(h)) + le16(1) + le16(8);
  // Compression 1 (BI_RLE8), the coded size, resolution 2835 pixels a metre each way, 256 colours
  // used, 0 important.
  info += le32(1) + le32(static_cast<quint32>(data.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
  QByteArray palette;
  for (int i = 0; i < 256; ++i) {
    const QRgb c = cubeColour(i < 252 ? i : 0);
    // BMP palette entries are blue, green, red and a reserved zero.
    palette += static_cast<char>(qBlue(c));
    palette += static_cast<char>(qGreen(c));
    palette += static_cast<char>(qRed(c));
    palette += '\0';
  }
  // The 14-byte file header, 40-byte info and 1024-byte palette make 1078 bytes before the pixels.
  const quint32 offset = static_cast<quint32>(14 + info.size() + palette.size());
  return "BM" + le32(offset + static_cast<quint32>(data.size())) + le32(0) + le32(offset) + info + palette + data;
}

namespace {

// The scans of a colour JPEG that send every bit of every coefficient in a scan of its own: the DC
// coefficients of all three components, then each component's AC coefficients, from the highest bit
// to the lowest.
std::vector<jpeg_scan_info> refinedScans() {
  constexpr int kLowest = 10;  // the lowest bit a scan may start from (at eight bits a sample)
  std::vector<jpeg_scan_info> scans;
  // Lists `components` consecutive components from `component`, with spectral range `from` to `to`
  // and successive-approximation bits `high` and `low`.
  auto add = [&](int components, int component, int from, int to, int high, int low) {
    jpeg_scan_info s{};
    s.comps_in_scan = components;
    for (int c = 0; c < components; ++c) s.component_index[c] = component + c;
    s.Ss = from;
    s.Se = to;
    s.Ah = high;
    s.Al = low;
    scans.push_back(s);
  };
  // The first DC scan sends the bits above bit 10, and the ten following scans refine one bit
  // each. DC thus takes 11 scans, and AC takes 11 for each of three components, 44 in all.
  add(3, 0, 0, 0, 0, kLowest);
  for (int bit = kLowest; bit > 0; --bit) add(3, 0, 0, 0, bit, bit - 1);
  for (int c = 0; c < 3; ++c) {
    add(1, c, 1, 63, 0, kLowest);
    for (int bit = kLowest; bit > 0; --bit) add(1, c, 1, 63, bit, bit - 1);
  }
  return scans;
}

}  // namespace

QByteArray jpegOf(const QImage& source, JpegScans scans, bool arithmetic, int quality) {
  const QImage img = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and fills in `out` and `size` by jpeg_finish_compress; it
  // is freed with free below.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(img.width());
  cinfo.image_height = static_cast<JDIMENSION>(img.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults needs the colour space set first, and it resets the coding choices, so
  // quality, arithmetic coding and scans come after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  // Declared outside the if so that `scan_info` points at storage that lives through compression.
  const std::vector<jpeg_scan_info> refined = refinedScans();
  if (scans == JpegScans::Progressive) jpeg_simple_progression(&cinfo);
  if (scans == JpegScans::Refined) {
    cinfo.scan_info = refined.data();
    cinfo.num_scans = static_cast<int>(refined.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines takes rows that are not const; an RGB888 row matches three RGB
    // components a pixel.
    auto* row = const_cast<JSAMPLE*>(img.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The bytes are copied out before the libjpeg buffer is freed.
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  return bytes;
}

namespace {

// The chunks of a PNG file after its signature, each whole (length, type, body and check).
std::vector<QByteArray> pngChunks(const QByteArray& png) {
  std::vector<QByteArray> chunks;
  // Skips the eight-byte signature and stops when fewer than 12 bytes remain. Each chunk takes 12
  // bytes plus its body.
  for (qsizetype i = 8; i + 12 <= png.size();) {
    const qsizetype length = qFromBigEndian<quint32>(png.constData() + i);
    // A length that runs past the end gives, through mid, a shorter last piece.
    chunks.push_back(png.mid(i, 12 + length));
    i += 12 + length;
  }
  return chunks;
}

}  // namespace

QByteArray pngWithTextChunks(const QByteArray& png, int chunks, qsizetype textBytes) {
  // Level 9 deflate with Qt's four-byte length prefix cut off. Every text chunk repeats these same
  // bytes.
  const QByteArray deflated = qCompress(QByteArray(textBytes, 'a'), 9).mid(4);
  const QByteArray ztxt = chunk("zTXt", QByteArray("Comment\0\0", 9) + deflated);
  // After the keyword and its terminator come compression flag 1, method 0, and an empty language
  // tag and translated keyword, each ended by a zero.
  const QByteArray itxt = chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + deflated);
  QByteArray out = png.left(8);
  bool added = false;
  for (const QByteArray& c : pngChunks(png)) {
    // The text chunks go only before the first IDAT, so a PNG without one is copied unchanged.
    if (c.mid(4, 4) == "IDAT" && !added) {
      // zTXt for even `k`, iTXt for odd `k`.
      for (int k = 0; k < chunks; ++k) out += k % 2 ? itxt : ztxt;
      added = true;
    }
    out += c;
  }
  return out;
}

QByteArray pngInOneByteChunks(const QByteArray& png) {
  QByteArray out = png.left(8);
  for (const QByteArray& c : pngChunks(png)) {
    if (c.mid(4, 4) != "IDAT") {
      out += c;
      continue;
    }
    // Every byte from after the length and type up to before the four checksum bytes becomes a
    // 13-byte chunk with its own checksum. A three-byte body gives three chunks.
    for (qsizetype i = 8; i + 4 < c.size(); ++i) out += chunk("IDAT", c.mid(i, 1));
  }
  return out;
}

QByteArray netpbmTextOf(const QImage& img, int kind) {
  const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
  // PBM has no maximum value line; PGM and PPM declare 255.
  QByteArray out = "P" + QByteArray::number(kind) + "\n" + QByteArray::number(rgb.width()) + " " +
                   QByteArray::number(rgb.height()) + (kind == 1 ? "\n" : "\n255\n");
  // Reserves up to "255 " (4 characters) a value, and three values a pixel for PPM.
  out.reserve(out.size() + static_cast<qsizetype>(rgb.width()) * rgb.height() * (kind == 3 ? 12 : 4));
  // Room for "255 " and the terminator.
  char number[8];
  auto add = [&](int v) {
    const int n = std::snprintf(number, sizeof number, "%d ", v);
    out.append(number, n);
  };
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      if (kind == 1) {
        // In PBM, 1 is black.
        out += qGray(line[x]) < 128 ? "1 " : "0 ";
      } else if (kind == 2) {
        add(qGray(line[x]));
      } else {
        add(qRed(line[x])), add(qGreen(line[x])), add(qBlue(line[x]));
      }
    }
    out += '\n';
  }
  return out;
}

// Every kind comes from one seeded 4000 × 3000 photo, scaled down to 2400 × 1800 and 1200 × 900.
std::vector<PictureKind> pictureKinds(bool large) {
  const QImage phone = photoImage(QSize(4000, 3000), 1);
  const QImage photo = phone.scaled(2400, 1800);
  QImage flat(3000, 2000, QImage::Format_RGB32);
  flat.fill(QColor(200, 60, 30));
  QImage palette(photo.size(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  // The palette image uses the same 252 cube colours as the GIF and BMP, each pixel mapped to its
  // cube index.
  for (int i = 0; i < 252; ++i) colours << cubeColour(i);
  palette.setColorTable(colours);
  for (int y = 0; y < photo.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
    uchar* to = palette.scanLine(y);
    for (int x = 0; x < photo.width(); ++x) to[x] = static_cast<uchar>(cubeIndex(from[x]));
  }
  const QImage small = photo.scaled(1200, 900);
  std::vector<PictureKind> kinds = {
      {"baseline JPEG, a phone's photo", encodedAs(phone, "JPEG", false, 95)},
      {"baseline JPEG, grey", encodedAs(photo.convertToFormat(QImage::Format_Grayscale8), "JPEG")},
      {"progressive JPEG", encodedAs(photo, "JPEG", true)},
      {"small progressive JPEG", encodedAs(small, "JPEG", true)},
      {"PNG, 8 bits, RGB", pngOf(photo)},
      {"PNG, 8 bits, RGBA", pngOf(photo.convertToFormat(QImage::Format_ARGB32))},
      {"PNG, 8 bits, one colour", pngOf(flat)},
      {"PNG, 16 bits, RGBA", pngOf(small.convertToFormat(QImage::Format_RGBA64))},
      {"PNG, 16 bits, RGB", pngOf(small.convertToFormat(QImage::Format_RGBX64))},
      {"PNG, interlaced", interlacedPngOf(photo)},
      {"PNG, grey", pngOf(photo.convertToFormat(QImage::Format_Grayscale8))},
      {"PNG, palette", pngOf(palette)},
      {"PNG, one bit", pngOf(photo.convertToFormat(QImage::Format_Mono))},
      {"PNG, one bit, one colour", blackPng(QSize(5600, 5600))},
      {"GIF", gifOf(photo)},
      {"BMP, 24 bits", encodedAs(photo, "BMP")},
      {"BMP, run-length coded", rleBmpOf(photo)},
      {"icon holding a PNG", icoAround(pngOf(small))},
      {"arithmetic JPEG", jpegOf(photo, JpegScans::Baseline, true)},
      {"arithmetic progressive JPEG", jpegOf(photo, JpegScans::Progressive, true)},
      {"JPEG in 44 refining scans", jpegOf(photo, JpegScans::Refined, false)},
      {"PNG in one-byte chunks", pngInOneByteChunks(pngOf(photo.scaled(600, 450)))},
      {"PNG with text chunks", pngWithTextChunks(pngOf(small), 10, 8000000)},
      {"GIF, long code stream", gifWithFrame(QSize(16, 16), QSize(16, 16), 100000000)},
      // Text pictures, their numbers read a character at a time.
      {"PPM as text", netpbmTextOf(small, 3)},
      {"PGM as text", netpbmTextOf(small, 2)},
      {"PBM as text", netpbmTextOf(small, 1)},
  };
  // Two pictures whose decoding takes far longer are added only when asked for.
  if (large) {
    QImage zeros(5000, 5000, QImage::Format_ARGB32);
    zeros.fill(0);
    kinds.push_back({"PNG, 8 bits, RGBA, all zeros", pngOf(zeros)});
    kinds.push_back({"arithmetic JPEG, best quality", jpegOf(photo, JpegScans::Baseline, true, 100)});
  }
  return kinds;
}

QByteArray pngChunk(const char* type, const QByteArray& data, bool damaged) {
  QByteArray c = chunk(type, data);
  // Flips the lowest bit of the last checksum byte, so the checksum no longer matches the chunk.
  if (damaged) c[c.size() - 1] = static_cast<char>(c[c.size() - 1] ^ 1);
  return c;
}

QByteArray pngWithChunkAfterHeader(const QByteArray& png, const QByteArray& chunk, int times) {
  // The first chunk of a PNG is IHDR, whose 13-byte body makes 25 bytes with its length, type and
  // checksum.
  constexpr qsizetype kHeaderEnd = 8 + 25;  // the signature and the IHDR chunk
  return png.left(kHeaderEnd) + chunk.repeated(times) + png.mid(kHeaderEnd);
}

}  // namespace kv::test
