// Text bytes of a Windows code page (\ansicpg, a font's \fcharset or \cpg), decoded by the system's
// converter (iconv): GBK and Big5, Shift-JIS and the Korean pages as well as the single-byte pages.
#include "platform/rtfinternal.h"

#include <iconv.h>

#include <cerrno>
#include <map>

namespace kv::rtfdetail {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converter's name for a Windows code page; null for a page no converter here is known to read
// as Windows reads it.
const char* converterName(int codePage) {
  switch (codePage) {
    case 936: case 20936: case 54936: return "GB18030";  // GBK and GB2312 are parts of it
    case 950: return "CP950";
    case 932: return "CP932";
    case 949: return "CP949";
    case 1361: return "JOHAB";
    case 874: return "CP874";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 437: return "CP437";
    case 737: return "CP737";
    case 775: return "CP775";
    case 850: return "CP850";
    case 852: return "CP852";
    case 855: return "CP855";
    case 857: return "CP857";
    case 858: return "CP858";
    case 860: return "CP860";
    case 861: return "CP861";
    case 862: return "CP862";
    case 863: return "CP863";
    case 864: return "CP864";
    case 865: return "CP865";
    case 866: return "CP866";
    case 869: return "CP869";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

// One converter per code page and thread, opened at first use: opening one for every run of text
// would cost more than the conversion itself.
class Converters {
public:
  ~Converters() {
    for (auto& [page, cd] : open_)
      if (cd != kNoConverter) iconv_close(cd);
  }
  iconv_t of(int codePage) {
    auto it = open_.find(codePage);
    if (it != open_.end()) return it->second;
    const char* name = converterName(codePage);
    const iconv_t cd = name ? iconv_open("UTF-16LE", name) : kNoConverter;
    open_.emplace(codePage, cd);
    return cd;
  }

private:
  std::map<int, iconv_t> open_;
};

Converters& converters() {
  thread_local Converters open;
  return open;
}

bool isAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The converter's output so far, appended to `result`; the buffer is free again.
void takeOutput(QString& result, QByteArray& out, char*& op, std::size_t& ol) {
  result += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), (op - out.data()) / 2);
  op = out.data();
  ol = static_cast<std::size_t>(out.size());
}

}  // namespace

int codePageOfCharset(int charset) {
  switch (charset) {
    case 0: case 2: return 1252;  // ANSI; a symbol font's bytes are its glyphs' places, as in Latin-1
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

bool canDecodeCodePage(int codePage) {
  return converters().of(codePage) != kNoConverter;
}

QString decodeCodePage(const QByteArray& bytes, int codePage, int* undecoded) {
  if (bytes.isEmpty()) return {};
  // Every Windows code page writes ASCII as ASCII.
  if (isAscii(bytes)) return QString::fromLatin1(bytes);
  const iconv_t cd = converters().of(codePage);
  QString result;
  if (cd == kNoConverter) {
    // A code page nothing here can read: its letters are not guessed at.
    for (char c : bytes) {
      const bool ascii = static_cast<unsigned char>(c) < 0x80;
      result += ascii ? QChar::fromLatin1(c) : QChar(QChar::ReplacementCharacter);
      if (!ascii && undecoded) ++*undecoded;
    }
    return result;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start after an earlier failure
  QByteArray in = bytes;
  QByteArray out(in.size() * 4 + 16, '\0');
  char* ip = in.data();
  std::size_t il = static_cast<std::size_t>(in.size());
  char* op = out.data();
  std::size_t ol = static_cast<std::size_t>(out.size());
  while (il > 0) {
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) break;
    const int err = errno;
    takeOutput(result, out, op, ol);
    if (err == E2BIG) continue;
    // A byte the code page cannot read (or a character cut off at the end) becomes a replacement
    // character, and is counted; the rest goes on.
    result += QChar(QChar::ReplacementCharacter);
    if (undecoded) ++*undecoded;
    if (err == EINVAL) break;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    ++ip;
    --il;
  }
  takeOutput(result, out, op, ol);
  return result;
}

}  // namespace kv::rtfdetail
