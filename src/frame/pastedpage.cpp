// A web page pasted into the box: bounded before it is parsed (its data: pictures taken out by their
// length, its pictures counted), its <img> tags taken out of the parse and put back in one edit, and
// every picture it names read as 插入对象 reads a picture file, all decoded together, each one it cannot
// bring said by its cause.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"
#include "frame/changingfile.h"
#include "page/pagescan.h"

#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "platform/storagefault.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace kv {

using namespace clipforms;

namespace {

const QString kPageData = QStringLiteral("kvpagedata:");

// Whether a data: address's head (what stands before its comma) says its data is base64, in any case.
bool saysBase64(QByteArrayView head) { return head.toByteArray().toLower().endsWith(";base64"); }

// The most a data: address's bytes can be, from its head (what stands before its comma) and the
// length of what follows: base64 gives three bytes for four characters, percent-encoding only ever
// fewer bytes than characters.
qsizetype dataBytesAtMost(QByteArrayView head, qsizetype length) {
  return saysBase64(head) ? length / 4 * 3 + 3 : length;
}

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

// The bytes of a data: address, read straight from the page's bytes: a picture of a hundred megabytes
// is not copied once more on its way.
std::expected<QByteArray, PasteFault> dataAddressBytes(QByteArrayView address) {
  const qsizetype comma = address.indexOf(',');
  if (comma < 0) return std::unexpected(PasteFault::Unreadable);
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
  if (payload.size() > 256 && pictureFormat(bytesOf(payload.first(256))).isEmpty())
    return std::unexpected(PasteFault::Unreadable);
  QByteArray bytes = bytesOf(payload);
  if (bytes.isEmpty()) return std::unexpected(PasteFault::Unreadable);
  return bytes;
}

// A picture file a page names, opened: its size and which file it is (the same file named by two
// spellings of its path is one), told before a byte of it is read.
struct NamedFile {
  std::shared_ptr<QFile> file;
  qint64 size = 0;
  std::pair<dev_t, ino_t> id{};
};

std::expected<NamedFile, PasteFault> openNamedFile(const QString& path) {
  NamedFile named{std::make_shared<QFile>()};
  if (openRegularFile(*named.file, path) != 0) return std::unexpected(PasteFault::Unopened);
  struct stat st{};
  if (::fstat(named.file->handle(), &st) != 0) return std::unexpected(PasteFault::Unopened);
  named.size = st.st_size;
  named.id = {st.st_dev, st.st_ino};
  if (named.size > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
  return named;
}

std::expected<QByteArray, PasteFault> readNamedFile(const NamedFile& named) {
  // Read, not mapped: another program may cut the file short while the paste reads it.  A file whose
  // first bytes show no picture is read no further.
  const auto bytes = readChangingFile(*named.file, kMaxPictureFileBytes, [](QByteArrayView head) {
    return !pictureFormat(QByteArray::fromRawData(head.data(), head.size())).isEmpty();
  });
  if (bytes) return bytes->isEmpty() ? std::unexpected(PasteFault::Unreadable) : std::expected<QByteArray, PasteFault>(*bytes);
  switch (bytes.error().fault) {
    case ChangingFileFault::TooLarge: return std::unexpected(PasteFault::TooLarge);
    case ChangingFileFault::Changed: return std::unexpected(PasteFault::Changed);
    case ChangingFileFault::NotWanted: return std::unexpected(PasteFault::Unreadable);
    case ChangingFileFault::Failed: break;
  }
  return std::unexpected(PasteFault::Unopened);
}

// Where a pasted page's picture called `name` stands as a file: its path, or empty where it names no
// local file.
QString namedFilePath(const QString& name) {
  if (name.startsWith(kPageData)) return {};
  const QUrl url(name);
  if (url.isLocalFile()) return url.toLocalFile();
  if (url.scheme().isEmpty() && QDir::isAbsolutePath(name)) return name;
  return {};
}

// Why a picture a page names by `name` (neither data of its own nor a local file) cannot come.
PasteFault unnamedFault(const QString& name) {
  const QUrl url(name);
  // A web page's own pictures: this program fetches nothing from the network.
  if (!url.host().isEmpty()) return PasteFault::Online;
  // A name relative to a page whose place is not known names no file.
  return PasteFault::Unopened;
}

PasteFault pasteFaultOf(const PictureRefusal& refusal) {
  switch (refusal.fault) {
    case PictureFault::NotAPicture: return PasteFault::Unreadable;
    case PictureFault::TooLarge: return PasteFault::TooLarge;
    case PictureFault::PastAccount: return PasteFault::NoRoom;
    case PictureFault::Failed: break;
  }
  return refusal.failure == PictureFailure::Damaged ? PasteFault::Unreadable : PasteFault::Failed;
}

// The names of the pictures `doc` shows, in order, each once, with the places that show it.
std::vector<std::pair<QString, int>> pictureNames(const QTextDocument& doc) {
  std::vector<std::pair<QString, int>> out;
  std::unordered_map<QString, std::size_t> at;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
      const QString name = frag.charFormat().toImageFormat().name();
      const int places = static_cast<int>(frag.text().count(QChar::ObjectReplacementCharacter));
      const auto [known, added] = at.try_emplace(name, out.size());
      if (added)
        out.emplace_back(name, places);
      else
        out[known->second].second += places;
    }
  return out;
}

// The pictures `doc` shows, counted where they stand.
qsizetype pictureCount(const QTextDocument& doc) {
  qsizetype n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
        n += f.text().count(QChar::ObjectReplacementCharacter);
  return n;
}

}  // namespace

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

