// How a pasted page's bytes stand for its characters, and their conversion piece by piece.
#include "page/pageencoding.h"

#include <QStringView>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

namespace {

constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool asciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool startsWithIgnoringCase(QByteArrayView text, qsizetype at, QByteArrayView word) {
  if (at < 0 || at + word.size() > text.size()) return false;
  for (qsizetype k = 0; k < word.size(); ++k)
    if (lowerAscii(text[at + k]) != word[k]) return false;
  return true;
}

// Whether `bytes` read as UTF-8 text once their zero bytes are left out: every sequence whole (one cut
// by either end of the sample aside), and no control character but the spaces.  UTF-16 of Chinese
// read so gives lone continuation bytes or controls within a few characters.
bool readsAsUtf8WithoutZeros(QByteArrayView bytes) {
  qsizetype i = 0;
  const qsizetype n = bytes.size();
  const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  // A sequence cut by the sample's start.
  while (i < n && i < 3 && (at(i) & 0xC0) == 0x80) ++i;
  while (i < n) {
    const unsigned char c = at(i++);
    if (c == 0) continue;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
      continue;
    }
    const int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (more < 0 || c > 0xF4) return false;
    for (int k = 0; k < more; ++k, ++i) {
      while (i < n && at(i) == 0) ++i;
      // Cut by the sample's end.
      if (i >= n) return true;
      if ((at(i) & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

// Where a page in UTF-16 without a byte-order mark shows itself: the ASCII of its markup has a zero
// byte beside every character, on the same side all along, where text of bytes has none (or,
// damaged, a few).  The first zero byte is looked for through the page's first megabyte (a page may
// open with a long run of Chinese, which has none), and the 64 KB around it tell the side: thousands
// of characters of markup, far more than the side needs, each byte looked at once however large the
// page.  A page is UTF-16 only where it reads as UTF-16 and not as UTF-8: its zero bytes all on one
// side, and its bytes no UTF-8 text without them, or a zero beside most of its characters (UTF-16 of
// ASCII alone reads as UTF-8 too).  A UTF-8 page with a few stray zero bytes, on one side or both,
// stays UTF-8 (each zero then said as a character that cannot be read).
std::optional<PageForm::Units> utf16ByZeros(QByteArrayView page) {
  const qsizetype head = std::min<qsizetype>(page.size(), 1024 * 1024);
  const void* zero = std::memchr(page.data(), 0, static_cast<std::size_t>(head));
  if (!zero) return std::nullopt;
  const qsizetype first = static_cast<const char*>(zero) - page.data();
  constexpr qsizetype kSample = 64 * 1024;
  const qsizetype from = std::max<qsizetype>(0, first - kSample / 2) & ~qsizetype(1);
  const qsizetype to = std::min(page.size(), from + kSample);
  qsizetype even = 0, odd = 0;
  for (qsizetype i = from; i < to; ++i)
    if (page[i] == 0) ++((i & 1) ? odd : even);
  const qsizetype zeros = std::max(odd, even);
  if (zeros < 2 || zeros < 8 * std::min(odd, even)) return std::nullopt;
  if (4 * zeros < to - from && readsAsUtf8WithoutZeros(page.sliced(from, to - from))) return std::nullopt;
  const bool littleEndian = odd > even;
  return littleEndian == kLittleEndian ? PageForm::Units::Utf16 : PageForm::Units::Utf16Swapped;
}

// The value of the attribute `name` among the attributes `tag` of a <meta> (what stands before its >), read as
// a browser reads a <meta> before the page (quoted or not); empty where the tag has none.
QByteArray metaAttribute(QByteArrayView tag, QByteArrayView name) {
  qsizetype i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (asciiSpace(tag[i]) || tag[i] == '/')) ++i;
    const qsizetype nameStart = i;
    while (i < tag.size() && !asciiSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    const QByteArrayView attribute = tag.sliced(nameStart, i - nameStart);
    while (i < tag.size() && asciiSpace(tag[i])) ++i;
    QByteArrayView value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && asciiSpace(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        const qsizetype end = tag.indexOf(quote, i);
        value = tag.sliced(i, (end < 0 ? tag.size() : end) - i);
        i = end < 0 ? tag.size() : end + 1;
      } else {
        const qsizetype valueStart = i;
        while (i < tag.size() && !asciiSpace(tag[i])) ++i;
        value = tag.sliced(valueStart, i - valueStart);
      }
    }
    if (attribute.size() == name.size() && startsWithIgnoringCase(attribute, 0, name)) return value.toByteArray();
  }
  return {};
}

// The charset a Content-Type names ("text/html; charset=gbk").
QByteArray charsetOfContentType(QByteArrayView content) {
  for (qsizetype at = 0; (at = QByteArrayView(content).indexOf("harset", at)) >= 1; ++at) {
    if (lowerAscii(content[at - 1]) != 'c') continue;
    qsizetype i = at + 6;
    while (i < content.size() && asciiSpace(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') continue;
    ++i;
    while (i < content.size() && asciiSpace(content[i])) ++i;
    if (i < content.size() && (content[i] == '"' || content[i] == '\'')) ++i;
    const qsizetype start = i;
    while (i < content.size() && !asciiSpace(content[i]) && content[i] != ';' && content[i] != '"' && content[i] != '\'') ++i;
    return content.sliced(start, i - start).toByteArray();
  }
  return {};
}

// The charset the page declares in a <meta> among its first 64 KB, as written; empty when none.  A
// browser looks for it in the page's head, which an office program's page fills with tens of
// kilobytes of style sheets around its <meta>; past that no page puts it, and the look costs the
// same on a page of hundreds of megabytes as on a small one.
QByteArray declaredCharset(QByteArrayView page) {
  const QByteArrayView head = page.first(std::min<qsizetype>(page.size(), 64 * 1024));
  for (qsizetype i = head.indexOf('<'); i >= 0; i = head.indexOf('<', i + 1)) {
    if (head.sliced(i).startsWith("<!--")) {
      const qsizetype end = head.indexOf("-->", i + 4);
      if (end < 0) return {};
      i = end + 2;
      continue;
    }
    if (!startsWithIgnoringCase(head, i + 1, "meta") || i + 5 >= head.size() ||
        !(asciiSpace(head[i + 5]) || head[i + 5] == '/'))
      continue;
    const qsizetype close = head.indexOf('>', i);
    const QByteArrayView tag = head.sliced(i + 5, (close < 0 ? head.size() : close) - i - 5);
    if (const QByteArray charset = metaAttribute(tag, "charset"); !charset.isEmpty()) return charset.trimmed();
    if (metaAttribute(tag, "http-equiv").trimmed().toLower() == "content-type")
      if (const QByteArray charset = charsetOfContentType(metaAttribute(tag, "content")); !charset.isEmpty()) return charset;
  }
  return {};
}

// The converter of a declared charset, by the names pages give it: those that stand for a larger set
// in practice (GB2312 and GBK pages are written in GB18030's subset, Big5 pages in HKSCS, Latin-1 and
// ASCII pages in Windows-1252, Shift_JIS in Windows' own, Korean in Windows 949) read by that set, as
// browsers read them; a page of bytes naming UTF-16 is UTF-8.  Empty for a name no converter knows.
QByteArray converterOf(const QByteArray& declared) {
  const QByteArray label = declared.trimmed().toLower();
  struct Family {
    std::array<const char*, 12> labels;
    const char* converter;
  };
  static const Family kFamilies[] = {
      {{"utf-8", "utf8", "unicode-1-1-utf-8", "utf-16", "utf-16le", "utf-16be", "unicode", "ucs-2"}, "UTF-8"},
      {{"gb2312", "gbk", "x-gbk", "cp936", "ms936", "windows-936", "chinese", "csgb2312", "csiso58gb231280",
        "gb_2312", "gb_2312-80", "iso-ir-58"},
       "GB18030"},
      {{"gb18030"}, "GB18030"},
      {{"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5", "cp950"}, "Big5-HKSCS"},
      {{"iso-8859-1", "latin1", "l1", "ascii", "us-ascii", "windows-1252", "cp1252", "iso_8859-1", "cp819",
        "ibm819", "iso-ir-100", "x-cp1252"},
       "windows-1252"},
      {{"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji", "windows-31j", "csshiftjis", "ms932", "cp932"},
       "windows-31j"},
      {{"euc-kr", "ks_c_5601-1987", "windows-949", "cseuckr", "korean", "ks_c_5601-1989", "ksc5601", "cp949"},
       "windows-949"},
  };
  for (const Family& f : kFamilies)
    for (const char* l : f.labels)
      if (l && label == l) return f.converter;
  if (label.isEmpty() || !QStringDecoder(label.constData()).isValid()) return {};
  return label;
}

// Whether the converter `name` reads every ASCII byte as that character, whatever came before: an
// encoding with shifts (ISO-2022, UTF-7, HZ) or another table (EBCDIC) must be read whole first.
bool keepsAscii(const QByteArray& name) {
  const QByteArray n = name.toLower();
  if (n.contains("2022") || n.contains("utf-7") || n.contains("utf7") || n.startsWith("hz") || n.contains("utf-32") ||
      n.contains("ucs-4") || n.contains("utf-16"))
    return false;
  QByteArray ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  ascii += "\t\n\r";
  QStringDecoder probe(name.constData());
  const QString decoded = probe(ascii);
  return decoded == QLatin1StringView(ascii);
}

bool aligned(const char* p) { return (reinterpret_cast<std::uintptr_t>(p) & 1) == 0; }

}  // namespace

PageForm pageForm(QByteArrayView page, bool qtRichText) {
  PageForm form;
  form.end = page.size();
  const auto byte = [&page](qsizetype i) { return i < page.size() ? static_cast<unsigned char>(page[i]) : -1; };
  if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    form.start = 3;
  } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
    form.units = kLittleEndian ? PageForm::Units::Utf16 : PageForm::Units::Utf16Swapped;
    form.start = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    form.units = kLittleEndian ? PageForm::Units::Utf16Swapped : PageForm::Units::Utf16;
    form.start = 2;
  } else {
    qsizetype end = page.size();
    while (end > 0 && page[end - 1] == 0) --end;
    if (const auto units = utf16ByZeros(page.first(end))) form.units = *units;
  }
  if (form.units != PageForm::Units::Bytes) {
    // Whole units only, without the zero units that close it.
    form.end = form.start + (form.end - form.start) / 2 * 2;
    while (form.end - form.start >= 2 && page[form.end - 1] == 0 && page[form.end - 2] == 0) form.end -= 2;
    form.converter = "UTF-16";
    return form;
  }
  while (form.end > form.start && page[form.end - 1] == 0) --form.end;
  // Another Qt program's own rich text is UTF-8 whatever it says; a mark says UTF-8 too.
  if (qtRichText || form.start == 3) return form;
  const QByteArray declared = declaredCharset(page.sliced(form.start, form.end - form.start));
  if (declared.isEmpty()) return form;
  form.declared = QString::fromLatin1(declared);
  const QByteArray converter = converterOf(declared);
  if (converter.isEmpty()) {
    // A charset nothing here reads: read as UTF-8, every character that is not UTF-8 counted lost.
    form.known = false;
    return form;
  }
  form.converter = converter;
  form.whole = !keepsAscii(converter);
  return form;
}

qsizetype PageUnits::indexOf(char c, qsizetype from, qsizetype to) const {
  if (to < 0 || to > size_) to = size_;
  if (from >= to) return -1;
  if (units_ == PageForm::Units::Bytes) {
    const void* at = std::memchr(data_ + from, c, static_cast<std::size_t>(to - from));
    return at ? static_cast<const char*>(at) - data_ : -1;
  }
  const char16_t wanted = units_ == PageForm::Units::Utf16 ? char16_t(c) : char16_t(static_cast<unsigned char>(c) << 8);
  if (aligned(data_))
    return QStringView(reinterpret_cast<const char16_t*>(data_), to).indexOf(QChar(wanted), from);
  for (qsizetype i = from; i < to; ++i)
    if (at(i) == static_cast<unsigned char>(c)) return i;
  return -1;
}

qsizetype PageUnits::lastIndexOf(char c, qsizetype from, qsizetype to) const {
  if (to <= from) return -1;
  if (units_ == PageForm::Units::Bytes) {
    const void* at = memrchr(data_ + from, c, static_cast<std::size_t>(to - from));
    return at ? static_cast<const char*>(at) - data_ : -1;
  }
  for (qsizetype i = to - 1; i >= from; --i)
    if (at(i) == static_cast<unsigned char>(c)) return i;
  return -1;
}

qsizetype PageUnits::indexOfAny(QByteArrayView set, qsizetype from) const {
  std::array<bool, 256> in{};
  for (const char c : set) in[static_cast<unsigned char>(c)] = true;
  qsizetype i = from;
  if (units_ == PageForm::Units::Bytes) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: an address or a tag of hundreds of megabytes is passed at memory speed.
    __m128i wanted[8];
    const qsizetype n = std::min<qsizetype>(set.size(), 8);
    for (qsizetype k = 0; k < n; ++k) wanted[k] = _mm_set1_epi8(set[k]);
    for (; i + 16 <= size_; i += 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + i));
      __m128i hit = _mm_setzero_si128();
      for (qsizetype k = 0; k < n; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, wanted[k]));
      if (const int mask = _mm_movemask_epi8(hit)) return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; i < size_; ++i)
      if (in[static_cast<unsigned char>(data_[i])]) return i;
    return -1;
  }
  for (; i < size_; ++i)
    if (const char16_t u = at(i); u < 256 && in[u]) return i;
  return -1;
}

