// What a picture file says of itself, read from its headers by this program's own code: its format
// and its size.  The image library's decoders never run in the window's process (they run in the
// picture workers), so the counts that decide whether a picture is decoded at all are made from
// these alone, before any worker is asked.
#include "document/rtfinternal.h"
#include "document/rtfpicture.h"

#include <QByteArrayView>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

namespace kv {

namespace {

const uchar* udata(const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); }
int le16(const QByteArray& b, qsizetype i) { return udata(b)[i] | udata(b)[i + 1] << 8; }
long long le32(const QByteArray& b, qsizetype i) {
  return static_cast<long long>(static_cast<quint32>(le16(b, i)) | static_cast<quint32>(le16(b, i + 2)) << 16);
}

// A size both of whose sides are positive and fit an int; invalid otherwise.
QSize sizeOf(long long w, long long h) {
  if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) return {};
  return {static_cast<int>(w), static_cast<int>(h)};
}

// The area a GIF's decoder works through for the first frame: its screen and that frame together.
// The decoder goes over every pixel of the frame, also where it lies outside the screen.
QSize gifCovered(const QByteArray& b, QSize screen) {
  if (b.size() < 13) return screen;
  QSize covered = screen.expandedTo(QSize(le16(b, 6), le16(b, 8)));
  qsizetype i = 13;
  if (udata(b)[10] & 0x80) i += 3LL << ((udata(b)[10] & 7) + 1);  // the global colour table
  while (i < b.size()) {
    const uchar block = udata(b)[i];
    if (block == 0x2C) {  // the first image: its place and size
      if (i + 9 > b.size()) break;
      return covered.expandedTo(QSize(le16(b, i + 1) + le16(b, i + 5), le16(b, i + 3) + le16(b, i + 7)));
    }
    if (block != 0x21 || i + 2 >= b.size()) break;
    i += 2;  // an extension: its label, then sub-blocks up to an empty one
    while (i < b.size() && udata(b)[i] != 0) i += 1 + udata(b)[i];
    ++i;
  }
  return covered;
}

// The size of the first image of an icon or cursor file, as its decoder gives it: an image stored as
// PNG is decoded at the PNG's own size, whatever the directory says.
QSize iconSize(const QByteArray& b, QSize claimed) {
  if (b.size() < 22 || le16(b, 4) < 1) return claimed;
  const long long offset = le32(b, 18);
  if (offset < 0 || offset + 24 > b.size()) return claimed;
  const QByteArray head = b.mid(offset, 26);
  if (head.startsWith(rtfdetail::kPngSignature)) {
    const QSize inner = sizeOf(rtfdetail::be32At(udata(head) + 16), rtfdetail::be32At(udata(head) + 20));
    return inner.isValid() ? inner : claimed;
  }
  // A bitmap: its header holds the colours and the mask, one above the other.
  if (head.size() >= 12) {
    const long long w = le32(head, 4), h = le32(head, 8) / 2;
    if (w > 0 && h > 0 && w <= 65535 && h <= 65535) return claimed.expandedTo(QSize(static_cast<int>(w), static_cast<int>(h)));
  }
  return claimed;
}

// The number after the first "`suffix` " of an X bitmap's "#define name_width 16" lines.
long long xbmDefine(QByteArrayView head, QByteArrayView suffix) {
  const qsizetype at = head.indexOf(suffix);
  if (at < 0) return 0;
  qsizetype i = at + suffix.size();
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
  long long v = 0;
  while (i < head.size() && std::isdigit(static_cast<uchar>(head[i])) && v <= INT_MAX) v = v * 10 + (head[i++] - '0');
  return v;
}