std::expected<QByteArray, PasteFault> pastedPictureBytes(const QString& name, const PastedPage& page) {
  if (name.startsWith(kPageData)) {
    bool ok = false;
    const qsizetype n = QStringView(name).mid(kPageData.size()).toLongLong(&ok);
    if (!ok || n < 0 || n >= static_cast<qsizetype>(page.data.size())) return std::unexpected(PasteFault::Unreadable);
    const auto [start, length] = page.data[static_cast<std::size_t>(n)];
    if (length == 0) return std::unexpected(PasteFault::TooLarge);
    if (length < 0) return std::unexpected(PasteFault::Unreadable);
    const PageUnits units(page.source, page.form);
    // A page of bytes holds the address as its bytes, read where they lie; one in UTF-16 as its units.
    if (units.units() == PageForm::Units::Bytes) return dataAddressBytes(QByteArrayView(units.bytes(start), length));
    return dataAddressBytes(units.latin1(start, length));
  }
  const QUrl url(name);
  if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) {
    const QByteArray address = name.toUtf8();
    const qsizetype comma = address.indexOf(',');
    if (comma >= 0 && dataBytesAtMost(QByteArrayView(address).first(comma), address.size() - comma - 1) > kMaxPictureFileBytes)
      return std::unexpected(PasteFault::TooLarge);
    return dataAddressBytes(address);
  }
  if (const QString path = namedFilePath(name); !path.isEmpty()) {
    const auto named = openNamedFile(path);
    if (!named) return std::unexpected(named.error());
    return readNamedFile(*named);
  }
  return std::unexpected(unnamedFault(name));
}

