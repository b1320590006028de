// A web page pasted into the box: bounded before it is parsed (its data: pictures taken out by their
// length, its pictures counted), its <img> tags taken out of the parse and put back in one edit, and
// every picture it names read as 插入对象 reads a picture file, all decoded together, each one it cannot
// bring said by its cause.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"
#include "frame/changingfile.h"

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

// The most a data: address's bytes can be, from its length: base64 gives three bytes for four
// characters, percent-encoding only ever fewer bytes than characters.
qsizetype dataBytesAtMost(QByteArrayView address) {
  const qsizetype comma = address.indexOf(',');
  if (comma < 0) return 0;
  const qsizetype length = address.size() - comma - 1;
  return saysBase64(address.first(comma)) ? length / 4 * 3 + 3 : length;
}

// The bytes of a data: address, read straight from the page's bytes: a picture of a hundred megabytes
// is not copied once more on its way.  What is no base64 digit (a line break) is passed over.
std::expected<QByteArray, PasteFault> dataAddressBytes(QByteArrayView address) {
  const qsizetype comma = address.indexOf(',');
  if (comma < 0) return std::unexpected(PasteFault::Unreadable);
  const QByteArrayView payload = address.sliced(comma + 1);
  const bool base64 = saysBase64(address.first(comma));
  const auto bytesOf = [base64](QByteArrayView text) {
    QByteArray bytes = QByteArray::fromRawData(text.data(), text.size());
    if (bytes.contains('%')) bytes = QByteArray::fromPercentEncoding(bytes);
    return base64 ? QByteArray::fromBase64(bytes) : QByteArray(bytes.constData(), bytes.size());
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

bool equalsIgnoringCase(QByteArrayView text, qsizetype at, QByteArrayView word) {
  if (at < 0 || at + word.size() > text.size()) return false;
  for (qsizetype k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
  return true;
}

// How many <img> tags `html` holds: one linear scan.
qsizetype imageTags(QByteArrayView html) {
  qsizetype n = 0;
  for (qsizetype i = html.indexOf('<'); i >= 0; i = html.indexOf('<', i + 1))
    if (equalsIgnoringCase(html, i + 1, "img") && i + 4 < html.size() &&
        (html[i + 4] == '>' || html[i + 4] == '/' || std::isspace(static_cast<unsigned char>(html[i + 4]))))
      ++n;
  return n;
}

// A picture a page names, its <img> tag taken out of the page before it is parsed: what it names and
// the size the page gives it (none: -1).
struct MarkedImage {
  QString src;
  double width = -1, height = -1;
};

// The marks that stand for a page's pictures while it is parsed: a start, the picture's number in hex
// digits, an end, all from the private-use area.  The parser lays a run of pictures in one paragraph
// out again at each picture (ten thousand took minutes); a run of marks it takes as text.
constexpr char16_t kMarkStart = 0xF8F0, kMarkEnd = 0xF8F1, kMarkDigits = 0xF8E0;

bool isMark(QChar c) { return c.unicode() >= kMarkDigits && c.unicode() <= kMarkEnd; }

// An attribute's value with the page's character references read.
QString attributeValue(QStringView v) {
  if (!v.contains(u'&')) return v.toString();
  static const std::pair<const char16_t*, char16_t> named[] = {
      {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}, {u"nbsp;", 0xA0}};
  QString out;
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v[i] != u'&') {
      out += v[i];
      continue;
    }
    const QStringView rest = v.sliced(i + 1);
    bool done = false;
    for (const auto& [name, c] : named)
      if (rest.startsWith(QStringView(name))) {
        out += QChar(c);
        i += QStringView(name).size();
        done = true;
        break;
      }
    if (!done && rest.startsWith(u'#')) {
      const qsizetype semi = rest.indexOf(u';');
      bool ok = false;
      const bool hex = rest.size() > 1 && (rest[1] == u'x' || rest[1] == u'X');
      const uint code = semi > 0 ? rest.sliced(hex ? 2 : 1, semi - (hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10) : 0;
      if (ok && code > 0 && code <= 0x10FFFF) {
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        i += semi + 1;
        done = true;
      }
    }
    if (!done) out += u'&';
  }
  return out;
}

// A length in pixels as a page writes one ("120", "120px"); -1 for any other.
double pixelLength(QString v) {
  v = v.trimmed();
  if (v.endsWith(QStringLiteral("px"), Qt::CaseInsensitive)) v.chop(2);
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok && d > 0 ? d : -1;
}

// Takes every <img> tag out of `html`, a mark in its place, and returns what each named, in order.
std::vector<MarkedImage> markImages(QString& html) {
  // A page's own private-use characters of the marks' kind would be taken for marks.
  for (QChar& c : html)
    if (isMark(c)) c = QChar::ReplacementCharacter;
  std::vector<MarkedImage> images;
  QString out;
  qsizetype at = 0;
  for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', std::max(i + 1, at))) {
    if (i + 4 >= html.size() || QStringView(html).sliced(i + 1, 3).compare(u"img", Qt::CaseInsensitive) != 0 ||
        !(html[i + 4].isSpace() || html[i + 4] == u'/' || html[i + 4] == u'>'))
      continue;
    MarkedImage image;
    qsizetype k = i + 4;
    bool closed = false;
    while (k < html.size()) {
      while (k < html.size() && (html[k].isSpace() || html[k] == u'/')) ++k;
      if (k >= html.size()) break;
      if (html[k] == u'>') {
        closed = true;
        ++k;
        break;
      }
      const qsizetype nameStart = k;
      while (k < html.size() && !html[k].isSpace() && html[k] != u'=' && html[k] != u'>' && html[k] != u'/') ++k;
      const QString name = html.sliced(nameStart, k - nameStart).toLower();
      while (k < html.size() && html[k].isSpace()) ++k;
      QString value;
      if (k < html.size() && html[k] == u'=') {
        ++k;
        while (k < html.size() && html[k].isSpace()) ++k;
        if (k < html.size() && (html[k] == u'"' || html[k] == u'\'')) {
          const qsizetype end = html.indexOf(html[k], k + 1);
          if (end < 0) break;
          value = attributeValue(QStringView(html).sliced(k + 1, end - k - 1));
          k = end + 1;
        } else {
          const qsizetype valueStart = k;
          while (k < html.size() && !html[k].isSpace() && html[k] != u'>') ++k;
          value = attributeValue(QStringView(html).sliced(valueStart, k - valueStart));
        }
      }
      if (name == QStringLiteral("src")) image.src = value.trimmed();
      else if (name == QStringLiteral("width")) image.width = pixelLength(value);
      else if (name == QStringLiteral("height")) image.height = pixelLength(value);
      else if (name == QStringLiteral("style"))
        for (const QString& d : value.split(u';')) {
          const QString property = d.section(u':', 0, 0).trimmed().toLower();
          if (property == QStringLiteral("width")) image.width = pixelLength(d.section(u':', 1));
          else if (property == QStringLiteral("height")) image.height = pixelLength(d.section(u':', 1));
        }
    }
    // A tag that never closes is no picture: left as the parser takes it.
    if (!closed) break;
    out += QStringView(html).sliced(at, i - at);
    out += QChar(kMarkStart);
    for (const QChar digit : QString::number(images.size(), 16))
      out += QChar(static_cast<char16_t>(kMarkDigits + (digit.isDigit() ? digit.unicode() - u'0' : digit.unicode() - u'a' + 10)));
    out += QChar(kMarkEnd);
    images.push_back(std::move(image));
    at = k;
  }
  if (images.empty()) return images;
  out += QStringView(html).sliced(at);
  html = std::move(out);
  return images;
}

// Puts each picture of `images` where its mark stands in `doc`, in the format of the text around it,
// in one edit.
void placeMarkedImages(QTextDocument& doc, const std::vector<MarkedImage>& images) {
  struct Place {
    int from, to;
    std::size_t image;
  };
  std::vector<Place> places;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    for (qsizetype i = text.indexOf(QChar(kMarkStart)); i >= 0; i = text.indexOf(QChar(kMarkStart), i + 1)) {
      qsizetype k = i + 1;
      std::size_t n = 0;
      while (k < text.size() && text[k].unicode() >= kMarkDigits && text[k].unicode() < kMarkDigits + 16)
        n = n * 16 + (text[k++].unicode() - kMarkDigits);
      if (k >= text.size() || text[k] != QChar(kMarkEnd) || n >= images.size()) continue;
      places.push_back({b.position() + static_cast<int>(i), b.position() + static_cast<int>(k + 1), n});
    }
  }
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (auto p = places.rbegin(); p != places.rend(); ++p) {
    c.setPosition(p->from + 1);
    QTextImageFormat f;
    f.merge(c.charFormat());
    const MarkedImage& image = images[p->image];
    f.setName(image.src);
    if (image.width > 0) f.setWidth(image.width);
    if (image.height > 0) f.setHeight(image.height);
    c.setPosition(p->from);
    c.setPosition(p->to, QTextCursor::KeepAnchor);
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
  }
  c.endEditBlock();
}

}  // namespace

