// A pasted page's bytes before anything of it is parsed: its encoding read (pageencoding.h), each data:
// address in its tags taken out by its length, and an address's bytes read only when its picture is.
#include "page/pastedpage.h"

#include "document/rtf.h"
#include "document/rtfpicture.h"

#include <array>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Whether a data: address's head (what stands before its comma) says its data is base64, in any case.
bool saysBase64(QByteArrayView head) { return head.toByteArray().toLower().endsWith(";base64"); }

}  // namespace

// The most a data: address's bytes can be, from its head (what stands before its comma) and the
// length of what follows: base64 gives three bytes for four characters, percent-encoding only ever
// fewer bytes than characters.
qsizetype dataBytesAtMost(QByteArrayView head, qsizetype length) {
  return saysBase64(head) ? length / 4 * 3 + 3 : length;
}

namespace {

// Base64 read four characters at a time (Qt's own reader takes some 7 ns a character: a picture of a
// hundred megabytes held the window most of a second); what is no base64 digit (a line break) is
// passed over, and the data ends at its first '='.
QByteArray fromBase64(QByteArrayView text) {
  static constexpr auto kDigits = [] {
    std::array<unsigned char, 256> t{};
    t.fill(0xFF);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    t['-'] = 62;
    t['_'] = 63;
    t['='] = 0xFE;
    return t;
  }();
  QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  unsigned acc = 0;
  int bits = 0;
  while (p < end) {
    if (bits == 0 && end - p >= 4) {
      const unsigned a = kDigits[p[0]], b = kDigits[p[1]], c = kDigits[p[2]], d = kDigits[p[3]];
      if (((a | b | c | d) & 0xC0) == 0) {
        const unsigned v = a << 18 | b << 12 | c << 6 | d;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
        p += 4;
        continue;
      }
    }
    const unsigned v = kDigits[*p++];
    if (v == 0xFE) break;
    if (v == 0xFF) continue;
    acc = (acc << 6 | v) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<unsigned char>(acc >> bits);
    }
  }
  out.truncate(reinterpret_cast<char*>(o) - out.constData());
  return out;
}

}  // namespace

QByteArray dataAddressBytes(QByteArrayView address) {
  const qsizetype comma = address.indexOf(',');
  if (comma < 0) return {};
  const QByteArrayView payload = address.sliced(comma + 1);
  const bool base64 = saysBase64(address.first(comma));
  const auto bytesOf = [base64](QByteArrayView text) {
    if (text.contains('%')) {
      const QByteArray bytes = QByteArray::fromPercentEncoding(text.toByteArray());
      return base64 ? fromBase64(bytes) : bytes;
    }
    return base64 ? fromBase64(text) : text.toByteArray();
  };
  // What it is shows in its first bytes: data that starts as no picture does is not read further.
  if (payload.size() > 256 && pictureFormat(bytesOf(payload.first(256))).isEmpty()) return {};
  return bytesOf(payload);
}