QString unpastedPicturesText(const UnpastedPictures& unpasted) {
  QStringList lines;
  for (const auto& [why, count] : unpasted.counts) {
    switch (why) {
      case PasteFault::Online:
        lines << QStringLiteral("%1 个图片是网上的图片，网上的图片无法粘贴：请先把图片保存到电脑上，再用插入对象插入。").arg(count);
        break;
      case PasteFault::Unopened: lines << QStringLiteral("%1 个图片的文件找不到或无法打开，无法粘贴。").arg(count); break;
      case PasteFault::TooLarge: lines << QStringLiteral("%1 个图片太大，这台电脑无法显示，无法粘贴。").arg(count); break;
      case PasteFault::Unreadable: lines << QStringLiteral("%1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。").arg(count); break;
      case PasteFault::NoRoom: lines << QStringLiteral("文档中的图片太多或太大，%1 个图片放不下了，无法粘贴。").arg(count); break;
      case PasteFault::Failed: lines << QStringLiteral("%1 个图片解码时出错或需要的时间太长，已停止，无法粘贴。").arg(count); break;
      case PasteFault::Changed:
        lines << QStringLiteral("%1 个图片的文件在读取时被其他程序截短或改动了，无法粘贴。请稍后再试。").arg(count);
        break;
    }
  }
  if (unpasted.cut > 0) lines << QStringLiteral("%1 个图片的数据不完整，只显示了能读出的部分。").arg(unpasted.cut);
  if (!unpasted.counts.empty()) lines << QStringLiteral("其余内容已经粘贴。");
  return lines.join(u'\n');
}

namespace {

const QString kQtRichTextHeader = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");

// Why a page is refused before it is parsed, from its reading; empty where it may be parsed.
QString pageFault(const PageScan& scan, qsizetype held) {
  const QString cannot = QStringLiteral("无法粘贴：");
  const bool pastCharacters = scan.characters > kMaxDocumentChars;
  if (scan.stopped && !pastCharacters)
    return cannot + QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，文档没有改动。");
  if (const qsizetype pictures = std::ssize(scan.images); !scan.stopped && pictures + held > kMaxPictures)
    return cannot + QStringLiteral("粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个%3，文档没有改动。")
                        .arg(pictures)
                        .arg(kMaxPictures)
                        .arg(held > 0 ? QStringLiteral("（文档中已有 %1 个）").arg(held) : QString());
  // What the parse keeps at least, as the edit's check would find it afterwards.
  if (pastCharacters) return cannot + rtfEditFaultText(RtfFault::TooMuchText);
  if (scan.longestParagraph > kMaxParagraphChars) return cannot + rtfEditFaultText(RtfFault::LongParagraph);
  const double layout = static_cast<double>(scan.characters) * kCharacterWork + static_cast<double>(scan.paragraphs) * 2 * kRunWork;
  if (layout > kMaxLayoutWork) return cannot + rtfEditFaultText(RtfFault::SlowLayout);
  if (scan.parseWork > kMaxPageParseWork)
    return cannot + QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，文档没有改动。");
  return {};
}

// What she is told of a page pasted: its characters its encoding could not give, and the pictures it
// named that did not come.
QString pageLossText(const PastedPage& page, const UnpastedPictures& unpasted) {
  QStringList lines;
  if (page.undecoded > 0) {
    if (!page.form.known)
      lines << QStringLiteral("网页声明的字符编码（%1）无法识别，%2 个字符无法显示。").arg(page.form.declared).arg(page.undecoded);
    else
      lines << QStringLiteral("%1 个字符无法按网页的字符编码（%2）读取，无法显示。")
                   .arg(page.undecoded)
                   .arg(page.form.declared.isEmpty() ? QString::fromLatin1(page.form.converter) : page.form.declared);
  }
  const QString pictures = unpastedPicturesText(unpasted);
  if (!pictures.isEmpty()) lines << pictures;
  else if (!lines.isEmpty()) lines << QStringLiteral("其余内容已经粘贴。");
  return lines.join(u'\n');
}

}  // namespace

