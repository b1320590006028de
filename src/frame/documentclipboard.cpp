// The box's own copy and paste (Ctrl+C, Ctrl+X, Ctrl+V, the context menu, a drag and a drop): a copy
// carries its pictures whole, and what is pasted, from this program or another, is read as 打开文件
// reads a file or as 插入对象 reads a picture, bounded before it is parsed, its pictures decoded
// together by the picture workers, and every picture it cannot bring is said.
#include "frame/documentcommands.h"

#include "document/cellcolumns.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "platform/storagefault.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The RTF of this program's own copies, which its paste reads first; other programs offer theirs
// under the other names.
const QString kRtf = QStringLiteral("text/rtf");
const QStringList kRtfFormats{kRtf, QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};
const QString kHtml = QStringLiteral("text/html");
const QString kPlain = QStringLiteral("text/plain");
const QString kQtRichText = QStringLiteral("application/x-qrichtext");
const QString kPageData = QStringLiteral("kvpagedata:");

// The box's selection on the clipboard: a document of its own (a copy, its pictures with it), each
// form made of it when first asked for, so that a copy costs nothing until something pastes it.
class SelectionMime final : public QMimeData {
public:
  explicit SelectionMime(std::unique_ptr<QTextDocument> part) : part_(std::move(part)) {}
  QStringList formats() const override { return {kRtf, kHtml, kPlain}; }
  bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    if (format == kRtf) {
      if (rtf_.isNull()) rtf_ = writeRtf(*part_);
      return rtf_;
    }
    if (format == kHtml) {
      if (html_.isNull()) {
        const std::unique_ptr<QTextDocument> page(part_->clone());
        namePicturesByTheirData(*page);
        html_ = page->toHtml();
      }
      return html_;
    }
    if (format == kPlain) return part_->toPlainText().remove(QChar::ObjectReplacementCharacter);
    return {};
  }

private:
  std::unique_ptr<QTextDocument> part_;
  mutable QByteArray rtf_;
  mutable QString html_;
};

// A document that loads nothing of its own accord: what is pasted is read before anything lays it out.
std::unique_ptr<QTextDocument> pasteDocument(const QTextDocument& like) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(like.defaultFont());
  doc->setResourceProvider([](const QUrl&) { return QVariant(QImage()); });
  return doc;
}

// The most a data: address's bytes can be, from its length: base64 gives three bytes for four
// characters, percent-encoding only ever fewer bytes than characters.
qsizetype dataBytesAtMost(QStringView address) {
  const qsizetype comma = address.indexOf(u',');
  if (comma < 0) return 0;
  const qsizetype length = address.size() - comma - 1;
  return address.left(comma).endsWith(u";base64", Qt::CaseInsensitive) ? length / 4 * 3 + 3 : length;
}