// The width and height an X pixmap's first string gives ("16 16 2 1").
QSize xpmSize(QByteArrayView head) {
  const qsizetype brace = head.indexOf('{');
  const qsizetype quote = brace < 0 ? -1 : head.indexOf('"', brace);
  if (quote < 0) return {};
  long long values[2] = {0, 0};
  qsizetype i = quote + 1;
  for (long long& v : values) {
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
    if (i >= head.size() || !std::isdigit(static_cast<uchar>(head[i]))) return {};
    while (i < head.size() && std::isdigit(static_cast<uchar>(head[i])) && v <= INT_MAX) v = v * 10 + (head[i++] - '0');
  }
  return sizeOf(values[0], values[1]);
}

// How far into a text picture's file its header is looked for.
constexpr qsizetype kTextHeaderBytes = 4096;

// Whether a PNG file ends before its end chunk: a chunk runs past the file's end, or none ends it.
// Only the chunks' headers are read.
bool pngCut(const QByteArray& b) {
  if (!b.startsWith(rtfdetail::kPngSignature)) return false;
  const qsizetype n = b.size();
  qsizetype i = rtfdetail::kPngSignature.size();
  while (i + 8 <= n) {
    const auto length = static_cast<qsizetype>(rtfdetail::be32At(udata(b) + i));
    if (length > n - i - 12) return true;
    if (QByteArrayView(b).sliced(i + 4, 4) == "IEND") return false;
    i += 12 + length;
  }
  return true;
}

// Whether a GIF file ends before its trailer: its blocks (extensions, frames with their colour tables
// and data) are followed to the end; the first byte that starts none of them is damage, said otherwise.
bool gifCut(const QByteArray& b) {
  const qsizetype n = b.size();
  if (n < 13) return false;
  // Sub-blocks up to an empty one, from `at`; past `n` where the file ends among them.
  auto subBlocks = [&](qsizetype at) {
    while (at < n && udata(b)[at] != 0) at += 1 + udata(b)[at];
    return at + 1;
  };
  qsizetype i = 13;
  if (udata(b)[10] & 0x80) i += 3LL << ((udata(b)[10] & 7) + 1);  // the global colour table
  bool framed = false;
  while (i < n) {
    const uchar block = udata(b)[i];
    if (block == 0x3B) return false;
    if (block == 0x21) {
      i = subBlocks(i + 2);
    } else if (block == 0x2C) {
      if (i + 10 > n) return true;
      const uchar flags = udata(b)[i + 9];
      i += 10;
      if (flags & 0x80) i += 3LL << ((flags & 7) + 1);  // the frame's own colour table
      i = subBlocks(i + 1);                             // past the codes' least width
      framed = i <= n;
    } else {
      return false;
    }
  }
  // Ending right after a whole block, with a whole frame before it, loses only the trailer's one
  // byte: nothing of the picture.
  return i > n || !framed;
}

// Whether a BMP file ends before its pixels do.  Rows stored as they are take the header's rows at
// their padded width from where the pixels start, the last without its padding; run-length rows are followed code by code, and end
// at their end-of-picture code or once every row is ended.
bool bmpCut(const QByteArray& b, QSize size, int bits, long long compression) {
  const qsizetype n = b.size();
  const long long start = le32(b, 10);
  if (start <= 14 || start > n) return start > n;
  if (compression == 0 || compression == 3 || compression == 6) {
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const long long row = (static_cast<long long>(size.width()) * bits + 31) / 32 * 4;
    // The last row's padding holds no pixel: a file that ends without it has lost nothing.
    const long long lastRow = (static_cast<long long>(size.width()) * bits + 7) / 8;
    return size.height() > 0 && n - start < row * (size.height() - 1) + lastRow;
  }
  if ((compression != 1 || bits != 8) && (compression != 2 || bits != 4)) return false;
  qsizetype i = start;
  long long rows = 0;
  while (rows < size.height()) {
    if (i + 2 > n) return true;
    const uchar count = udata(b)[i], code = udata(b)[i + 1];
    i += 2;
    if (count != 0) continue;  // a run: one byte of pixels, repeated
    if (code == 0) ++rows;     // the row's end
    else if (code == 1) return false;  // the picture's end
    else if (code == 2) {              // a move: right and down
      if (i + 2 > n) return true;
      rows += udata(b)[i + 1];
      i += 2;
    } else {  // pixels as they are, padded to a whole word
      const qsizetype bytes = compression == 1 ? code : (code + 1) / 2;
      i += (bytes + 1) / 2 * 2;
      if (i > n) return true;
    }
  }
  return false;
}

