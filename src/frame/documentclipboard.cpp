// The box's own paste and drop (Ctrl+V, the context menu, a drop): what is offered, by this program or
// another, is read form by form as the platform hands it over (a form that does not come is said), RTF
// as 打开文件 reads a file, a picture as 插入对象 reads one, a page as pastedpage.cpp reads it, and
// joins the document in one edit.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"

#include "document/cellcolumns.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"

#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

using namespace clipforms;

namespace {

// The forms a paste reads rich text from, in order: this program's own copy first (its compact form,
// then its RTF), then another program's RTF.
const QStringList kRtfFormats{kOwnRtfFormat, kRtf, QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

// A document that loads nothing of its own accord: what is pasted is read before anything lays it out.
std::unique_ptr<QTextDocument> pasteDocument(const QTextDocument& like) {
  auto doc = std::make_unique<QTextDocument>();
  // Nothing done to it before it is pasted is for the teacher to undo.
  doc->setUndoRedoEnabled(false);
  doc->setDefaultFont(like.defaultFont());
  doc->setResourceProvider([](const QUrl&) { return QVariant(QImage()); });
  return doc;
}

}  // namespace

PictureProgress clipforms::pasteProgress(DocumentPorts& p, const QString& words) {
  return [&p, words](int done, int total) {
    if (p.progress) p.progress->progress(QStringLiteral("粘贴"), words.arg(done).arg(total), done, total);
  };
}

bool MimeOffer::has(const QString& format) const {
  return format == kPlain ? source_.hasText() : source_.hasFormat(format);
}

std::expected<OfferedBytes, OfferFault> MimeOffer::read(const QString& format, qint64 most, const OfferProgress&) {
  QByteArray bytes = format == kPlain ? source_.text().toUtf8() : source_.data(format);
  // An empty text is nothing to paste; any other form named and empty was refused on the way.
  if (bytes.isEmpty() && format != kPlain) return std::unexpected(OfferFault::Refused);
  if (bytes.size() > most) return std::unexpected(OfferFault::TooLarge);
  return OfferedBytes{std::move(bytes), nullptr};
}

QString offerFaultText(OfferFault fault, qint64 most, bool picture) {
  QString why;
  switch (fault) {
    case OfferFault::Refused:
      why = QStringLiteral("复制这些内容的程序没有把内容完整地交出来（它可能已经关闭，或者内容太大）。");
      break;
    case OfferFault::Stalled:
      why = QStringLiteral("复制这些内容的程序在 %1 秒内没有交出内容。").arg(kOfferSilenceMs / 1000);
      break;
    case OfferFault::TooLarge:
      why = QStringLiteral("粘贴的内容太大（超过 %1 MB）。").arg(most >> 20);
      break;
  }
  return QStringLiteral("无法粘贴：") + why + QStringLiteral("文档没有改动。\n") +
         (picture ? QStringLiteral("可以在那个程序中把图片保存为文件，再用“插入对象”插入。")
                  : QStringLiteral("可以在那个程序中把内容保存为文件，再用“打开文件”打开。"));
}

QString pastedText(QString text) { return text.remove(QChar::ObjectReplacementCharacter); }

namespace {
// The pictures forms are offered in, as their MIME types, in the order a paste takes them.
const QStringList kPictureFormats{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
                                  QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"), QStringLiteral("image/webp")};

// The most a pasted page may be: its data: pictures as a picture file may be, the rest as a document's
// text, each in UTF-16 at worst.
constexpr qint64 kMaxPastedPageBytes = 2 * (kMaxPictureFileBytes / 3 * 4 + kMaxRtfBytes);
}  // namespace

bool DocumentCommands::readPastedRtf(const QByteArray& rtf, QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  if (rtf.size() > kMaxRtfFileBytes) {
    p.dlg.message(QStringLiteral("无法粘贴：") + rtfPasteFaultText(RtfFault::TooLarge));
    return false;
  }
  const auto read = judgeRtf(rtf, pasted, true, RtfPictures::Show, {}, {},
                             pasteProgress(p, QStringLiteral("正在显示粘贴内容中的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  if (!read) {
    p.dlg.message(QStringLiteral("无法粘贴：") + rtfPasteFaultText(read.error()));
    return false;
  }
  RtfLosses losses = *read;
  // Its pictures join those the document holds: what passes what they may take together stays out.
  // Beside none it was judged as a file is, by the same account.
  if (const PictureAccount held = pictureAccount(box_.document()); held.pictures > 0)
    losses.picturesLeftOut += keepPicturesWithin(pasted, held);
  if (const QString text = rtfLossMessage(losses, true); !text.isEmpty()) said << text;
  return true;
}

bool DocumentCommands::readPastedPicture(const QByteArray& bytes, QTextDocument& pasted, DocumentPorts& p) {
  const auto read = readPictureFiles({bytes}, pictureAccount(box_.document()),
                                     pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  if (!read.front()) {
    // Said of what she pasted, not of a file.
    p.dlg.message(QStringLiteral("无法粘贴图片：") +
                  pictureFaultText(read.front().error()).replace(QStringLiteral("这个文件"), QStringLiteral("粘贴的内容")) +
                  QStringLiteral("文档没有改动。"));
    return false;
  }
  const PictureFile& picture = *read.front();
  const QString name = QStringLiteral("kvpicture:pasted");
  addPicture(pasted, name, picture.image, picture.encoded);
  QTextImageFormat f;
  f.setName(name);
  f.setWidth(picture.image.width());
  f.setHeight(picture.image.height());
  QTextCursor(&pasted).insertImage(f);
  return true;
}

bool pasteTakesAny(const QStringList& formats) {
  return std::any_of(formats.begin(), formats.end(), [](const QString& f) {
    return kRtfFormats.contains(f) || kPictureFormats.contains(f) || f == kHtml || f == kQtRichText || f == kPlain;
  });
}

bool DocumentCommands::insertMimeData(const QMimeData& source, bool richText, DocumentPorts& p) {
  MimeOffer offer(source);
  return insertOffer(offer, richText, p);
}

bool DocumentCommands::insertOffer(OfferPort& offer, bool richText, DocumentPorts& p) {
  QTextDocument& doc = box_.document();
  auto pasted = pasteDocument(doc);
  QStringList said;
  // What holds the offered forms' bytes while they are read (a large one stands in a mapped file).
  std::vector<std::shared_ptr<void>> kept;
  // Each form is read as it is offered; one that does not come is said, the document unchanged.
  const auto reading = [&p](qint64 got, qint64 announced) {
    if (p.progress && got > (1 << 20))
      p.progress->progress(QStringLiteral("粘贴"),
                           QStringLiteral("正在接收粘贴的内容（%1 MB）……").arg(got >> 20),
                           static_cast<int>(got >> 20), static_cast<int>(std::max(got, announced) >> 20) + 1);
  };
  const auto read = [&](const QString& format, qint64 most, bool picture) -> std::optional<QByteArray> {
    auto bytes = offer.read(format, most, reading);
    if (p.progress) p.progress->finished();
    if (!bytes) {
      p.dlg.message(offerFaultText(bytes.error(), most, picture));
      return std::nullopt;
    }
    kept.push_back(std::move(bytes->keep));
    return std::move(bytes->bytes);
  };
  const auto firstOf = [&offer](const QStringList& formats) {
    const auto f = std::find_if(formats.begin(), formats.end(), [&offer](const QString& x) { return offer.has(x); });
    return f == formats.end() ? QString() : *f;
  };
  // This program's own copy first (RTF, its pictures whole), then another program's RTF, a page, a
  // picture offered as a picture, and text.
  const QString rtfFormat = richText ? firstOf(kRtfFormats) : QString();
  const QString imageFormat = richText ? firstOf(kPictureFormats) : QString();
  QByteArray rtf;
  if (!rtfFormat.isEmpty()) {
    const auto bytes = read(rtfFormat, kMaxRtfFileBytes, false);
    if (!bytes) return false;
    rtf = *bytes;
  }
  QTextDocumentFragment fragment;
  std::optional<QByteArray> page;
  if (!looksLikeRtf(rtf) && richText && (offer.has(kQtRichText) || offer.has(kHtml))) {
    const bool qt = offer.has(kQtRichText);
    page = read(qt ? kQtRichText : kHtml, kMaxPastedPageBytes, false);
    if (!page) return false;
    *page = qt ? QByteArray("<meta name=\"qrichtext\" content=\"1\" />") + *page : pageAsUtf8(std::move(*page));
    // A page that holds nothing but a picture offered beside it as a picture (a browser's copy of a
    // picture names it by its web address) brings the picture from its data.
    if (!imageFormat.isEmpty()) {
      const PastedPage bounded = withoutPageData(*page);
      if (bounded.html.size() <= kMaxRtfBytes && bounded.pictures <= 1 &&
          pastedText(QTextDocumentFragment::fromHtml(bounded.html).toPlainText()).trimmed().isEmpty())
        page.reset();
    }
  }
  if (looksLikeRtf(rtf)) {
    if (!readPastedRtf(rtf, *pasted, said, p)) return false;
  } else if (page) {
    if (!readPastedPage(*page, *pasted, said, p)) return false;
  } else if (!imageFormat.isEmpty()) {
    const auto bytes = read(imageFormat, kMaxPictureFileBytes, true);
    if (!bytes || !readPastedPicture(*bytes, *pasted, p)) return false;
  } else if (offer.has(kPlain)) {
    const auto bytes = read(kPlain, kMaxRtfBytes, false);
    if (!bytes) return false;
    const QString text = pastedText(QString::fromUtf8(*bytes));
    if (text.isEmpty()) return false;
    fragment = QTextDocumentFragment::fromPlainText(text);
  } else {
    return false;
  }
  rtf.clear();
  page.reset();
  kept.clear();
  // Pasted into an empty document, what was pasted becomes the document, as an opened file does: no
  // copy of it is made, no edit laid out.
  if (fragment.isEmpty() && !pasted->isEmpty() && doc.isEmpty()) {
    if (const auto fault = documentFault(*pasted)) {
      p.dlg.message(QStringLiteral("无法粘贴：") + rtfEditFaultText(*fault));
      return false;
    }
    rowsLikeTheirOriginals(*pasted, 0, pasted->characterCount() - 1);
    pasted->setUndoRedoEnabled(true);
    box_.replaceDocument(std::move(pasted));
    box_.document().setModified(true);
    generatedRevision_ = -1;
    QTextCursor end(&box_.document());
    end.movePosition(QTextCursor::End);
    box_.setTextCursor(end);
    if (!said.isEmpty()) p.dlg.message(said.join(u'\n'));
    return true;
  }
  if (fragment.isEmpty() && !pasted->isEmpty()) {
    // Its pictures take names of their own among the document's before it joins it.
    adoptPictures(*pasted, doc);
    fragment = QTextDocumentFragment(pasted.get());
  }
  const int from = box_.textCursor().selectionStart();
  // One edit of the document, undone at once: the paste and the rows its paragraphs stand in.
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  const bool applied =
      editWithinBounds(QStringLiteral("无法粘贴："), [&fragment](QTextCursor& c) { c.insertFragment(fragment); }, p);
  if (applied) rowsLikeTheirOriginals(doc, from, box_.textCursor().position());
  edit.endEditBlock();
  if (!applied) return false;
  if (!said.isEmpty()) p.dlg.message(said.join(u'\n'));
  return true;
}

}  // namespace kv