QByteArray pageAsUtf8(QByteArray page) {
  // UTF-16 shows in its mark, or in a zero byte beside each Latin letter.
  if (page.size() > 1) {
    // Read through at(): a page of hundreds of megabytes shared with the clipboard is not copied.
    const auto b0 = static_cast<unsigned char>(page.at(0)), b1 = static_cast<unsigned char>(page.at(1));
    const bool little = (b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0);
    const bool big = (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0);
    if (little || big) {
      QString text(page.size() / 2, Qt::Uninitialized);
      for (qsizetype k = 0; k < text.size(); ++k) {
        const auto lo = static_cast<unsigned char>(page.at(2 * k + (big ? 1 : 0)));
        const auto hi = static_cast<unsigned char>(page.at(2 * k + (big ? 0 : 1)));
        text[k] = QChar(static_cast<char16_t>(hi << 8 | lo));
      }
      page.clear();
      if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
      page = text.toUtf8();
    }
  }
  while (page.endsWith('\0')) page.chop(1);
  return page;
}

PastedPage withoutPageData(const QByteArray& page) {
  PastedPage out;
  out.source = page;
  const QByteArrayView view(page);
  QByteArray html;
  qsizetype at = 0;
  qsizetype dataTotal = 0;
  // Where the last tag seen opened and closed: an address stands only inside a tag, never in the text.
  qsizetype opened = -1, closed = -1;
  // Every "data:" has its colon, a byte no base64 holds: found by the colons alone.
  for (qsizetype colon = view.indexOf(':', at); colon >= 0; colon = view.indexOf(':', std::max(at, colon + 1))) {
    const qsizetype i = colon - 4;
    if (!equalsIgnoringCase(view, i, "data") || i < at) continue;
    const QByteArrayView passed = view.sliced(at, i - at);
    if (const qsizetype o = passed.lastIndexOf('<'); o >= 0) opened = at + o;
    if (const qsizetype c = passed.lastIndexOf('>'); c >= 0) closed = at + c;
    // Only an address that stands as an attribute's value or in url(…) is one.
    const char before = i > 0 ? page[i - 1] : '\0';
    if (opened <= closed || (before != '"' && before != '\'' && before != '=' && before != '(')) {
      html += view.sliced(at, colon + 1 - at);
      at = colon + 1;
      continue;
    }
    qsizetype end = -1;
    if (before == '"' || before == '\'')
      end = view.indexOf(before, i);
    else if (before == '(')
      end = view.indexOf(')', i);
    else
      for (end = i; end < view.size() && !std::isspace(static_cast<unsigned char>(page[end])) && page[end] != '>';) ++end;
    html += view.sliced(at, i - at);
    html += kPageData.toLatin1() + QByteArray::number(static_cast<qsizetype>(out.data.size()));
    if (end < 0) {
      // A quote that never closes: what follows is no picture's data.  The tag is closed here, so that
      // its picture is said damaged rather than lost with the tag.
      out.data.emplace_back(i, -1);
      html += QByteArray(1, before) + ">";
      at = view.size();
      break;
    }
    // Told from its length alone, before a byte of it is read: one past what a picture file may be,
    // or past what the page's pictures together may be, is never read.
    const qsizetype most = dataBytesAtMost(view.sliced(i, end - i));
    const bool tooLarge = most > kMaxPictureFileBytes || dataTotal + most > kMaxPictureFileBytes;
    if (!tooLarge) dataTotal += most;
    out.data.emplace_back(i, tooLarge ? 0 : end - i);
    at = end;
  }
  html += view.sliced(at);
  out.pictures = imageTags(html);
  // Past the bound on what a document keeps it is refused before it is parsed: not made into text.
  if (html.size() <= kMaxRtfBytes) out.html = QString::fromUtf8(html);
  else out.html = QString(html.size(), u' ');
  return out;
}