qsizetype PageUnits::valueEnd(qsizetype from) const { return indexOfAny(" \t\n\r\f>", from); }

QByteArray PageUnits::latin1(qsizetype from, qsizetype n) const {
  if (units_ == PageForm::Units::Bytes) return QByteArray(data_ + from, n);
  if (units_ == PageForm::Units::Utf16 && aligned(data_))
    return QStringView(reinterpret_cast<const char16_t*>(data_) + from, n).toLatin1();
  QByteArray out(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = at(from + i);
    out[i] = u < 256 ? static_cast<char>(u) : '?';
  }
  return out;
}

PageDecoder::PageDecoder(const PageForm& form) {
  if (form.units == PageForm::Units::Bytes)
    decoder_ = QStringDecoder(form.converter.constData(), QStringDecoder::Flag::ConvertInvalidToNull);
}

void PageDecoder::append(const PageUnits& units, qsizetype from, qsizetype n, QString& out) {
  const qsizetype old = out.size();
  if (units.units() == PageForm::Units::Bytes) {
    const QByteArrayView bytes(units.bytes(from), n);
    out.resize(old + decoder_.requiredSpace(n));
    const QChar* end = decoder_.appendToBuffer(out.data() + old, bytes);
    out.resize(end - out.constData());
  } else {
    out.resize(old + n);
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + old;
    for (qsizetype i = 0; i < n; ++i) to[i] = units.at(from + i);
  }
  // What the converter could not read stands as a zero (a page's own zero character is no text
  // either), and so does half of a surrogate pair standing alone.
  char16_t* text = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = old; i < out.size(); ++i) {
    const char16_t c = text[i];
    if (c == 0) {
      text[i] = 0xFFFD;
      ++undecoded_;
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 < out.size() && QChar::isLowSurrogate(text[i + 1])) {
        ++i;
      } else {
        text[i] = 0xFFFD;
        ++undecoded_;
      }
    } else if (QChar::isLowSurrogate(c)) {
      text[i] = 0xFFFD;
      ++undecoded_;
    }
  }
}

}  // namespace kv
