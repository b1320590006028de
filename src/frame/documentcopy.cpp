// The box's own copy, cut and drag: the selection on the clipboard, copied alone and only once it is
// kept or asked for, each of its forms (the program's own compact RTF, RTF, a page, plain text) made
// when something asks for it.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"

#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "document/unloadeddocument.h"

#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kv {

using namespace clipforms;

namespace {

// The pictures of a page made for other programs are named so while it is written, their data put in
// where their names stand once it is.
const QString kPageName = QStringLiteral("kvpagepicture:");

// The page (HTML, UTF-8) of `part` for other programs, each picture in a data: address of the bytes the
// save writes for it.  Written with short names in the pictures' places, their data put in after: the
// page is never held as text with the pictures' data in it.
QByteArray pageOf(const QTextDocument& part) {
  const std::unique_ptr<QTextDocument> page = copyOfDocument(part);
  const std::vector<QByteArray> pictures = namePicturesInOrder(*page, kPageName);
  const QByteArray html = page->toHtml().toUtf8();
  if (pictures.empty()) return html;
  const QByteArray name = kPageName.toUtf8();
  qsizetype size = html.size();
  for (const QByteArray& b : pictures) size += b.size() / 3 * 4 + 32;
  QByteArray out;
  out.reserve(size);
  qsizetype at = 0;
  for (qsizetype i = html.indexOf(name); i >= 0; i = html.indexOf(name, at)) {
    qsizetype end = i + name.size();
    qsizetype n = 0;
    while (end < html.size() && html[end] >= '0' && html[end] <= '9') n = n * 10 + (html[end++] - '0');
    out.append(QByteArrayView(html).sliced(at, i - at));
    at = end;
    if (n >= std::ssize(pictures) || pictures[static_cast<std::size_t>(n)].isEmpty()) continue;
    const QByteArray& bytes = pictures[static_cast<std::size_t>(n)];
    out += "data:image/";
    out += pictureFormat(bytes) == "jpeg" ? "jpeg" : "png";
    out += ";base64,";
    out += bytes.toBase64();
  }
  out.append(QByteArrayView(html).sliced(at));
  return out;
}

// A form larger than this is made again when asked again, not kept while the copy is on the clipboard:
// a copy holds its pictures once, not once more in each form.
constexpr qsizetype kKeptFormBytes = 1 << 20;

// The selection of a document as the clipboard holds it: its text and formats (a copy of the
// selection alone, its cost growing with the selection, not with the document), the pictures it shows
// with their bytes (shared with the document, not copied), and the document's own settings.  Made into
// a document of its own when something first asks for a form of it.
struct SelectionCopy {
  QTextDocumentFragment fragment;
  QFont font;
  QTextOption option;
  std::vector<std::pair<QByteArray, QVariant>> properties;
  struct Picture {
    QString name;
    QImage image;
    QByteArray bytes;
  };
  std::vector<Picture> pictures;
};

SelectionCopy copyOf(const QTextDocument& doc, const QTextCursor& selection) {
  SelectionCopy copy{selection.hasSelection() ? QTextDocumentFragment(selection) : QTextDocumentFragment(),
                     doc.defaultFont(), doc.defaultTextOption(), {}, {}};
  for (const QByteArray& name : doc.dynamicPropertyNames()) copy.properties.emplace_back(name, doc.property(name.constData()));
  if (!selection.hasSelection()) return copy;
  const int from = selection.selectionStart(), to = selection.selectionEnd();
  std::set<QString> names;
  for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid() || f.position() + f.length() <= from || f.position() >= to || !f.charFormat().isImageFormat()) continue;
      const QString name = f.charFormat().toImageFormat().name();
      if (names.insert(name).second)
        copy.pictures.push_back({name, heldPicture(doc, name), pictureBytes(doc, name)});
    }
  return copy;
}

// The box's selection on the clipboard, each form made of it when something asks for it, so that a
// selection costs nothing until something pastes it.  Until it is kept (a copy, a cut) it stands for
// the selection as the document holds it: the desktop's primary selection takes every change of a
// selection by the keys, and copies nothing until some program asks.  Once the document has changed
// under a selection not kept, the selection is gone, and nothing is offered.
class SelectionMime final : public QMimeData {
public:
  SelectionMime(const QTextDocument& doc, const QTextCursor& selection)
      : doc_(&doc), anchor_(selection.anchor()), position_(selection.position()), revision_(doc.revision()) {}
  // Copies the selection now: the document may change or close before it is pasted.
  void keep() const {
    if (copy_ || !doc_ || doc_->revision() != revision_) return;
    QTextCursor selection(const_cast<QTextDocument*>(doc_.data()));
    selection.setPosition(anchor_);
    selection.setPosition(position_, QTextCursor::KeepAnchor);
    copy_ = copyOf(*doc_, selection);
  }
  QStringList formats() const override {
    if (!copy_ && (!doc_ || doc_->revision() != revision_)) return {};
    return {kOwnRtfFormat, kRtf, kHtml, kPlain};
  }
  bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    keep();
    if (!copy_) return {};
    QByteArray* kept = format == kOwnRtfFormat ? &own_ : format == kRtf ? &rtf_ : format == kHtml ? &html_ : nullptr;
    if (kept && !kept->isNull()) return *kept;
    QByteArray form;
    if (format == kOwnRtfFormat)
      form = writeRtf(part(), nullptr, RtfPictureData::Binary);
    else if (format == kRtf)
      form = writeRtf(part());
    else if (format == kHtml)
      form = pageOf(part());
    else if (format == kPlain)
      return pastedText(copy_->fragment.toPlainText());
    else
      return {};
    if (kept && form.size() <= kKeptFormBytes) *kept = form;
    return form;
  }

private:
  const QTextDocument& part() const {
    if (part_) return *part_;
    part_ = newDocument();
    part_->setUndoRedoEnabled(false);
    part_->setDefaultFont(copy_->font);
    part_->setDefaultTextOption(copy_->option);
    for (const auto& [name, value] : copy_->properties) part_->setProperty(name.constData(), value);
    if (!copy_->fragment.isEmpty()) QTextCursor(part_.get()).insertFragment(copy_->fragment);
    for (const SelectionCopy::Picture& p : copy_->pictures) addPicture(*part_, p.name, p.image, p.bytes);
    return *part_;
  }
  QPointer<const QTextDocument> doc_;
  int anchor_, position_, revision_;
  mutable std::optional<SelectionCopy> copy_;
  mutable std::unique_ptr<QTextDocument> part_;
  mutable QByteArray own_, rtf_, html_;
};

}  // namespace

std::unique_ptr<QMimeData> DocumentCommands::selectionMimeData() const {
  return std::make_unique<SelectionMime>(box_.document(), box_.textCursor());
}

void keepCopy(const QMimeData* copy) {
  if (const auto* mine = dynamic_cast<const SelectionMime*>(copy)) mine->keep();
}

}  // namespace kv