// A binary PBM, PGM or PPM's header, after its magic: width, height and (but for PBM) the largest
// value, each after white space and comments; where its pixels start, one white-space byte after the
// last.  None where the header does not hold them.
struct NetpbmHeader {
  long long values[3] = {0, 0, 0};
  qsizetype pixels = 0;
};
std::optional<NetpbmHeader> netpbmHeader(const QByteArray& b, int count) {
  NetpbmHeader h;
  qsizetype i = 2;
  for (int k = 0; k < count; ++k) {
    for (;;) {
      while (i < b.size() && std::isspace(static_cast<uchar>(b[i]))) ++i;
      if (i < b.size() && b[i] == '#') {
        while (i < b.size() && b[i] != '\n' && b[i] != '\r') ++i;
        continue;
      }
      break;
    }
    if (i >= b.size() || !std::isdigit(static_cast<uchar>(b[i]))) return std::nullopt;
    long long& v = h.values[k];
    while (i < b.size() && std::isdigit(static_cast<uchar>(b[i])) && v <= INT_MAX) v = v * 10 + (b[i++] - '0');
  }
  h.pixels = i + 1;
  return h;
}

// Whether a PBM, PGM or PPM file ends before its pixels do: a binary one holds fewer bytes than its
// rows take, a text one fewer numbers (a text PBM's digits need no space between them).
bool netpbmCut(const QByteArray& b, QSize size) {
  const char kind = b[1];
  const bool bitmap = kind == '1' || kind == '4';
  const auto h = netpbmHeader(b, bitmap ? 2 : 3);
  if (!h) return false;
  const long long channels = kind == '3' || kind == '6' ? 3 : 1;
  const long long pixels = static_cast<long long>(size.width()) * size.height();
  if (kind >= '4') {
    const long long bytes = bitmap ? (size.width() + 7LL) / 8 * size.height() : pixels * channels * (h->values[2] > 255 ? 2 : 1);
    return b.size() - h->pixels < bytes;
  }
  const long long wanted = pixels * channels;
  long long found = 0;
  for (qsizetype i = h->pixels - 1; i < b.size() && found < wanted;) {
    const char c = b[i];
    if (c == '#') {
      while (i < b.size() && b[i] != '\n' && b[i] != '\r') ++i;
    } else if (std::isdigit(static_cast<uchar>(c))) {
      ++found;
      ++i;
      if (!bitmap)
        while (i < b.size() && std::isdigit(static_cast<uchar>(b[i]))) ++i;
    } else {
      ++i;
    }
  }
  return found < wanted;
}

// Whether an icon or cursor file ends before the first image's data, the one its decoder shows.
bool iconCut(const QByteArray& b) {
  if (b.size() < 22) return false;
  return le32(b, 18) + le32(b, 14) > b.size();
}

// Whether an X bitmap or pixmap, C source, ends before the brace that closes its data.
bool sourceCut(const QByteArray& b) {
  const qsizetype open = b.indexOf('{');
  return open >= 0 && b.lastIndexOf('}') < open;
}

}  // namespace

