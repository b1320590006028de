// Text bytes of a Windows code page (\ansicpg, a font's \fcharset or \cpg), decoded by the system's
// converter (iconv): GBK and Big5, Shift-JIS and the Korean pages as well as the single-byte pages.
#include "document/rtfinternal.h"

#include <iconv.h>

#include <bitset>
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
    case 51936: return "EUC-CN";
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
    case 708: return "ASMO-708";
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
    case 10007: return "MAC-CYRILLIC";
    case 10017: return "MACUKRAINIAN";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    case 20127: return "US-ASCII";
    case 20106: return "ISO646-DE";
    case 20107: return "ISO646-SE";
    case 20108: return "ISO646-NO";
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
    case 28598: case 38598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    // The 7-bit pages: ASCII bytes stand for other letters, or switch to another set.
    case 50220: case 50221: return "ISO-2022-JP-3";  // JIS X 0208 and the half-width kana (ESC ( I)
    case 50225: return "ISO-2022-KR";
    case 50227: return "ISO-2022-CN";
    case 50229: return "ISO-2022-CN-EXT";
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    // EBCDIC pages of IBM's systems.
    case 37: return "IBM037";
    case 500: return "IBM500";
    case 870: return "IBM870";
    case 875: return "IBM875";
    case 1026: return "IBM1026";
    case 1047: return "IBM1047";
    case 1140: return "IBM1140";
    case 1141: return "IBM1141";
    case 1142: return "IBM1142";
    case 1143: return "IBM1143";
    case 1144: return "IBM1144";
    case 1145: return "IBM1145";
    case 1146: return "IBM1146";
    case 1147: return "IBM1147";
    case 1148: return "IBM1148";
    case 1149: return "IBM1149";
    case 20273: return "IBM273";
    case 20277: return "IBM277";
    case 20278: return "IBM278";
    case 20280: return "IBM280";
    case 20284: return "IBM284";
    case 20285: return "IBM285";
    case 20290: return "IBM290";
    case 20297: return "IBM297";
    case 20420: return "IBM420";
    case 20423: return "IBM423";
    case 20424: return "IBM424";
    case 20871: return "IBM871";
    case 20880: return "IBM880";
    case 20905: return "IBM905";
    case 21025: return "IBM1025";
    case 50930: return "IBM930";
    case 50933: return "IBM933";
    case 50935: return "IBM935";
    case 50937: return "IBM937";
    case 50939: return "IBM939";
    default: return nullptr;
  }
}

// Pages whose bytes below 0x80 are not ASCII and that no converter here reads: not even their
// ASCII-looking text can be taken as it stands.
bool sevenBitOrEbcdicWithoutConverter(int codePage) {
  switch (codePage) {
    case 50222:  // ISO-2022-JP with kana shifted in and out
    case 52936:  // HZ-GB-2312
    case 20833: case 20838: case 20924: case 21027: case 50931: case 50936:  // EBCDIC
      return true;
    default: return false;
  }
}

// A code page as the reader uses it: its converter (none for a page nothing here reads) and which
// bytes below 0x80, each read alone from the page's first state, are the ASCII character of the
// same number: text of those bytes only needs no converter.
struct Page {
  iconv_t cd = kNoConverter;
  std::bitset<128> self;
  bool printableSelf = false;  // every printable byte, tab, CR and LF is itself
};

Page openPage(int codePage) {
  Page p;
  const char* name = converterName(codePage);
  if (name) p.cd = iconv_open("UTF-16LE", name);
  if (p.cd == kNoConverter) {
    // RTF text itself is ASCII: a page nothing reads is taken to keep it, unless it is known not
    // to; its control bytes are no text a document holds, and are counted as unread.
    if (!sevenBitOrEbcdicWithoutConverter(codePage)) {
      for (int b = 0x20; b < 0x7F; ++b) p.self.set(b);
      for (char b : {'\t', '\r', '\n'}) p.self.set(static_cast<unsigned char>(b));
    }
  } else {
    for (int b = 0; b < 0x80; ++b) {
      iconv(p.cd, nullptr, nullptr, nullptr, nullptr);
      char in = static_cast<char>(b);
      char16_t out[4] = {};
      char* ip = &in;
      std::size_t il = 1;
      char* op = reinterpret_cast<char*>(out);
      std::size_t ol = sizeof out;
      if (iconv(p.cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) continue;
      if (iconv(p.cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) continue;
      if (op - reinterpret_cast<char*>(out) == 2 && out[0] == b) p.self.set(b);
    }
  }
  p.printableSelf = p.self.test('\t') && p.self.test('\r') && p.self.test('\n');
  for (int b = 0x20; b < 0x7F && p.printableSelf; ++b) p.printableSelf = p.self.test(b);
  return p;
}

// One converter per code page and thread, opened at first use: opening one for every run of text
// would cost more than the conversion itself.
class Converters {
public:
  ~Converters() {
    for (auto& [page, p] : open_)
      if (p.cd != kNoConverter) iconv_close(p.cd);
  }
  const Page& of(int codePage) {
    // Runs of text mostly follow each other in one page.
    if (last_ && lastPage_ == codePage) return *last_;
    auto it = open_.find(codePage);
    if (it == open_.end()) it = open_.emplace(codePage, openPage(codePage)).first;
    lastPage_ = codePage;
    last_ = &it->second;
    return *last_;
  }

private:
  std::map<int, Page> open_;
  int lastPage_ = 0;
  const Page* last_ = nullptr;
};

Converters& converters() {
  thread_local Converters open;
  return open;
}

// Whether every byte is one that `page` reads as the ASCII character of the same number.
bool readsAsAscii(const QByteArray& bytes, const Page& page) {
  if (page.printableSelf) {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x80 || (b < 0x20 && !page.self.test(b))) return false;
    }
    return true;
  }
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || !page.self.test(b)) return false;
  }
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
    case 1: return 0;             // the default set: the document's page
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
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
    // A set this table does not know: its bytes are not read as some other page's.
    default: return kUnknownCodePage;
  }
}

bool canDecodeCodePage(int codePage) {
  return converters().of(codePage).cd != kNoConverter;
}

QString decodeCodePage(const QByteArray& bytes, int codePage, int* undecoded) {
  if (bytes.isEmpty()) return {};
  const Page& page = converters().of(codePage);
  // Most text is ASCII in a page that writes ASCII as ASCII.  Not so in the 7-bit pages (an escape
  // switches ISO-2022-JP to kanji, "+" starts UTF-7's letters), nor in EBCDIC: their bytes go to
  // their converters.
  if (readsAsAscii(bytes, page)) return QString::fromLatin1(bytes);
  QString result;
  if (page.cd == kNoConverter) {
    // A code page nothing here can read: its letters are not guessed at.
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      const bool kept = b < 0x80 && page.self.test(b);
      result += kept ? QChar::fromLatin1(c) : QChar(QChar::ReplacementCharacter);
      if (!kept && undecoded) ++*undecoded;
    }
    return result;
  }
  const iconv_t cd = page.cd;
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
  // A stateful page (ISO-2022) may hold back what ends the run.
  if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) {
    result += QChar(QChar::ReplacementCharacter);
    if (undecoded) ++*undecoded;
  }
  takeOutput(result, out, op, ol);
  return result;
}

}  // namespace kv::rtfdetail