// The bytes of base64 text, read straight from the page's characters: a picture of a hundred
// megabytes is not copied once more on its way.  What is no base64 digit (a line break) is passed
// over; the padding ends it.
QByteArray base64Bytes(QStringView text) {
  static const auto digits = [] {
    std::array<signed char, 128> d{};
    d.fill(-1);
    for (int i = 0; i < 64; ++i)
      d[static_cast<std::size_t>("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i])] =
          static_cast<signed char>(i);
    return d;
  }();
  QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  char* to = out.data();
  unsigned bits = 0;
  int held = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'=') break;
    if (u >= 128 || digits[u] < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(digits[u]);
    held += 6;
    if (held >= 8) {
      held -= 8;
      *to++ = static_cast<char>((bits >> held) & 0xFF);
    }
  }
  out.truncate(to - out.constData());
  return out;
}

std::expected<QByteArray, PasteFault> dataAddressBytes(QStringView address) {
  const qsizetype comma = address.indexOf(u',');
  if (comma < 0) return std::unexpected(PasteFault::Unreadable);
  const QStringView payload = address.mid(comma + 1);
  const bool base64 = address.left(comma).endsWith(u";base64", Qt::CaseInsensitive);
  const auto bytesOf = [base64](QStringView text) {
    if (base64 && !text.contains(u'%')) return base64Bytes(text);
    QByteArray bytes = text.toLatin1();
    if (bytes.contains('%')) bytes = QByteArray::fromPercentEncoding(bytes);
    return base64 ? QByteArray::fromBase64(bytes) : bytes;
  };
  // What it is shows in its first bytes: data that starts as no picture does is not read further.
  if (payload.size() > 256 && pictureFormat(bytesOf(payload.left(256))).isEmpty())
    return std::unexpected(PasteFault::Unreadable);
  QByteArray bytes = bytesOf(payload);
  if (bytes.isEmpty()) return std::unexpected(PasteFault::Unreadable);
  return bytes;
}

std::expected<QByteArray, PasteFault> localPictureBytes(const QString& path) {
  QFile f;
  if (openRegularFile(f, path) != 0) return std::unexpected(PasteFault::Unopened);
  if (f.size() > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
  QByteArray bytes = f.readAll();
  if (bytes.size() > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
  if (bytes.isEmpty()) return std::unexpected(PasteFault::Unreadable);
  return bytes;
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
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
      const QString name = frag.charFormat().toImageFormat().name();
      const int places = static_cast<int>(frag.text().count(QChar::ObjectReplacementCharacter));
      const auto known = std::find_if(out.begin(), out.end(), [&name](const auto& n) { return n.first == name; });
      if (known != out.end())
        known->second += places;
      else
        out.emplace_back(name, places);
    }
  return out;
}

}  // namespace

PastedPage withoutPageData(const QString& page) {
  PastedPage out;
  out.source = page;
  qsizetype at = 0;
  qsizetype dataTotal = 0;
  // Where the last tag seen opened and closed: an address stands only inside a tag, never in the text.
  qsizetype opened = -1, closed = -1;
  static const QString kData = QStringLiteral("data:");
  for (qsizetype i = page.indexOf(kData, 0, Qt::CaseInsensitive); i >= 0;
       i = page.indexOf(kData, at, Qt::CaseInsensitive)) {
    const QStringView passed = QStringView(page).mid(at, i - at);
    if (const qsizetype o = passed.lastIndexOf(u'<'); o >= 0) opened = at + o;
    if (const qsizetype c = passed.lastIndexOf(u'>'); c >= 0) closed = at + c;
    // Only an address that stands as an attribute's value or in url(…) is one.
    const QChar before = i > 0 ? page[i - 1] : QChar();
    if (opened <= closed || (before != u'"' && before != u'\'' && before != u'=' && before != u'(')) {
      out.html += QStringView(page).mid(at, i + kData.size() - at);
      at = i + kData.size();
      continue;
    }
    qsizetype end = -1;
    if (before == u'"' || before == u'\'')
      end = page.indexOf(before, i);
    else if (before == u'(')
      end = page.indexOf(u')', i);
    else
      for (end = i; end < page.size() && !page[end].isSpace() && page[end] != u'>';) ++end;
    if (end < 0) end = page.size();
    out.html += QStringView(page).mid(at, i - at);
    out.html += kPageData + QString::number(out.data.size());
    // Told from its length alone, before a byte of it is read: one past what a picture file may be,
    // or past what the page's pictures together may be, is never read.
    const qsizetype most = dataBytesAtMost(QStringView(page).mid(i, end - i));
    const bool tooLarge = most > kMaxPictureFileBytes || dataTotal + most > kMaxPictureFileBytes;
    if (!tooLarge) dataTotal += most;
    out.data.emplace_back(i, tooLarge ? 0 : end - i);
    at = end;
  }
  out.html += QStringView(page).mid(at);
  return out;
}

std::expected<QByteArray, PasteFault> pastedPictureBytes(const QString& name, const PastedPage& page) {
  if (name.startsWith(kPageData)) {
    bool ok = false;
    const qsizetype n = QStringView(name).mid(kPageData.size()).toLongLong(&ok);
    if (!ok || n < 0 || n >= static_cast<qsizetype>(page.data.size())) return std::unexpected(PasteFault::Unreadable);
    const auto [start, length] = page.data[static_cast<std::size_t>(n)];
    if (length == 0) return std::unexpected(PasteFault::TooLarge);
    return dataAddressBytes(QStringView(page.source).mid(start, length));
  }
  const QUrl url(name);
  if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) {
    if (dataBytesAtMost(name) > kMaxPictureFileBytes) return std::unexpected(PasteFault::TooLarge);
    return dataAddressBytes(name);
  }
  if (url.isLocalFile()) return localPictureBytes(url.toLocalFile());
  // A web page's own pictures: this program fetches nothing from the network.
  if (!url.host().isEmpty()) return std::unexpected(PasteFault::Online);
  // A plain path is a file's where it says where the file is; one relative to a page whose place is not
  // known names no file.
  if (url.scheme().isEmpty() && QDir::isAbsolutePath(name)) return localPictureBytes(name);
  return std::unexpected(PasteFault::Unopened);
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
    }
  }
  if (unpasted.cut > 0) lines << QStringLiteral("%1 个图片的数据不完整，只显示了能读出的部分。").arg(unpasted.cut);
  if (!unpasted.counts.empty()) lines << QStringLiteral("其余内容已经粘贴。");
  return lines.join(u'\n');
}

std::unique_ptr<QMimeData> DocumentCommands::selectionMimeData() const {
  const QTextCursor c = box_.textCursor();
  if (!c.hasSelection()) return std::make_unique<SelectionMime>(pasteDocument(box_.document()));
  // A document of its own, its pictures with it: the window may change or close before it is pasted.
  return std::make_unique<SelectionMime>(selectionDocument(box_.document(), c));
}

