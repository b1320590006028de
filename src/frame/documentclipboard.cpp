// The paste, whichever way she asks for it (Ctrl+V, 编辑 > 粘贴, the box's context menu, the middle
// button, a drop): what is offered, by this program or another, is read form by form as the platform
// hands it over (a form that does not come is said), RTF as 打开文件 reads a file, a picture as 插入对象
// reads one, a page as pagepaste.cpp reads it (the text beside a page too complex to keep in its
// place), and joins the document in one edit, one step for Ctrl+Z.
#include "frame/clipboardforms.h"
#include "frame/documentcommands.h"
#include "document/unloadeddocument.h"

#include "document/cellcolumns.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"

#include <QAbstractUndoItem>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <array>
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

// A document for what is pasted, read before anything lays it out (like every document, it loads
// nothing of its own accord).
std::unique_ptr<QTextDocument> pasteDocument(const QTextDocument& like) {
  auto doc = newDocument();
  // Nothing done to it before it is pasted is for the teacher to undo.
  doc->setUndoRedoEnabled(false);
  doc->setDefaultFont(like.defaultFont());
  return doc;
}

// Whether `pasted` was judged whole already, as 打开文件 judges a file.
bool judgedWhole(const QTextDocument& pasted) {
  const PasteJoin* join = pasteJoinOf(pasted);
  return join && join->judgedWhole;
}

// An empty document with no history: what is pasted into it takes its place whole.
bool takesDocumentsPlace(const QTextDocument& doc) {
  return doc.isEmpty() && doc.availableUndoSteps() == 0 && doc.availableRedoSteps() == 0;
}

// A whole paste into an empty document with no history, for Ctrl+Z and Ctrl+Y: what it took away is the
// document's page, its option and its empty paragraph's formats; what Ctrl+Z takes back is kept for
// Ctrl+Y.
class WholePaste final : public QAbstractUndoItem {
public:
  explicit WholePaste(QTextDocument& doc) : doc_(doc) {}
  // What stood before the paste, in the document it takes the place of.
  void before(const QTextDocument& doc) {
    option_[0] = doc.defaultTextOption();
    frame_[0] = doc.rootFrame()->frameFormat();
    block_ = doc.begin().blockFormat();
    chars_ = doc.begin().charFormat();
  }
  // What the paste made stand.
  void after() {
    option_[1] = doc_.defaultTextOption();
    frame_[1] = doc_.rootFrame()->frameFormat();
  }
  void undo() override {
    QTextCursor all(&doc_);
    all.select(QTextCursor::Document);
    kept_ = QTextDocumentFragment(all);
    all.removeSelectedText();
    all.setBlockFormat(block_);
    all.setBlockCharFormat(chars_);
    all.setCharFormat(chars_);
    show(0);
  }
  void redo() override {
    show(1);
    QTextCursor(&doc_).insertFragment(kept_);
    kept_ = QTextDocumentFragment();
  }

private:
  void show(int k) {
    doc_.rootFrame()->setFrameFormat(frame_[k]);
    doc_.setDefaultTextOption(option_[k]);
  }
  QTextDocument& doc_;
  std::array<QTextOption, 2> option_;
  std::array<QTextFrameFormat, 2> frame_;
  QTextBlockFormat block_;
  QTextCharFormat chars_;
  QTextDocumentFragment kept_;
};

}  // namespace

PictureProgress clipforms::pasteProgress(DocumentPorts& p, const QString& words) {
  return [&p, words](int done, int total) {
    if (p.progress) p.progress->progress(QStringLiteral("粘贴"), words.arg(done).arg(total), done, total);
  };
}

bool MimeOffer::has(const QString& format) const {
  return format == kPlain ? source_.hasText() : source_.hasFormat(format);
}

std::expected<OfferedBytes, OfferFailure> MimeOffer::read(const QString& format, qint64 most, const OfferProgress&) {
  QByteArray bytes = format == kPlain ? source_.text().toUtf8() : source_.data(format);
  // A form named and handed over with nothing in it.
  if (bytes.isEmpty()) return std::unexpected(OfferFault::Empty);
  if (bytes.size() > most) return std::unexpected(OfferFault::TooLarge);
  return OfferedBytes{std::move(bytes), nullptr};
}

QStringList TextOffer::formats() const { return text_.isEmpty() ? QStringList() : QStringList{kPlain}; }