namespace {

// Whether the units at `i` spell "data" in any case.
bool spellsData(const PageUnits& units, qsizetype i) {
  static constexpr char kData[] = "data";
  for (qsizetype k = 0; k < 4; ++k) {
    const char16_t u = units.at(i + k);
    if (u != static_cast<char16_t>(kData[k]) && u != static_cast<char16_t>(kData[k] - 'a' + 'A')) return false;
  }
  return true;
}

// Whether the value that starts at `at` follows its attribute's '=' (spaces between).
bool followsEquals(const PageUnits& units, qsizetype at) {
  for (qsizetype i = at - 1; i >= 0; --i) {
    const char16_t u = units.at(i);
    if (u == u'=') return true;
    if (u != u' ' && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f') return false;
  }
  return false;
}

// The data: addresses in a page's tags, in order: `found(start, end, closer)` for each, `end` -1 for
// one whose end is not found (after which there are no more), `closer` what closes its tag then.  The
// tags are walked from '<' to '>', a quoted value read past whole (it may hold a '>'); an address
// stands as an attribute's value (quoted or not) or in url(…).  Each unit is looked at a few times at
// most, whatever the page holds.
template <typename Found>
void findDataAddresses(const PageUnits& units, Found found) {
  const qsizetype n = units.size();
  // Addresses in url(…) from `from` to `to`, which end at their ')' or at `to`.
  const auto inUrls = [&](qsizetype from, qsizetype to) {
    for (qsizetype colon = units.indexOf(':', from, to); colon >= 0; colon = units.indexOf(':', colon + 1, to)) {
      const qsizetype i = colon - 4;
      if (i < from + 1 || units.at(i - 1) != u'(' || !spellsData(units, i)) continue;
      const qsizetype close = units.indexOf(')', i, to);
      found(i, close < 0 ? to : close, QLatin1StringView());
      colon = close < 0 ? to : close;
    }
  };
  for (qsizetype lt = units.indexOf('<', 0); lt >= 0;) {
    qsizetype p = lt + 1;
    for (;;) {
      // The next colon, quote or end of the tag, each unit looked at once.
      const qsizetype first = units.indexOfAny(":\"'>", p);
      if (first < 0) return;
      const char16_t c = units.at(first);
      if (c == u'>') {
        p = first;
        break;
      }
      if (c == u':') {
        const qsizetype i = first - 4;
        if (i >= p && spellsData(units, i) && (units.at(i - 1) == u'(' || followsEquals(units, i))) {
          const bool url = units.at(i - 1) == u'(';
          const qsizetype end = url ? units.indexOf(')', i) : units.valueEnd(i);
          found(i, end, QLatin1StringView(">"));
          if (end < 0) return;
          p = end;
        } else {
          p = first + 1;
        }
        continue;
      }
      if (!followsEquals(units, first)) {
        p = first + 1;
        continue;
      }
      // A quoted value, read to its closing quote wherever it is.
      const qsizetype close = units.indexOf(static_cast<char>(c), first + 1);
      if (first + 5 < n && spellsData(units, first + 1) && units.at(first + 5) == u':')
        found(first + 1, close, c == u'"' ? QLatin1StringView("\">") : QLatin1StringView("'>"));
      else
        inUrls(first + 1, close < 0 ? n : close);
      if (close < 0) return;
      p = close + 1;
    }
    lt = units.indexOf('<', p + 1);
  }
}

// A data: address's place in the page's units, and what closes the tag after it where its own end was
// not found (so that its picture is said damaged rather than lost with the tag).
struct Cut {
  qsizetype from, to;
  QLatin1StringView closer;
};

}  // namespace

PastedPage withoutPageData(QByteArray page, bool qtRichText) {
  PastedPage out;
  out.source = std::move(page);
  out.form = pageForm(out.source, qtRichText);
  const PageUnits units(out.source, out.form);
  PageDecoder decoder(out.form);
  if (out.form.whole) {
    // An encoding whose ASCII bytes may stand for other characters is read whole, its addresses with it.
    if (units.size() > kMaxRtfBytes) {
      out.tooLarge = true;
      return out;
    }
    decoder.append(units, 0, units.size(), out.html);
    out.undecoded = decoder.undecoded();
    return out;
  }
  std::vector<Cut> cuts;
  qsizetype dataTotal = 0;
  findDataAddresses(units, [&](qsizetype start, qsizetype end, QLatin1StringView closer) {
    if (end < 0) {
      // Its end is not found: it runs to the page's end, and is no picture's data.
      out.data.emplace_back(start, -1);
      cuts.push_back({start, units.size(), closer});
      return;
    }
    // Told from its length alone, before a byte of it is read: one past what a picture file may be,
    // or past what the page's pictures together may be, is never read.
    const qsizetype comma = units.indexOf(',', start, end);
    const qsizetype most = comma < 0 ? 0 : dataBytesAtMost(units.latin1(start, comma - start), end - comma - 1);
    const bool tooLarge = most > kMaxPictureFileBytes || dataTotal + most > kMaxPictureFileBytes;
    if (!tooLarge) dataTotal += most;
    out.data.emplace_back(start, tooLarge ? 0 : end - start);
    cuts.push_back({start, end, QLatin1StringView()});
  });
  // Past what a document keeps, the page is refused by its length: nothing of it converted.  A page's
  // characters are never more than its units.
  qsizetype kept = units.size();
  for (const Cut& c : cuts) kept -= c.to - c.from - 24 - c.closer.size();
  if (kept > kMaxRtfBytes) {
    out.tooLarge = true;
    return out;
  }
  out.html.reserve(kept);
  qsizetype from = 0;
  for (std::size_t n = 0; n < cuts.size(); ++n) {
    decoder.append(units, from, cuts[n].from - from, out.html);
    out.dataAt.push_back(out.html.size());
    out.html += QStringLiteral("kvpagedata:%1").arg(n);
    out.html += cuts[n].closer;
    from = cuts[n].to;
  }
  decoder.append(units, from, units.size() - from, out.html);
  out.undecoded = decoder.undecoded();
  return out;
}

QString pageDataText(const PastedPage& page, qsizetype n) {
  if (n < 0 || n >= std::ssize(page.data)) return QString();
  const PageUnits units(page.source, page.form);
  const auto [start, length] = page.data[static_cast<std::size_t>(n)];
  const qsizetype size = length < 0 ? units.size() - start : length;
  if (length == 0 || size > kMaxDocumentChars) return QString();
  PageDecoder decoder(page.form);
  QString text;
  decoder.append(units, start, size, text);
  return text;
}

}  // namespace kv