std::expected<QByteArray, PasteFault> pastedPictureBytes(const QString& name, const PastedPage& page) {
  if (name.startsWith(kPageData)) {
    bool ok = false;
    const qsizetype n = QStringView(name).mid(kPageData.size()).toLongLong(&ok);
    if (!ok || n < 0 || n >= static_cast<qsizetype>(page.data.size())) return std::unexpected(PasteFault::Unreadable);
    const auto [start, length] = page.data[static_cast<std::size_t>(n)];
    if (length == 0) return std::unexpected(PasteFault::TooLarge);
    if (length < 0) return std::unexpected(PasteFault::Unreadable);
    return dataAddressBytes(QByteArrayView(page.source).sliced(start, length));
  }
  const QUrl url(name);
  if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) {
    const QByteArray address = name.toUtf8();
    if (dataBytesAtMost(address) > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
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

DocumentCommands::PageRead DocumentCommands::readPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside,
                                                             QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  const QByteArray page = qtRichText ? QByteArray("<meta name=\"qrichtext\" content=\"1\" />") + offered
                                     : pageAsUtf8(std::move(offered));
  offered = QByteArray();
  // Bounded before it is parsed: its data: pictures are taken out by their length, its pictures
  // counted, and the rest may be no more than a document keeps.
  const PastedPage bounded = withoutPageData(page);
  if (bounded.html.size() > kMaxRtfBytes) {
    p.dlg.message(QStringLiteral("无法粘贴：粘贴的网页太大（图片以外的内容超过 %1 MB），文档没有改动。").arg(kMaxRtfBytes >> 20));
    return PageRead::Refused;
  }
  // A page that holds nothing but a picture offered beside it as a picture (a browser's copy of a
  // picture names it by its web address) brings the picture from its data.
  if (pictureBeside && bounded.pictures <= 1 &&
      pastedText(QTextDocumentFragment::fromHtml(bounded.html).toPlainText()).trimmed().isEmpty())
    return PageRead::ThePicture;
  if (const qsizetype held = pictureCount(box_.document()); bounded.pictures + held > kMaxPictures) {
    p.dlg.message(QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个%3，文档没有改动。")
                      .arg(bounded.pictures)
                      .arg(kMaxPictures)
                      .arg(held > 0 ? QStringLiteral("（文档中已有 %1 个）").arg(held) : QString()));
    return PageRead::Refused;
  }
  // Its pictures are taken out before it is parsed and put back where they stood after.
  QString html = bounded.html;
  const std::vector<MarkedImage> images = markImages(html);
  QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(html, &pasted));
  html.clear();
  placeMarkedImages(pasted, images);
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
  if (const QString text = unpastedPicturesText(unpasted); !text.isEmpty()) said << text;
  return PageRead::Read;
}

}  // namespace kv
