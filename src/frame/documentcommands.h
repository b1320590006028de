#pragma once
// The 文件 and 编辑 commands shared by the four document windows (自动出题, Tallyvo, 试卷出题,
// 分数试卷).  They work on the window's box, caption and clipboard only, never on docText.  The
// Qt view is a DocumentBox; tests use a plain one over a QTextDocument.
#include "frame/documentfile.h"
#include "frame/progressport.h"
#include "platform/commondialog.h"
#include "platform/dialogs.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "core/documenttext.h"
#include "core/menus.h"
#include "platform/storagefault.h"
#include "platform/windows.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QMimeData>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class CharacterTally;
class OfferPort;

// What the commands need of a document window.
class DocumentBox {
public:
  virtual ~DocumentBox() = default;
  virtual QString windowClass() const = 0;
  virtual QTextDocument& document() = 0;
  virtual QTextCursor textCursor() const = 0;
  virtual void setTextCursor(const QTextCursor& c) = 0;
  // Puts `doc` in place of the whole content, its undo history starting afresh; the box owns it from
  // then on.
  virtual void replaceDocument(std::unique_ptr<QTextDocument> doc) = 0;
  virtual QString caption() const = 0;
  virtual void setCaption(const QString& caption) = 0;
  // Shows the window without blocking.
  virtual void showWindow() = 0;
};

// Makes a new document window of a class (not its default window), loaded but not yet shown.
class NewWindowPort {
public:
  virtual ~NewWindowPort() = default;
  virtual bool canMake(const QString& cls) const = 0;
  virtual DocumentBox* makeWindow(const QString& cls) = 0;
};

struct DocumentPorts {
  DialogPort& dlg;
  CommonDialogPort& common;
  ClipboardPort& clip;
  WindowPort& windows;
  NewWindowPort& maker;
  ProgressPort* progress = nullptr;
  // The clipboard as every paste reads it (the paste key, the box's context menu, 编辑 > 粘贴):
  // another program's offer read by this program itself (on X11), else the platform's clipboard,
  // form by form.  Unset, or none made: the clipboard port's text alone.
  std::function<std::unique_ptr<OfferPort>()> clipboardOffer = {};
};

// What differs between the four classes.
struct DocumentKind {
  QString cls;
  QString designCaption;
  // Whether the caption still holds a title, so that 保存文件 must ask for a file name.
  std::function<bool(const QString& caption)> unsavedTitle;
  bool exitEndsProgram;  // otherwise 退出 shows the main window and the window stays open
};
const DocumentKind* documentKind(const QString& cls);
bool unsavedTitleTest(const QString& cls, const QString& caption);

inline const QString kDocumentFilter = QStringLiteral("RTF文件(*.rtf)|*.rtf|TXT文件(*.txt)|*.txt");
// Every picture format 插入对象 reads first ("图片文件"), then the bitmap and metafile kinds.
QString pictureFilter();

// Why 插入对象 (or a paste of a picture offered as a picture) takes no picture: the file, or the bound
// of the document's account it would pass.
QString pictureFaultText(const PictureRefusal& refusal);
// What she is told of a picture whose data ends early, shown as far as its decoder read it.
extern const QString kCutPictureText;
// What she is told of a photo kept no sharper than it is shown: the bound of the document's account its
// own bytes would pass, or (none) their size alone.
QString keptSmallerText(std::optional<PictureBound> bound);

// The 文件 menu (yywr) and the 编辑 menu (xylk) of every document window, in order.
const MenuNode& documentFileMenu();
const MenuNode& documentEditMenu();

class DocumentCommands {
public:
  // What a paste takes of an offer, in the order it tries them: rich text, a page, a picture, text.
  enum class PasteForm { Rtf, Page, Picture, Text };
  explicit DocumentCommands(DocumentBox& box) : box_(box) {}

  // Runs the command of a menu control (uvyw, rgyw, wdyw, rqyw, vebm, rfmh, ueav, ohmh, rtcq,
  // pbws); false when the control has none.
  bool run(const QString& control, DocumentPorts& p);
  static bool has(const QString& control);
  // Whether a node of the 文件 or 编辑 menu of a window of class `cls` stands enabled: 新建文件
  // only where a further window of the class can be made, everything else always.
  static bool enabled(const MenuNode& node, const QString& cls, const NewWindowPort& maker);

  void uvyw_Click(DocumentPorts& p);  // 新建文件
  void rgyw_Click(DocumentPorts& p);  // 打开文件
  void wdyw_Click(DocumentPorts& p);  // 保存文件
  void rqyw_Click(DocumentPorts& p);  // 打印文件
  void vebm_Click(DocumentPorts& p);  // 退出
  void rfmh_Click(DocumentPorts& p);  // 拷贝
  void ueav_Click(DocumentPorts& p);  // 剪切
  void ohmh_Click(DocumentPorts& p);  // 粘贴
  void rtcq_Click(DocumentPorts& p);  // 插入对象
  void pbws_Click(DocumentPorts& p);  // 字体