QByteArray pictureFormat(const QByteArray& bytes) {
  const uchar* d = udata(bytes);
  const qsizetype n = bytes.size();
  if (bytes.startsWith(rtfdetail::kPngSignature)) return "png";
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return "jpeg";
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "gif";
  if (n >= 26 && bytes.startsWith("BM")) return "bmp";
  if (n >= 22 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0 && le16(bytes, 4) > 0)
    return d[2] == 1 ? "ico" : "cur";
  if (n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && std::isspace(d[2]))
    return d[1] == '1' || d[1] == '4' ? "pbm" : d[1] == '2' || d[1] == '5' ? "pgm" : "ppm";
  if (bytes.startsWith("/* XPM */")) return "xpm";
  if (bytes.startsWith("#define ")) return "xbm";
  return {};
}

QList<QByteArray> pictureFormats() { return {"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "xbm", "xpm"}; }

PictureExtent pictureExtent(const QByteArray& bytes, const QByteArray& format) {
  const QByteArray f = format.toLower();
  const qsizetype n = bytes.size();
  QSize size;
  bool cut = false;
  if (f == "png") {
    if (n >= 24 && bytes.startsWith(rtfdetail::kPngSignature) && QByteArrayView(bytes).sliced(12, 4) == "IHDR") {
      size = sizeOf(rtfdetail::be32At(udata(bytes) + 16), rtfdetail::be32At(udata(bytes) + 20));
      cut = pngCut(bytes);
    }
  } else if (f == "jpeg" || f == "jpg") {
    if (const auto frame = rtfdetail::jpegFrame(bytes)) {
      size = sizeOf(frame->width, frame->height);
      cut = frame->cut;
    }
  } else if (f == "gif") {
    if (n >= 13 && (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))) {
      // A screen of no size is shown at the first frame's.
      size = sizeOf(le16(bytes, 6), le16(bytes, 8));
      const QSize covered = gifCovered(bytes, size.isValid() ? size : QSize(0, 0));
      if (!size.isValid()) size = sizeOf(covered.width(), covered.height());
      if (size.isValid()) return {size, covered.expandedTo(size), gifCut(bytes)};
    }
    return {};
  } else if (f == "bmp") {
    if (n >= 26 && bytes.startsWith("BM")) {
      const long long header = le32(bytes, 14);
      if (header == 12) {
        size = sizeOf(le16(bytes, 18), le16(bytes, 20));
        if (size.isValid()) cut = bmpCut(bytes, size, le16(bytes, 24), 0);
      } else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124) {
        // The information headers Windows and OS/2 write, none other.
        // Rows stored from the top down say so by a negative height.
        const auto w = static_cast<qint32>(le32(bytes, 18)), h = static_cast<qint32>(le32(bytes, 22));
        size = sizeOf(w, std::llabs(static_cast<long long>(h)));
        if (size.isValid() && n >= 34) cut = bmpCut(bytes, size, le16(bytes, 28), le32(bytes, 30));
      }
    }
  } else if (f == "ico" || f == "cur") {
    if (pictureFormat(bytes) == f) {
      const QSize claimed(udata(bytes)[6] ? udata(bytes)[6] : 256, udata(bytes)[7] ? udata(bytes)[7] : 256);
      size = iconSize(bytes, claimed);
      cut = iconCut(bytes);
    }
  } else if (f == "pbm" || f == "pgm" || f == "ppm") {
    if (pictureFormat(bytes) == f)
      if (const auto h = netpbmHeader(bytes.left(kTextHeaderBytes), 2)) {
        size = sizeOf(h->values[0], h->values[1]);
        if (size.isValid()) cut = netpbmCut(bytes, size);
      }
  } else if (f == "xbm") {
    const QByteArrayView head = QByteArrayView(bytes).first(std::min(bytes.size(), kTextHeaderBytes));
    size = sizeOf(xbmDefine(head, "_width"), xbmDefine(head, "_height"));
    cut = sourceCut(bytes);
  } else if (f == "xpm") {
    size = xpmSize(QByteArrayView(bytes).first(std::min(bytes.size(), kTextHeaderBytes)));
    cut = sourceCut(bytes);
  }
  if (!size.isValid()) return {};
  return {size, size, cut};
}

}  // namespace kv