bool DocumentCommands::readPastedRtf(const QByteArray& rtf, QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  if (rtf.size() > kMaxRtfFileBytes) {
    p.dlg.message(QStringLiteral("无法粘贴：") + rtfPasteFaultText(RtfFault::TooLarge));
    return false;
  }
  const auto read = judgeRtf(rtf, pasted, true, RtfPictures::Show, {}, {}, [&p](int done, int total) {
    if (p.progress)
      p.progress->progress(QStringLiteral("粘贴"), QStringLiteral("正在显示粘贴内容中的图片（%1 / %2）……").arg(done).arg(total),
                           done, total);
  });
  if (p.progress) p.progress->finished();
  if (!read) {
    p.dlg.message(QStringLiteral("无法粘贴：") + rtfPasteFaultText(read.error()));
    return false;
  }
  RtfLosses losses = *read;
  // Its pictures join those the document holds: what passes what they may take together stays out.
  losses.picturesLeftOut += keepPicturesWithin(pasted, pictureAccount(box_.document()));
  if (const QString text = rtfLossMessage(losses, true); !text.isEmpty()) said << text;
  return true;
}

bool DocumentCommands::readPastedPage(const QString& page, QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  // Bounded before it is parsed: its data: pictures are taken out by their length, and the rest may
  // be no more than a document keeps.
  const PastedPage bounded = withoutPageData(page);
  if (bounded.html.size() > kMaxRtfBytes) {
    p.dlg.message(QStringLiteral("无法粘贴：粘贴的网页太大（图片以外的内容超过 %1 MB），文档没有改动。").arg(kMaxRtfBytes >> 20));
    return false;
  }
  QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(bounded.html, &pasted));
  // Every picture it names is read as 插入对象 reads a picture file, all decoded together.
  UnpastedPictures unpasted;
  std::vector<QString> names;
  std::vector<int> places;
  std::vector<QByteArray> files;
  // The page's pictures are held together while they decode: no more of them than one picture file
  // may be, whatever the page names.
  qsizetype held = 0;
  for (const auto& [name, count] : pictureNames(pasted)) {
    auto bytes = pastedPictureBytes(name, bounded);
    if (bytes && held + bytes->size() > kMaxPictureFileBytes) bytes = std::unexpected(PasteFault::TooLarge);
    if (bytes) held += bytes->size();
    if (!bytes) {
      unpasted.why[name] = bytes.error();
      unpasted.counts[bytes.error()] += count;
      continue;
    }
    names.push_back(name);
    places.push_back(count);
    files.push_back(std::move(*bytes));
  }
  const auto read = readPictureFiles(files, pictureAccount(box_.document()), [&p](int done, int total) {
    if (p.progress)
      p.progress->progress(QStringLiteral("粘贴"), QStringLiteral("正在读取粘贴的图片（%1 / %2）……").arg(done).arg(total), done,
                           total);
  });
  if (p.progress) p.progress->finished();
  files.clear();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (!read[i]) {
      const PasteFault why = pasteFaultOf(read[i].error());
      unpasted.why[names[i]] = why;
      unpasted.counts[why] += places[i];
      continue;
    }
    addPicture(pasted, names[i], read[i]->image, read[i]->encoded);
    if (read[i]->cut) unpasted.cut += places[i];
  }
  if (!unpasted.why.empty())
    removePictures(pasted, [&unpasted](const QString& name) { return unpasted.why.contains(name); });
  if (const QString text = unpastedPicturesText(unpasted); !text.isEmpty()) said << text;
  return true;
}

bool DocumentCommands::insertMimeData(const QMimeData& source, bool richText, DocumentPorts& p) {
  QTextDocument& doc = box_.document();
  const auto pasted = pasteDocument(doc);
  QStringList said;
  // This program's own copy first (RTF, its pictures whole), then another program's page, then text.
  const auto rtfFormat = std::find_if(kRtfFormats.begin(), kRtfFormats.end(),
                                      [&source](const QString& f) { return source.hasFormat(f); });
  QByteArray rtf;
  if (richText && rtfFormat != kRtfFormats.end()) rtf = source.data(*rtfFormat);
  QTextDocumentFragment fragment;
  if (looksLikeRtf(rtf)) {
    if (!readPastedRtf(rtf, *pasted, said, p)) return false;
  } else if (richText && source.hasFormat(kQtRichText)) {
    if (!readPastedPage(QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") + QString::fromUtf8(source.data(kQtRichText)),
                        *pasted, said, p))
      return false;
  } else if (richText && source.hasHtml()) {
    if (!readPastedPage(source.html(), *pasted, said, p)) return false;
  } else if (const QString text = source.text(); !text.isNull()) {
    fragment = QTextDocumentFragment::fromPlainText(text);
  } else {
    return false;
  }
  if (fragment.isEmpty() && !pasted->isEmpty()) {
    // Its pictures take names of their own among the document's before it joins it.
    adoptPictures(*pasted, doc);
    fragment = QTextDocumentFragment(pasted.get());
  }
  const int from = box_.textCursor().selectionStart();
  if (!editWithinBounds(QStringLiteral("无法粘贴："), [&fragment](QTextCursor& c) { c.insertFragment(fragment); }, p))
    return false;
  rowsLikeTheirOriginals(doc, from, box_.textCursor().position());
  if (!said.isEmpty()) p.dlg.message(said.join(u'\n'));
  return true;
}

}  // namespace kv