DocumentCommands::PageRead DocumentCommands::readPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside,
                                                             QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  // Bounded before it is read: its data: pictures taken out by their length, the rest no more than a
  // document keeps, and only then converted.
  const PastedPage bounded = withoutPageData(std::move(offered), qtRichText);
  if (bounded.tooLarge) {
    p.dlg.message(QStringLiteral("无法粘贴：粘贴的网页太大（图片以外的内容超过 %1 MB），文档没有改动。").arg(kMaxRtfBytes >> 20));
    return PageRead::Refused;
  }
  // Read once as the parser will read it: what it keeps and costs counted, its pictures taken out.
  PageScan scan;
  {
    std::vector<qsizetype> dataAt = bounded.dataAt;
    if (qtRichText)
      for (qsizetype& at : dataAt) at += kQtRichTextHeader.size();
    const QString html = fragmentAsParsed(qtRichText ? kQtRichTextHeader + bounded.html : bounded.html, &dataAt);
    scan = scanPage(html, kMaxDocumentChars, [&bounded](qsizetype n) { return pageDataText(bounded, n); }, dataAt);
  }
  if (const QString fault = pageFault(scan, pictureCount(box_.document())); !fault.isEmpty()) {
    p.dlg.message(fault);
    return PageRead::Refused;
  }
  // A page that holds nothing but a picture offered beside it as a picture (a browser's copy of a
  // picture names it by its web address) brings the picture from its data.
  if (pictureBeside && scan.images.size() <= 1 && !scan.text) return PageRead::ThePicture;
  // Its pictures were taken out before it is parsed and are put back where they stood after.
  QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(scan.html, &pasted));
  scan.html.clear();
  placeMarkedImages(pasted, scan.images);
  // Every picture it names is read as 插入对象 reads a picture file, all decoded together; a file named
  // twice, by whatever spelling of its path, is read once.
  UnpastedPictures unpasted;
  std::vector<std::vector<QString>> names;
  std::vector<int> places;
  std::vector<QByteArray> files;
  std::map<std::pair<dev_t, ino_t>, std::size_t> sameFile;
  // The page's pictures are held together while they decode: no more of them than one picture file
  // may be, whatever the page names.  A file's size is judged before it is read.
  qsizetype held = 0;
  const auto refuse = [&unpasted](const QString& name, int count, PasteFault why) {
    unpasted.why[name] = why;
    unpasted.counts[why] += count;
  };
  for (const auto& [name, count] : pictureNames(pasted)) {
    std::expected<QByteArray, PasteFault> bytes = std::unexpected(PasteFault::Unopened);
    if (const QString path = namedFilePath(name); !path.isEmpty()) {
      const auto named = openNamedFile(path);
      if (!named) {
        refuse(name, count, named.error());
        continue;
      }
      if (const auto known = sameFile.find(named->id); known != sameFile.end()) {
        names[known->second].push_back(name);
        places[known->second] += count;
        continue;
      }
      if (held + named->size > kMaxPictureFileBytes) {
        refuse(name, count, PasteFault::TooLarge);
        continue;
      }
      bytes = readNamedFile(*named);
      if (bytes) sameFile.emplace(named->id, files.size());
    } else if (name.startsWith(kPageData) || name.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
      bytes = pastedPictureBytes(name, bounded);
    } else {
      bytes = std::unexpected(unnamedFault(name));
    }
    if (bytes && held + bytes->size() > kMaxPictureFileBytes) bytes = std::unexpected(PasteFault::TooLarge);
    if (!bytes) {
      refuse(name, count, bytes.error());
      continue;
    }
    held += bytes->size();
    names.push_back({name});
    places.push_back(count);
    files.push_back(std::move(*bytes));
  }
  const auto read = readPictureFiles(files, pictureAccount(box_.document()),
                                     pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  files.clear();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!read[i]) {
      const PasteFault why = pasteFaultOf(read[i].error());
      for (const QString& name : names[i]) unpasted.why[name] = why;
      unpasted.counts[why] += places[i];
      continue;
    }
    for (const QString& name : names[i]) addPicture(pasted, name, read[i]->image, read[i]->encoded);
    if (read[i]->cut) unpasted.cut += places[i];
  }
  if (!unpasted.why.empty())
    removePictures(pasted, [&unpasted](const QString& name) { return unpasted.why.contains(name); });
  if (const QString text = pageLossText(bounded, unpasted); !text.isEmpty()) said << text;
  return PageRead::Read;
}

}  // namespace kv