bool TextOffer::has(const QString& format) const { return format == kPlain && !text_.isEmpty(); }

std::expected<OfferedBytes, OfferFailure> TextOffer::read(const QString& format, qint64 most, const OfferProgress&) {
  if (!has(format)) return std::unexpected(OfferFault::Refused);
  QByteArray bytes = text_.toUtf8();
  if (bytes.size() > most) return std::unexpected(OfferFault::TooLarge);
  return OfferedBytes{std::move(bytes), nullptr};
}

namespace {

// Why an offered form did not come, as a sentence; empty for the faults said in words of their own.
QString offerFaultWhy(OfferFault fault, qint64 most) {
  switch (fault) {
    case OfferFault::Refused: return QStringLiteral("复制这些内容的程序没有把内容完整地交出来（它可能已经关闭，或者内容太大）。");
    case OfferFault::Stalled: return QStringLiteral("复制这些内容的程序在 %1 秒内没有交出内容。").arg(kOfferSilenceMs / 1000);
    case OfferFault::TooLarge: return QStringLiteral("粘贴的内容太大（超过 %1 MB）。").arg(most >> 20);
    case OfferFault::Empty: return QStringLiteral("复制这些内容的程序交出的内容是空的。");
    case OfferFault::Cancelled:
    case OfferFault::TempFolder: break;
  }
  return {};
}

}  // namespace