  // Typing (a key's text, an input method's text, Enter as a paragraph mark, a line break, a tab) at
  // `at`, in place of its selection, in the document `tally` counts: the words that refuse it when it
  // would take the document past its characters (kMaxDocumentChars) or a paragraph past its length
  // (kMaxParagraphChars), so that what she types the save keeps, as a paste is held to them; none when
  // it may go in.  Reckoned from the tally and the paragraphs at the cursor: nothing is counted again
  // at a key.
  static std::optional<QString> mayType(CharacterTally& tally, const QTextCursor& at, const QString& typed);

  // What the box's own paste (Ctrl+V) or a drop puts at its cursor, as the box itself would make
  // it of `source` (its rich text only when `richText`), tried on a copy first as 粘贴 is; false
  // when refused (the teacher is told why, the document unchanged) or when `source` holds nothing
  // the box takes.
  bool insertMimeData(const QMimeData& source, bool richText, DocumentPorts& p);
  // The same for what `offer` holds: the forms are read through it (another program's clipboard, read
  // by this program itself).
  bool insertOffer(OfferPort& offer, bool richText, DocumentPorts& p);

  // What the box's own copy, cut or drag puts on the clipboard of its selection: the selection as RTF
  // with its pictures' own bytes (what this program's paste reads first, here or in another of its
  // windows or runs), as HTML with its pictures in data: addresses and as plain text, for other
  // programs.  Each form is made when it is first asked for, and the selection itself is copied then,
  // or once the copy is kept (keepCopy); until then it stands for the selection as the document holds
  // it, and offers nothing once the document has changed.
  std::unique_ptr<QMimeData> selectionMimeData() const;

  // The file (its whole path) last opened into or saved from this window (empty before the first).
  const QString& filePath() const { return filePath_; }

  // A generator's text (line feeds for its breaks) takes the place of the box's whole content, in
  // the document's plain format whatever the cursor stood on: a change not yet saved (an empty box
  // is none), and no longer the document of the window's file.  Returns where the new part starts
  // when the text continues what the box held (the box then shows that part), else 0.  The
  // paragraphs `rows` names stand in rows.
  int replaceGenerated(const QString& text, const std::vector<ShownRows>& rows = {});
  // A generator's section (line feeds for its breaks) joins the box's document at its end, in the
  // document's plain format: where the box still ends as the generators left it, their text runs on
  // as they wrote it; otherwise what stands on the last line (her note, a picture, a file's last
  // line) keeps a line of its own.  The document stays the same (a file's document stays that
  // file's, nothing of it gone), changed and not yet saved.  Returns where the section starts.  The
  // paragraphs `rows` names stand in rows.
  int appendGenerated(QString added, const std::vector<ShownRows>& rows = {});
  // Before a generator puts `what` in place of the box's content: true when nothing unsaved would
  // be lost, or once the user has chosen 保存 (and the save succeeded) or 不保存, as for closing;
  // false on 取消.  A key in place of its sheet asks only about what the user changed in the box
  // after the sheet was made: the sheet itself is the key's own.
  bool mayReplace(BoxReplacement what, DocumentPorts& p);

