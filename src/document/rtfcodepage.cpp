// Text bytes of a Windows code page (\ansicpg, a font's \fcharset or \cpg), decoded by the system's
// converter (iconv): GBK and Big5, Shift-JIS and the Korean pages as well as the single-byte pages.
#include "document/rtfinternal.h"

#include <iconv.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <map>

namespace kv::rtfdetail {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converter's name for each Windows code page that a converter here is known to read as
// Windows reads it.
struct ConverterName {
  int codePage;
  const char* name;
};
constexpr ConverterName kConverterNames[] = {
    // GBK and GB2312 are parts of GB18030.
    {936, "GB18030"}, {20936, "GB18030"}, {54936, "GB18030"}, {51936, "EUC-CN"}, {950, "CP950"},
    {932, "CP932"}, {949, "CP949"}, {1361, "JOHAB"}, {874, "CP874"}, {1250, "CP1250"}, {1251, "CP1251"},
    {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"},
    {1258, "CP1258"}, {437, "CP437"}, {708, "ASMO-708"}, {737, "CP737"}, {775, "CP775"}, {850, "CP850"},
    {852, "CP852"}, {855, "CP855"}, {857, "CP857"}, {858, "CP858"}, {860, "CP860"}, {861, "CP861"},
    {862, "CP862"}, {863, "CP863"}, {864, "CP864"}, {865, "CP865"}, {866, "CP866"}, {869, "CP869"},
    {10000, "MACINTOSH"}, {10007, "MAC-CYRILLIC"}, {10017, "MACUKRAINIAN"}, {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"}, {20127, "US-ASCII"}, {20106, "ISO646-DE"}, {20107, "ISO646-SE"}, {20108, "ISO646-NO"},
    {20866, "KOI8-R"}, {21866, "KOI8-U"}, {20932, "EUC-JP"}, {51932, "EUC-JP"}, {51949, "EUC-KR"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},
    {38598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    // The 7-bit pages: ASCII bytes stand for other letters, or switch to another set.  ISO-2022-JP-3
    // reads JIS X 0208 and the half-width kana (ESC ( I).
    {50220, "ISO-2022-JP-3"}, {50221, "ISO-2022-JP-3"}, {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"},
    {50229, "ISO-2022-CN-EXT"}, {65000, "UTF-7"}, {65001, "UTF-8"}, {1200, "UTF-16LE"}, {1201, "UTF-16BE"},
    {12000, "UTF-32LE"}, {12001, "UTF-32BE"},
    // EBCDIC pages of IBM's systems.
    {37, "IBM037"}, {500, "IBM500"}, {870, "IBM870"}, {875, "IBM875"}, {1026, "IBM1026"}, {1047, "IBM1047"},
    {1140, "IBM1140"}, {1141, "IBM1141"}, {1142, "IBM1142"}, {1143, "IBM1143"}, {1144, "IBM1144"},
    {1145, "IBM1145"}, {1146, "IBM1146"}, {1147, "IBM1147"}, {1148, "IBM1148"}, {1149, "IBM1149"},
    {20273, "IBM273"}, {20277, "IBM277"}, {20278, "IBM278"}, {20280, "IBM280"}, {20284, "IBM284"},
    {20285, "IBM285"}, {20290, "IBM290"}, {20297, "IBM297"}, {20420, "IBM420"}, {20423, "IBM423"},
    {20424, "IBM424"}, {20871, "IBM871"}, {20880, "IBM880"}, {20905, "IBM905"}, {21025, "IBM1025"},
    {50930, "IBM930"}, {50933, "IBM933"}, {50935, "IBM935"}, {50937, "IBM937"}, {50939, "IBM939"},
};

// The converter's name for a Windows code page; null for a page no converter here is known to read
// as Windows reads it.
const char* converterName(int codePage) {
  const auto at = std::ranges::find(kConverterNames, codePage, &ConverterName::codePage);
  return at == std::end(kConverterNames) ? nullptr : at->name;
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