QString offerFaultText(const OfferFailure& failure, qint64 most, bool picture) {
  const QString saveElsewhere = picture ? QStringLiteral("可以在那个程序中把图片保存为文件，再用“插入对象”插入。")
                                        : QStringLiteral("可以在那个程序中把内容保存为文件，再用“打开文件”打开。");
  if (failure.fault == OfferFault::Cancelled) return QStringLiteral("粘贴已停止，文档没有改动。");
  if (failure.fault == OfferFault::TempFolder) {
    // The offer waits in the folder of temporary files while it comes: that folder, not the offer, is
    // what failed, and she can make room in it.
    const QString reason = storageFaultReason(failure.temp);
    return QStringLiteral("无法粘贴：粘贴的内容要先放进临时文件夹 %1，但放不进去：").arg(QDir::toNativeSeparators(offerTempFolder())) +
           (reason.isEmpty() ? QStringLiteral("无法在这个文件夹中写入。") : reason) +
           QStringLiteral("文档没有改动。\n可以在这个文件夹所在的磁盘上腾出空间后再粘贴，或者") + saveElsewhere;
  }
  const QString why = offerFaultWhy(failure.fault, most);
  return QStringLiteral("无法粘贴：") + why + QStringLiteral("文档没有改动。\n") + saveElsewhere;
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
    p.dlg.notice(QStringLiteral("无法粘贴：") + rtfPasteFaultText(RtfFault::TooLarge));
    return false;
  }
  const auto read = judgeRtf(rtf, pasted, true, RtfPictures::Show, {}, {},
                             pasteProgress(p, QStringLiteral("正在显示粘贴内容中的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  if (!read) {
    p.dlg.notice(QStringLiteral("无法粘贴：") + rtfPasteFaultText(read.error()));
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

bool DocumentCommands::readPastedPicture(const QByteArray& bytes, QTextDocument& pasted, QStringList& said, DocumentPorts& p) {
  const auto read = readPictureFiles({bytes}, pictureAccount(box_.document()),
                                     pasteProgress(p, QStringLiteral("正在读取粘贴的图片（%1 / %2）……")));
  if (p.progress) p.progress->finished();
  // Said of what she pasted as 插入对象 says it of a file.
  const auto ofThePaste = [](QString text) { return text.replace(QStringLiteral("这个文件"), QStringLiteral("粘贴的内容")); };
  if (!read.front()) {
    p.dlg.notice(QStringLiteral("无法粘贴图片：") + ofThePaste(pictureFaultText(read.front().error())) +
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
  QStringList notes;
  if (picture.cut) notes << ofThePaste(kCutPictureText);
  if (picture.smaller) notes << ofThePaste(keptSmallerText(picture.smallerFor));
  if (!notes.isEmpty()) said << QStringLiteral("粘贴图片：") + notes.join(u'\n');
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

namespace {

using Form = DocumentCommands::PasteForm;

QString formWords(Form form) {
  switch (form) {
    case Form::Rtf: return QStringLiteral("带格式的内容");
    case Form::Page: return QStringLiteral("网页格式的内容");
    case Form::Picture: return QStringLiteral("图片");
    case Form::Text: return QStringLiteral("文字");
  }
  return {};
}

struct Candidate {
  Form form;
  QString format;
};

// The forms of `offer` a paste may take, in the order it tries them: this program's own copy first (its
// compact form, then its RTF), another program's RTF, a page, a picture offered as a picture, text.
std::vector<Candidate> candidates(const OfferPort& offer, bool richText) {
  const auto firstOf = [&offer](const QStringList& formats) {
    const auto f = std::find_if(formats.begin(), formats.end(), [&offer](const QString& x) { return offer.has(x); });
    return f == formats.end() ? QString() : *f;
  };
  std::vector<Candidate> out;
  if (richText) {
    if (const QString rtf = firstOf(kRtfFormats); !rtf.isEmpty()) out.push_back({Form::Rtf, rtf});
    if (const QString page = firstOf({kQtRichText, kHtml}); !page.isEmpty()) out.push_back({Form::Page, page});
    if (const QString picture = firstOf(kPictureFormats); !picture.isEmpty()) out.push_back({Form::Picture, picture});
  }
  if (offer.has(kPlain)) out.push_back({Form::Text, kPlain});
  return out;
}

// The most a paste reads of a form.
qint64 mostOf(Form form) {
  switch (form) {
    case Form::Rtf: return kMaxRtfFileBytes;
    case Form::Page: return kMaxPastedPageBytes;
    case Form::Picture: return kMaxPictureFileBytes;
    case Form::Text: return kMaxRtfBytes;
  }
  return 0;
}

// What she is told when the offer holds no form a paste reads: a picture in a format this program
// does not read is named by its format; anything else, as content it cannot read.  Empty for an
// offer of nothing at all (nothing to paste changes nothing).
QString unreadableOfferText(const QStringList& formats) {
  const auto image = std::find_if(formats.begin(), formats.end(),
                                  [](const QString& f) { return f.startsWith(QStringLiteral("image/")); });
  if (image != formats.end()) {
    QString kind = image->mid(6).section(u';', 0, 0).toUpper();
    if (kind.startsWith(QStringLiteral("X-"))) kind = kind.mid(2);
    return QStringLiteral("无法粘贴：这种图片格式（%1）无法粘贴，文档没有改动。\n"
                          "可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。")
        .arg(kind);
  }
  if (formats.isEmpty()) return {};
  return QStringLiteral("无法粘贴：剪贴板上的内容不是本程序能读取的格式（文字、带格式的文字、网页或图片），文档没有改动。\n"
                        "可以在那个程序中把内容保存为文件，再用“打开文件”打开。");
}

// What she is told when a page was refused for its size or its complexity and the text offered beside
// it came in its place: why, in the refusal's own words (`refusal`, as it would have been said), and
// that only its text came.
QString pageAsTextWords(QString refusal) {
  // A refusal may say more on lines of its own (the tables that made a page's paragraphs): they follow.
  QString more;
  if (const qsizetype line = refusal.indexOf(u'\n'); line >= 0) {
    more = refusal.mid(line);
    refusal.truncate(line);
  }
  const QString cannot = QStringLiteral("无法粘贴：");
  if (refusal.startsWith(cannot)) refusal.remove(0, cannot.size());
  for (const QString& end : {QStringLiteral("文档没有改动。"), QStringLiteral("无法粘贴。"), QStringLiteral("不能粘贴。")})
    if (refusal.endsWith(end)) refusal.chop(end.size());
  while (refusal.endsWith(u'，') || refusal.endsWith(u'。')) refusal.chop(1);
  return refusal + QStringLiteral("，无法保留它的格式，只粘贴了其中的文字。") + more;
}

// All of `pasted`, taken from within an edit, so that no caret of either document is placed on a line
// laid out first (a caret taken to the end of a document lays out all of it to find its place): the
// box lays the document out once, after the paste.
QTextDocumentFragment wholeFragment(QTextDocument& pasted) {
  QTextCursor whole(&pasted);
  whole.beginEditBlock();
  whole.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  QTextDocumentFragment fragment(whole);
  whole.endEditBlock();
  return fragment;
}

// Ends the edit of a paste that changed the document: nothing typed after it joins it.  The box merges
// what she types into the last insertion of the edit before it when it continues it, which would make
// the paste and her typing one step for Ctrl+Z; an undo item that does nothing, the edit's last, is
// no insertion to continue.  It is part of the paste's edit, no step of its own.
void endPastingEdit(QTextCursor& edit, QTextDocument& doc) {
  class PasteEnd final : public QAbstractUndoItem {
  public:
    void undo() override {}
    void redo() override {}
  };
  doc.appendUndoItem(new PasteEnd);
  edit.endEditBlock();
}

// The size of what has come so far, as she reads it.
QString sizeWords(qint64 bytes) {
  if (bytes < (1 << 20)) return QStringLiteral("%1 KB").arg(std::max<qint64>(1, bytes >> 10));
  return QStringLiteral("%1 MB").arg(bytes >> 20);
}

}  // namespace

// One paste's reading of an offer: each form read as it comes, the wait shown from its first look and
// hers to end, what holds each form's bytes kept until the paste is over.
class DocumentCommands::OfferReading {
public:
  OfferReading(OfferPort& offer, DocumentPorts& p) : offer_(offer), p_(p) {}
  ~OfferReading() {
    if (p_.progress) p_.progress->finished();
  }

  // The wait for the offering program's list of forms.
  std::optional<OfferFailure> open() {
    auto fault = offer_.open([this](qint64, qint64) {
      return !p_.progress ||
             p_.progress->waiting(QStringLiteral("粘贴"), QStringLiteral("正在等待复制这些内容的程序回应……"), 0, 0);
    });
    if (p_.progress) p_.progress->finished();
    return fault;
  }

  std::expected<QByteArray, OfferFailure> read(const QString& format, qint64 most) {
    auto bytes = offer_.read(format, most, [this](qint64 got, qint64 announced) {
      if (!p_.progress) return true;
      const QString text = got > 0 ? QStringLiteral("正在接收粘贴的内容（%1）……").arg(sizeWords(got))
                                   : QStringLiteral("正在等待复制这些内容的程序交出内容……");
      // In kilobytes: a count of bytes would pass what the dialog counts in.
      const int total = announced > 0 ? static_cast<int>(std::max(got, announced) >> 10) + 1 : 0;
      return p_.progress->waiting(QStringLiteral("粘贴"), text, static_cast<int>(got >> 10), total);
    });
    if (p_.progress) p_.progress->finished();
    if (!bytes) return std::unexpected(bytes.error());
    // Handed over with nothing in it, whatever the platform called it.
    if (bytes->bytes.isEmpty()) return std::unexpected(OfferFault::Empty);
    kept_.push_back(std::move(bytes->keep));
    return std::move(bytes->bytes);
  }

  // The bytes read are no longer needed.
  void release() { kept_.clear(); }

private:
  OfferPort& offer_;
  DocumentPorts& p_;
  // What holds the offered forms' bytes while they are read (a large one stands in a mapped file).
  std::vector<std::shared_ptr<void>> kept_;
};

DocumentCommands::FormTaken DocumentCommands::takeForm(PasteForm form, const QString& format, QByteArray bytes,
                                                       bool pictureBeside, QTextDocument& pasted,
                                                       QTextDocumentFragment& text, QStringList& said, DocumentPorts& p) {
  switch (form) {
    case Form::Rtf:
      // What another program names RTF and is none is passed for the forms beside it.
      if (!looksLikeRtf(bytes)) return FormTaken::Passed;
      return readPastedRtf(bytes, pasted, said, p) ? FormTaken::Came : FormTaken::Refused;
    case Form::Page:
      switch (readPastedPage(std::move(bytes), format == kQtRichText, pictureBeside, pasted, said, p)) {
        case PageRead::Read: return FormTaken::Came;
        case PageRead::Refused: return FormTaken::Refused;
        // A page that holds nothing but the picture offered beside it brings the picture from its data.
        case PageRead::ThePicture: return FormTaken::Passed;
        case PageRead::TooComplex: return FormTaken::TooComplex;
      }
      break;
    case Form::Picture:
      return readPastedPicture(bytes, pasted, said, p) ? FormTaken::Came : FormTaken::Refused;
    case Form::Text:
      if (const QString plain = pastedText(QString::fromUtf8(bytes)); !plain.isEmpty()) {
        text = QTextDocumentFragment::fromPlainText(plain);
        return FormTaken::Came;
      }
      break;
  }
  return FormTaken::Refused;
}

bool DocumentCommands::insertOffer(OfferPort& offer, bool richText, DocumentPorts& p) {
  OfferReading reading(offer, p);
  if (const auto fault = reading.open()) {
    p.dlg.notice(offerFaultText(*fault, 0, false));
    return false;
  }
  const std::vector<Candidate> forms = candidates(offer, richText);
  if (forms.empty()) {
    if (const QString text = unreadableOfferText(offer.formats()); !text.isEmpty()) p.dlg.notice(text);
    return false;
  }
  auto pasted = pasteDocument(box_.document());
  // Into an empty document the paste comes whole: the reader keeps its pictures where they are going
  // (in the document read into, where that takes the empty one's place).
  std::optional<PictureHome> home;
  if (box_.document().isEmpty() && !takesDocumentsPlace(box_.document())) home.emplace(*pasted, box_.document());
  QTextDocumentFragment text;
  QStringList said;
  // A form that does not come is passed for the next one offered; what did not come is said once
  // another form has, or, when none has, why the first did not.
  std::optional<std::pair<Candidate, OfferFailure>> missed;
  bool came = false;
  std::size_t cameAt = 0;
  // A page refused for its size or its complexity, where text is offered beside it: why, as it would
  // have been said; the text comes in its place, and that is said.
  QString pageRefused;
  const bool pictureBeside = std::any_of(forms.begin(), forms.end(), [](const Candidate& c) { return c.form == Form::Picture; });
  for (std::size_t at = 0; at < forms.size(); ++at) {
    const Candidate& c = forms[at];
    cameAt = at;
    auto bytes = reading.read(c.format, mostOf(c.form));
    if (!bytes) {
      const OfferFault f = bytes.error().fault;
      if (f == OfferFault::Cancelled || f == OfferFault::Stalled || f == OfferFault::TempFolder) {
        p.dlg.notice(offerFaultText(bytes.error(), mostOf(c.form), c.form == Form::Picture));
        return false;
      }
      if (!missed) missed.emplace(c, bytes.error());
      continue;
    }
    const FormTaken taken = takeForm(c.form, c.format, std::move(*bytes), pictureBeside, *pasted, text, said, p);
    if (taken == FormTaken::TooComplex) {
      const QString refusal = said.isEmpty() ? QString() : said.takeLast();
      // Text is always the last form a paste tries: it comes in the page's place.
      if (forms.back().form != Form::Text || at + 1 == forms.size()) {
        p.dlg.notice(refusal);
        return false;
      }
      pageRefused = refusal;
      at = forms.size() - 2;
      continue;
    }
    if (taken == FormTaken::Refused) {
      // The text beside a refused page held nothing to paste: the page's refusal is what she is told.
      if (!pageRefused.isEmpty()) p.dlg.notice(pageRefused);
      return false;
    }
    if (taken == FormTaken::Came) {
      came = true;
      break;
    }
  }
  if (!came) {
    if (!pageRefused.isEmpty())
      p.dlg.notice(pageRefused);
    else if (missed)
      p.dlg.notice(offerFaultText(missed->second, mostOf(missed->first.form), missed->first.form == Form::Picture));
    return false;
  }
  if (!pageRefused.isEmpty()) said.prepend(pageAsTextWords(pageRefused));
  if (missed)
    said.prepend(QStringLiteral("%1没有粘贴：%2已粘贴它提供的%3。")
                     .arg(formWords(missed->first.form),
                          offerFaultWhy(missed->second.fault, mostOf(missed->first.form)),
                          formWords(forms[cameAt].form)));
  reading.release();
  const bool joined = joinPasted(std::move(pasted), text, said, p);
  if (joined && home) home->joined();
  return joined;
}

bool DocumentCommands::joinPasted(std::unique_ptr<QTextDocument> pasted, QTextDocumentFragment fragment,
                                  const QStringList& said, DocumentPorts& p) {
  QTextDocument& doc = box_.document();
  const bool fromPasted = fragment.isEmpty() && pasted && !pasted->isEmpty();
  if (fromPasted && takesDocumentsPlace(doc)) {
    // Into an empty document with no history the paste comes as 打开文件's file does: the document
    // it was read into, judged whole, takes the box's document's place and is laid out once, with no
    // copy of it made.  It is one step for Ctrl+Z, which empties it as it stood before (its page, its
    // option, its empty paragraph's formats), and Ctrl+Y brings the paste back.
    if (const auto fault = judgedWhole(*pasted) ? std::nullopt : documentFault(*pasted)) {
      p.dlg.notice(QStringLiteral("无法粘贴：") + rtfEditFaultText(*fault));
      return false;
    }
    rowsLikeTheirOriginals(*pasted, 0, pasted->characterCount() - 1);
    QTextDocument& now = *pasted;
    auto step = std::make_unique<WholePaste>(now);
    step->before(doc);
    // Changed by the paste, and unchanged again once Ctrl+Z takes it back (unless it was before).
    now.setUndoRedoEnabled(true);
    now.setModified(doc.isModified());
    box_.replaceDocument(std::move(pasted));
    generatedRevision_ = -1;
    // What the paste made stand, the wrap the box gives every document it shows included.
    step->after();
    QTextCursor end(&now);
    end.beginEditBlock();
    now.appendUndoItem(step.release());
    end.endEditBlock();
    end.movePosition(QTextCursor::End);
    box_.setTextCursor(end);
    if (!said.isEmpty()) p.dlg.notice(said.join(u'\n'));
    return true;
  }
  // The edit starts where the caret stands, so that Ctrl+Z leaves the caret where the paste was.
  QTextCursor edit = box_.textCursor();
  const int from = edit.selectionStart();
  if (fromPasted && doc.isEmpty()) {
    // Into an empty document the paste is the whole document: judged as it stands, as 打开文件 judges
    // a file, with no trial copy, its rows and its pictures' names settled before it joins.  It joins
    // as an edit like any other paste: one step for Ctrl+Z in the window's one history, which brings
    // back what stood before it, and Ctrl+Y the paste again.
    if (const auto fault = judgedWhole(*pasted) ? std::nullopt : documentFault(*pasted)) {
      p.dlg.notice(QStringLiteral("无法粘贴：") + rtfEditFaultText(*fault));
      return false;
    }
    rowsLikeTheirOriginals(*pasted, 0, pasted->characterCount() - 1);
    adoptPictures(*pasted, doc);
    // A very long unbroken run is laid out breaking anywhere, as an opened file's is.
    if (pasted->defaultTextOption().wrapMode() == QTextOption::WrapAnywhere) {
      QTextOption option = doc.defaultTextOption();
      option.setWrapMode(QTextOption::WrapAnywhere);
      doc.setDefaultTextOption(option);
    }
    fragment = wholeFragment(*pasted);
    const std::optional<RtfPage> page = documentPage(*pasted);
    pasted.reset();
    {
      // The box lays out an edit's whole extent at once, at the width it has before the paste: a paste
      // taller than the window then shows the scroll bar, the text is narrower by it, and all of it is
      // laid out again.  Held from layout while it joins, the paste is laid out as an opened document
      // is, from its start, and only as far as the window shows once the scroll bar stands.
      const LayoutHeld held(doc);
      edit.beginEditBlock();
      // The page it was written for comes with it, as an opened file's does.
      if (page) setDocumentPage(doc, *page);
      edit.insertFragment(fragment);
      endPastingEdit(edit, doc);
    }
    box_.setTextCursor(edit);
    if (!said.isEmpty()) p.dlg.notice(said.join(u'\n'));
    return true;
  }
  if (fromPasted) {
    // Its pictures take names of their own among the document's before it joins it.
    adoptPictures(*pasted, doc);
    fragment = wholeFragment(*pasted);
  }
  pasted.reset();
  // One edit of the document, one step for Ctrl+Z: the paste and the rows its paragraphs stand in.
  const bool applied = editWithinBounds(
      QStringLiteral("无法粘贴："), [&fragment](QTextCursor& c) { c.insertFragment(fragment); }, p,
      [&doc, from](QTextCursor& c) {
        rowsLikeTheirOriginals(doc, from, c.position());
        endPastingEdit(c, doc);
      });
  if (!applied) return false;
  if (!said.isEmpty()) p.dlg.notice(said.join(u'\n'));
  return true;
}

}  // namespace kv