  // Whether the box holds what no file holds: changed since the last open or save, or made by the
  // generators and never saved.
  bool changed();
  // Before the window closes, the program ends or a file is opened in its place: an unchanged
  // document may go at once; for a changed one the user chooses 保存 (the document may go only
  // when the save succeeded), 不保存 or 取消 (nothing happens).
  bool mayClose(DocumentPorts& p);
  // 保存文件; false when nothing was written (cancelled or failed).
  bool save(DocumentPorts& p);

private:
  // The box now holds what a generator wrote: a change not yet saved (an empty box is none), and
  // the point the next generator's section may run on from.
  void generatorsWrote();
  // Whether the box still stands as the generators last left it (nothing edited since).
  bool asGeneratorsLeft();
  // Applies `edit` to the box's selection as one edit (ended by `finish` where given), judged before
  // the box lays it out: an edit that would leave the document past a bound the window must keep (its
  // characters, a paragraph, the work and height of its layout) is refused in words beginning with
  // `headline`, and the document, its history and the selection stay as they were.  True when applied.
  bool editWithinBounds(const QString& headline, const std::function<void(QTextCursor&)>& edit, DocumentPorts& p,
                        const std::function<void(QTextCursor&)>& finish = {});
  bool writeTo(const QString& path, DocumentPorts& p);
  // What the box's paste takes of rich text into `pasted` (a document of its own, nothing of it
  // loaded by the box): RTF read as 打开文件 reads a file, a page with its pictures read as 插入对象
  // reads a picture file; each adds what she is told to `said`.  False when refused (and said).
  bool readPastedRtf(const QByteArray& rtf, QTextDocument& pasted, QStringList& said, DocumentPorts& p);
  // A page as it was offered (`qtRichText`: another Qt program's own rich text), with `pictureBeside`
  // when a picture is offered beside it as a picture: read into `pasted`, refused (and said), found
  // to hold nothing but that picture (a browser's copy of a picture names it by its web address), or
  // refused for its size or its complexity, the words why added to `said` and not yet said (the text
  // offered beside it may come in its place).
  enum class PageRead { Read, Refused, ThePicture, TooComplex };
  PageRead readPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside, QTextDocument& pasted,
                          QStringList& said, DocumentPorts& p);
  // A picture offered as a picture (a screenshot, a picture viewer's copy), read as 插入对象 reads a
  // picture file, what she is told of it added to `said`.  False when refused (and said).
  bool readPastedPicture(const QByteArray& bytes, QTextDocument& pasted, QStringList& said, DocumentPorts& p);
  // What was pasted (`pasted`, or `text` when it is plain text) joins the document at the cursor in
  // one edit, one undo step, within the document's bounds; then `said` is said.  False when refused.
  bool joinPasted(std::unique_ptr<QTextDocument> pasted, QTextDocumentFragment text, const QStringList& said,
                  DocumentPorts& p);
  class OfferReading;
  // What became of one form's bytes: it came (into `pasted`, or `text` for plain text), it gives way to
  // the next form offered, it was refused (and said), or a page was refused for its size or its
  // complexity (the words why the last of `said`, not yet said).
  enum class FormTaken { Came, Passed, Refused, TooComplex };
  FormTaken takeForm(PasteForm form, const QString& format, QByteArray bytes, bool pictureBeside, QTextDocument& pasted,
                     QTextDocumentFragment& text, QStringList& said, DocumentPorts& p);
  // Whether `rtf`, the box's document as it would be saved to `path`, opens again; if not, `refusal`
  // is what she is told (pictures past their bounds by the bound `pictures`, the writer's count,
  // passes), and nothing is written.  `passed` as the reader takes it, for `rtf` read from the file
  // written.
  bool reopens(const QByteArray& rtf, const QString& path, const PictureTotals& pictures, const PassedBytes& passed,
               QString& refusal);
  DocumentBox& box_;
  QString filePath_;
  // The file at filePath_ held what the window could not keep: never saved over without the dialog.
  bool lossyOriginal_ = false;
  // Whether the box shows the document of the file at filePath_ (opened from it or saved to it,
  // edits included).  Once a generator's document has taken its place, 保存文件 asks for a name:
  // the new problems, or the key of a sheet, must never silently replace the sheet in that file.
  bool boxHoldsFile_ = false;
  // The document's revision right after a generator last wrote to the box (-1: the box holds
  // another document since): any edit since moves the revision on.
  int generatedRevision_ = -1;
  // The file at filePath_ as this window last read or wrote it: 保存文件 asks before it goes over
  // a file another program has changed since.
  std::optional<FileStamp> stamp_;
};

// The command of each control of the 文件 and 编辑 menus (a second binding of a control is refused and
// kept in refused(), for the start-up check and the menu tests).
using DocumentCommand = void (DocumentCommands::*)(DocumentPorts&);
const CommandTable<DocumentCommand>& documentCommandTable();

// Keeps what the box's copy `copy` stands for (see DocumentCommands::selectionMimeData) once it is on the
// clipboard: a copy or a cut, whatever the document does afterwards.  Anything else is left alone.
void keepCopy(const QMimeData* copy);

// What the caption of a window shows of its file at `path`: the file's name.
QString fileCaption(const QString& path);

// The question before a save that would leave out `pictures` pictures the document has no data for.
QString missingPicturesPrompt(int pictures);

// "是否保存对…的修改？" for a document called `name` (its window's title, or its file's name).
QString saveChangesPrompt(const QString& name);
// The question before saving over the file `name` that another program changed since this window
// opened or saved it; with `otherWindow`, the title of the program's own window that changed it.
QString changedOnDiskPrompt(const QString& name, const QString& otherWindow = {});

// The selected part of `doc` as a document of its own (for printing the selection).
std::unique_ptr<QTextDocument> selectionDocument(const QTextDocument& doc, const QTextCursor& selection);

}  // namespace kv
