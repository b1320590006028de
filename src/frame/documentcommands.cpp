#include "frame/clipboardforms.h"
#include "frame/clipboardpaste.h"
#include "frame/documentcommands.h"
#include "document/unloadeddocument.h"
#include "frame/changingfile.h"

#include "platform/appstate.h"
#include "platform/boxscroll.h"
#include "core/numbermode.h"
#include "document/cellcolumns.h"
#include "document/charactertally.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
#include "platform/storagefault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kv {

namespace {

bool beginsWithAny(const QString& caption, std::initializer_list<const char16_t*> heads) {
  for (const char16_t* h : heads)
    if (caption.startsWith(QString::fromUtf16(h))) return true;
  return false;
}

const std::vector<DocumentKind>& kinds() {
  static const std::vector<DocumentKind> table{
      {cls::Exercise, QStringLiteral("整数、小数出题自动化"),
       [](const QString& caption) {
         // The title to compare with follows the number mode at the moment of saving.
         const QString mode = numberMode();
         if (numberModeFromText(mode) == NumberMode::Other) return false;
         return caption.left(7) == mode + QStringLiteral("出题自动化");
       },
       true},
      {cls::QuickCalc, QStringLiteral("中国Tallyvo"),
       [](const QString& caption) { return beginsWithAny(caption, {u"小", u"整"}); }, false},
      {cls::Paper, QStringLiteral("试卷出题自动化"),
       [](const QString& caption) { return beginsWithAny(caption, {u"试", u"整", u"小"}); }, true},
      {cls::FractionPaper, QStringLiteral("分数试卷出题自动化"),
       [](const QString& caption) { return beginsWithAny(caption, {u"分"}); }, true},
  };
  return table;
}

}  // namespace

const DocumentKind* documentKind(const QString& cls) {
  for (const auto& k : kinds())
    if (k.cls == cls) return &k;
  return nullptr;
}

bool unsavedTitleTest(const QString& cls, const QString& caption) {
  const DocumentKind* k = documentKind(cls);
  return k && k->unsavedTitle(caption);
}

std::unique_ptr<QTextDocument> selectionDocument(const QTextDocument& doc, const QTextCursor& selection) {
  std::unique_ptr<QTextDocument> out = copyOfDocument(doc);
  const int start = selection.selectionStart(), end = selection.selectionEnd();
  QTextCursor tail(out.get());
  tail.setPosition(end);
  tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  tail.removeSelectedText();
  QTextCursor head(out.get());
  head.setPosition(0);
  head.setPosition(start, QTextCursor::KeepAnchor);
  head.removeSelectedText();
  return out;
}

const CommandTable<DocumentCommand>& documentCommandTable() {
  static const CommandTable<DocumentCommand> table{
      {QStringLiteral("uvyw"), &DocumentCommands::uvyw_Click}, {QStringLiteral("rgyw"), &DocumentCommands::rgyw_Click},
      {QStringLiteral("wdyw"), &DocumentCommands::wdyw_Click}, {QStringLiteral("rqyw"), &DocumentCommands::rqyw_Click},
      {QStringLiteral("vebm"), &DocumentCommands::vebm_Click}, {QStringLiteral("rfmh"), &DocumentCommands::rfmh_Click},
      {QStringLiteral("ueav"), &DocumentCommands::ueav_Click}, {QStringLiteral("ohmh"), &DocumentCommands::ohmh_Click},
      {QStringLiteral("rtcq"), &DocumentCommands::rtcq_Click}, {QStringLiteral("pbws"), &DocumentCommands::pbws_Click},
  };
  return table;
}

bool DocumentCommands::has(const QString& control) { return documentCommandTable().has(control); }

namespace {
MenuNode menu(const char16_t* caption, const char16_t* control,
              std::initializer_list<std::pair<const char16_t*, const char16_t*>> items) {
  MenuNode m{QString::fromUtf16(caption), QString::fromUtf16(control), {}};
  for (const auto& [itemCaption, itemControl] : items)
    m.children.push_back({QString::fromUtf16(itemCaption), QString::fromUtf16(itemControl), {}});
  return m;
}
}  // namespace

const MenuNode& documentFileMenu() {
  static const MenuNode m = menu(u"文件", u"yywr",
                                 {{u"新建文件", u"uvyw"}, {u"打开文件", u"rgyw"}, {u"保存文件", u"wdyw"},
                                  {u"打印文件", u"rqyw"}, {u"退出", u"vebm"}});
  return m;
}

const MenuNode& documentEditMenu() {
  static const MenuNode m = menu(u"编辑", u"xylk",
                                 {{u"拷贝", u"rfmh"}, {u"剪切", u"ueav"}, {u"粘贴", u"ohmh"}, {u"插入对象", u"rtcq"},
                                  {u"字体", u"pbws"}});
  return m;
}

bool DocumentCommands::enabled(const MenuNode& node, const QString& cls, const NewWindowPort& maker) {
  return node.control != QStringLiteral("uvyw") || maker.canMake(cls);
}

bool DocumentCommands::run(const QString& control, DocumentPorts& p) {
  const DocumentCommand* command = documentCommandTable().find(control);
  if (!command) return false;
  (this->**command)(p);
  return true;
}

void DocumentCommands::uvyw_Click(DocumentPorts& p) {
  const QString cls = box_.windowClass();
  if (!p.maker.canMake(cls)) return;
  const int n = ++newDocCount();
  DocumentBox* w = p.maker.makeWindow(cls);
  if (!w) return;
  // The caption read here is the one the new window's loading gave it.
  w->setCaption(w->caption() + QString::number(n));
  w->showWindow();
}

namespace {

const QString kCutBySave = QStringLiteral(
    "这个文件不完整：上次直接改写它时保存被中断，只写了一部分。前面是那次保存的内容，"
    "后面的内容可能是旧的，也可能已经丢失。请检查后用另一个文件名保存。");
const QString kNotARegularTarget = QStringLiteral("这不是普通文件（可能是文件夹、管道或设备），无法保存。");

// Why a save is refused whose pictures would pass `bound`: the bound itself, and what to do.
QString pictureSaveFaultText(PictureBound bound) {
  QString why;
  switch (bound) {
    case PictureBound::Count:
      why = QStringLiteral("文档中的图片太多（最多 %1 个），保存后将无法再打开。").arg(kMaxPictures);
      break;
    case PictureBound::Bytes:
      why = QStringLiteral("文档中图片的文件合计太大（最多 %1 MB），保存后将无法再打开。").arg(kMaxPictureDataBytes >> 20);
      break;
    case PictureBound::Decoding:
      why = QStringLiteral("文档中的图片太多或太大，打开文件时显示它们需要的时间太长，保存后将无法再打开。");
      break;
    case PictureBound::Memory:
      why = QStringLiteral("文档中的图片太多或太大，显示它们需要的内存太多，保存后将无法再打开。");
      break;
  }
  return why + QStringLiteral("请删去一些图片，或换用较小的图片，然后再保存。");
}

}  // namespace

void DocumentCommands::rgyw_Click(DocumentPorts& p) {
  // The opened file takes the place of the document: a changed one is asked about first, as
  // when the window closes (取消 keeps it).
  if (!mayClose(p)) return;
  const QString file = p.common.openFileName(kDocumentFilter);
  if (file.isEmpty()) return;
  QFile f;
  if (const int err = openRegularFile(f, file); err != 0) {
    p.dlg.notice(unopenedFileMessage(QStringLiteral("无法打开文件："), file, err));
    return;
  }
  // A file too large to pass over in reasonable time is not read at all.
  if (f.size() > kMaxRtfFileBytes) {
    p.dlg.notice(QStringLiteral("无法打开文件：") + file + QStringLiteral("\n") + rtfFaultText(RtfFault::TooLarge));
    return;
  }
  // Mapped, not read into one buffer: what the reader skips costs no copy and no memory.
  MappedFile mapped(f);
  if (!mapped.readable()) {
    p.dlg.notice(storageMessage(QStringLiteral("无法打开文件："), file, fileFault(file, errno, false)));
    return;
  }
  // A file whose writing in place stopped midway is read as far as it goes, and said to be cut.
  const bool cut = cutInPlace(mapped.bytes());
  const QByteArray repaired = cut ? withoutCutMark(mapped.bytes()) : QByteArray();
  const QByteArray& bytes = cut ? repaired : mapped.bytes();
  // Read into a document of its own first: a file that cannot be read leaves the box as it was.
  auto doc = newDocument();
  doc->setDefaultFont(box_.document().defaultFont());
  // Behind the reader's estimate, the document is laid out at the narrowest width the box wraps to
  // before it enters the window: one the box could never finish laying out would hold the window for
  // good.  The window's own width plays no part, so a file opens, or not, however wide the window is.
  // While its pictures decode the window keeps painting, and a long opening shows how far it is.
  const auto read = judgeRtf(
      bytes, *doc, true, RtfPictures::Show, [&mapped](qsizetype upTo) { return mapped.passed(upTo); },
      [&mapped](qsizetype from) { return mapped.holeAfter(from); },
      [&p](int done, int total) {
        if (p.progress)
          p.progress->progress(QStringLiteral("打开文件"),
                               QStringLiteral("正在显示文件中的图片（%1 / %2）……").arg(done).arg(total), done, total);
      });
  if (p.progress) p.progress->finished();
  if (mapped.changed()) {
    p.dlg.notice(QStringLiteral("无法打开文件：") + file + QStringLiteral("\n") + kChangedWhileRead);
    return;
  }
  if (!read) {
    p.dlg.notice(QStringLiteral("无法打开文件：") + file + QStringLiteral("\n") + rtfFaultText(read.error()));
    return;
  }
  box_.replaceDocument(std::move(doc));
  box_.document().setModified(false);
  generatedRevision_ = -1;
  box_.setCaption(fileCaption(file));
  filePath_ = file;
  boxHoldsFile_ = true;
  stamp_ = stampOf(f.handle());
  // What the document cannot keep would be gone for good if the next save went over the original
  // without asking: say so now, and let the next save ask for a file name.
  lossyOriginal_ = read->any() || cut;
  // Pictures cut short are said too, though the file keeps them as they are.
  const QString losses = rtfLossMessage(*read);
  if (lossyOriginal_ || !losses.isEmpty())
    p.dlg.notice(QStringLiteral("打开文件：") + fileCaption(file) + QStringLiteral("\n") +
                  (cut ? kCutBySave + (losses.isEmpty() ? QString() : QStringLiteral("\n")) : QString()) + losses);
}

void DocumentCommands::wdyw_Click(DocumentPorts& p) { save(p); }

bool DocumentCommands::save(DocumentPorts& p) {
  const QString caption = box_.caption();
  QString target;
  // The window keeps its file's path itself; the caption shows the file's name.  The file is
  // written without the dialog only while the caption still names it (a title the main menu gave
  // the window is never taken for a file).  A file opened with losses is never written over
  // without the dialog, nor is a file (opened or saved) by the generators' document that has since
  // taken its place in the box.
  if (!filePath_.isEmpty() && caption == fileCaption(filePath_) && !lossyOriginal_ && boxHoldsFile_) {
    target = filePath_;
    // Another program, or another window of this one, may have saved the file since: its changes go
    // only when the user says so.
    if (const auto now = stampOf(target); now && stamp_ && !(*now == *stamp_)) {
      // This window's own last save is stamp_ itself: a save on record that left the file as it
      // stands now was another window's.
      const auto by = savedBy(*now);
      const QString otherWindow = by ? by->title : QString();
      switch (p.dlg.askOverwriteChanged(changedOnDiskPrompt(QFileInfo(target).fileName(), otherWindow))) {
        case OverwriteAnswer::Overwrite:
          break;
        case OverwriteAnswer::SaveAs:
          target = p.common.saveFileName(kDocumentFilter);
          if (target.isEmpty()) return false;
          break;
        case OverwriteAnswer::Cancel:
          return false;
      }
    }
  } else {
    target = p.common.saveFileName(kDocumentFilter);
    if (target.isEmpty()) return false;
  }
  if (!writeTo(target, p)) return false;
  stamp_ = stampOf(target);
  box_.setCaption(fileCaption(target));
  // Named later as the teacher sees the window: by what its title bar shows from this save on.
  if (stamp_) recordSave(*stamp_, SavedBy{box_.caption()});
  box_.document().setModified(false);
  filePath_ = target;
  lossyOriginal_ = false;
  boxHoldsFile_ = true;
  return true;
}

int DocumentCommands::replaceGenerated(const QString& text, const std::vector<ShownRows>& rows) {
  QTextDocument& doc = box_.document();
  const int from = static_cast<int>(addedFrom(doc.toPlainText(), text));
  // The whole new text takes the document's plain format: never the format at the cursor (after a
  // picture every character would be saved as a copy of it).  Nothing before it is left to undo.
  doc.setPlainText(text);
  if (!rows.empty()) {
    for (const ShownRows& r : rows) setBlockRows(doc.findBlockByNumber(r.paragraph), r.perRow);
    doc.clearUndoRedoStacks();
  }
  box_.setTextCursor(QTextCursor(&doc));
  // A drill is laid out at word boundaries again after an opened file that needed breaking anywhere.
  QTextOption option = doc.defaultTextOption();
  if (option.wrapMode() == QTextOption::WrapAnywhere) {
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
  }
  boxHoldsFile_ = false;
  generatorsWrote();
  return from;
}

int DocumentCommands::appendGenerated(QString added, const std::vector<ShownRows>& rows) {
  QTextDocument& doc = box_.document();
  // Read before the edit begins: beginning an edit block moves the revision on by itself.
  const bool asLeft = asGeneratorsLeft();
  QTextCursor c(&doc);
  // The edit begins where the section goes, so that Ctrl+Z leaves the caret there.
  c.movePosition(QTextCursor::End);
  c.beginEditBlock();
  // The section starts from the document's plain format, never from what the document's end holds
  // (a picture, a heading, an opened file's centred title).  The line break that a section's
  // closing left to the next one ends the last line.
  const QTextCharFormat plain;
  // The block of the text's first paragraph (the one before a leading line break ends the last line).
  int first = c.blockNumber();
  if (!c.block().text().isEmpty() && (added.startsWith(u'\n') || !asLeft)) {
    c.insertBlock(QTextBlockFormat(), plain);
    first = c.blockNumber();
    if (added.startsWith(u'\n')) {
      added.remove(0, 1);
      --first;
    }
  } else if (c.block().text().isEmpty()) {
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(plain);
  }
  const int from = c.position();
  c.insertText(added, plain);
  // The new paragraphs are the generator's: they stand in rows where it wrote rows, and only there
  // (a paragraph made at the end of a paragraph of rows would take its format).
  for (QTextBlock b = doc.findBlockByNumber(first + 1); b.isValid(); b = b.next()) setBlockRows(b, 0);
  for (const ShownRows& r : rows) setBlockRows(doc.findBlockByNumber(first + r.paragraph), r.perRow);
  c.endEditBlock();
  generatorsWrote();
  return from;
}

void DocumentCommands::generatorsWrote() {
  QTextDocument& doc = box_.document();
  doc.setModified(!doc.isEmpty());
  generatedRevision_ = doc.revision();
}

bool DocumentCommands::asGeneratorsLeft() {
  return generatedRevision_ >= 0 && box_.document().revision() == generatedRevision_;
}

bool DocumentCommands::mayReplace(BoxReplacement what, DocumentPorts& p) {
  if (what == BoxReplacement::Key && asGeneratorsLeft()) return true;
  return mayClose(p);
}

bool DocumentCommands::changed() { return box_.document().isModified(); }

QString fileCaption(const QString& path) { return QFileInfo(path).fileName(); }

QString missingPicturesPrompt(int pictures) {
  return QStringLiteral("文档中有 %1 个图片没有图片数据（显示为无法显示的图标），保存的文件中将没有这些图片。\n仍然保存吗？")
      .arg(pictures);
}

QString saveChangesPrompt(const QString& name) {
  return QStringLiteral("是否保存对") + name + QStringLiteral("的修改？");
}

QString changedOnDiskPrompt(const QString& name, const QString& otherWindow) {
  const QString who = otherWindow.isEmpty() ? QStringLiteral("其他程序")
                                            : QStringLiteral("本程序的另一个窗口（") + otherWindow + u'）';
  const QString whose = otherWindow.isEmpty() ? QStringLiteral("其他程序") : QStringLiteral("另一个窗口");
  return QStringLiteral("文件") + name + QStringLiteral("在本窗口打开或保存之后已被") + who +
         QStringLiteral("修改过。\n覆盖：用本窗口的内容替换它，") + whose +
         QStringLiteral("所做的修改将丢失。\n"
                        "另存为：把本窗口的内容保存为另一个文件，原文件不变。\n"
                        "取消：不保存。");
}

bool DocumentCommands::mayClose(DocumentPorts& p) {
  if (!changed()) return true;
  // A window named by its file is asked about by the file's name, as its caption shows it.
  switch (p.dlg.askSaveChanges(saveChangesPrompt(box_.caption()))) {
    case SaveAnswer::Save:
      return save(p);
    case SaveAnswer::Discard:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

bool DocumentCommands::writeTo(const QString& path, DocumentPorts& p) {
  // A device would swallow the document and report success, and a named pipe would hold the
  // window until some program reads it: only a regular file (or none yet) is written.  The
  // check reads the type without opening the path.
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    p.dlg.notice(QStringLiteral("无法保存文件：") + path + QStringLiteral("\n") + kNotARegularTarget, NoticeKind::Failure);
    return false;
  }
  // A picture the document shows with nothing to write for it (its data never came) would be left out
  // of the file: never without her word.
  if (const int missing = picturesWithoutData(box_.document()); missing > 0 && !p.dlg.askOkCancel(missingPicturesPrompt(missing)))
    return false;
  PictureTotals pictures;
  const WrittenRtf rtf = writtenRtf(box_.document(), &pictures);
  // A new file beside the original takes its place only once it is whole and opens again; in a
  // folder where no file may be made the original is written in place, and only when the disk holds
  // all of it.
  // What the check says of a refused document is said only once the disk is known to have given
  // back what was written: otherwise the fault is the disk's.
  QString refusal;
  const auto written = writeWholeFile(path, rtf, [&](const QByteArray& bytes, const PassedBytes& passed) {
    return reopens(bytes, path, pictures, passed, refusal);
  });
  if (!written) {
    const WriteFault& fault = written.error();
    if (fault.refused) {
      p.dlg.notice(refusal, NoticeKind::Failure);
      return false;
    }
    p.dlg.notice(saveFaultMessage(path, fault), NoticeKind::Failure);
    return false;
  }
  return true;
}

bool DocumentCommands::reopens(const QByteArray& rtf, const QString& path, const PictureTotals& pictures,
                               const PassedBytes& passed, QString& refusal) {
  // Whatever is saved must open again: it is read back and judged as 打开文件 would judge it, before
  // the file takes the original's place (written in place, before the original is touched).  A
  // document unchanged since it was opened or saved here was laid out and judged then: what it writes
  // reads back the same, so it is read back but not laid out a second time.
  const std::unique_ptr<QTextDocument> readBack = newDocument();
  QTextDocument& again = *readBack;
  again.setDefaultFont(box_.document().defaultFont());
  // A document unchanged since it was opened or saved was laid out then: it is read back, not laid
  // out again.  Its pictures are counted as the writer counted them, not decoded again.
  const bool judged = boxHoldsFile_ && !box_.document().isModified();
  const auto read = judgeRtf(rtf, again, !judged, RtfPictures::Check, passed);
  if (read) return true;
  // Pictures past the file's bounds are named by the bound they pass, as the writer counted them.
  std::optional<PictureBound> bound;
  if (read.error() == RtfFault::TooManyPictures) bound = passedBound(pictures, pictureAccount(box_.document()).pictures);
  refusal = QStringLiteral("无法保存文件：") + path + QStringLiteral("\n") +
            (bound ? pictureSaveFaultText(*bound) : rtfSaveFaultText(read.error())) +
            QStringLiteral("\n文件没有保存，原有的文件没有改动。");
  return false;
}

void DocumentCommands::rqyw_Click(DocumentPorts& p) {
  const QTextCursor c = box_.textCursor();
  if (c.hasSelection()) {
    // Only the selection is printed, whatever range the user then picks.
    const auto part = selectionDocument(box_.document(), c);
    p.common.print(*part, true);
  } else {
    p.common.print(box_.document(), false);
  }
}

void DocumentCommands::vebm_Click(DocumentPorts& p) {
  const DocumentKind* k = documentKind(box_.windowClass());
  if (k && !k->exitEndsProgram)
    p.windows.show(cls::MainWindow);
  else
    p.windows.quit();
}

namespace {
// The selection as plain text, its pictures left out: a picture's mark (U+FFFC) would stand as an
// invisible character wherever the text is pasted.
QString selectedText(const QTextCursor& c) {
  return c.hasSelection() ? pastedText(QTextDocumentFragment(c).toPlainText()) : QString();
}
}  // namespace

void DocumentCommands::rfmh_Click(DocumentPorts& p) {
  const QTextCursor c = box_.textCursor();
  p.clip.clear();
  p.clip.setText(selectedText(c));
}

void DocumentCommands::ueav_Click(DocumentPorts& p) {
  QTextCursor c = box_.textCursor();
  p.clip.clear();
  p.clip.setText(selectedText(c));
  if (!c.hasSelection()) return;
  c.removeSelectedText();
  box_.setTextCursor(c);
}

void DocumentCommands::ohmh_Click(DocumentPorts& p) {
  // The box's own paste (the paste key, its context menu), whichever way she asked for it: the same
  // offer read the same way gives the same document and the same words.  Nothing to paste changes
  // nothing: the selection is not wiped by an empty text.
  std::unique_ptr<OfferPort> offer = p.clipboardOffer ? p.clipboardOffer() : nullptr;
  if (!offer) offer = std::make_unique<TextOffer>(p.clip.text());
  insertOffer(*offer, true, p);
}

bool DocumentCommands::editWithinBounds(const QString& headline, const std::function<void(QTextCursor&)>& edit,
                                        DocumentPorts& p, const std::function<void(QTextCursor&)>& finish) {
  QTextDocument& doc = box_.document();
  const QTextCursor at = box_.textCursor();
  QTextCursor c = at;
  // The edit, one step for Ctrl+Z, ended by `finish` where it is given.
  const auto apply = [&c, &edit, &finish] {
    c.beginEditBlock();
    edit(c);
    if (finish)
      finish(c);
    else
      c.endEditBlock();
  };
  // A large type on a long selection, or a long paste, can make a document the box would never finish
  // laying out, and then the window would never answer again: the result is judged before the box
  // lays it out.
  std::optional<RtfFault> fault;
  if (doc.isUndoRedoEnabled() && doc.availableRedoSteps() == 0) {
    // Made in the document itself, held from layout meanwhile, as 打开文件 reads a file into a
    // document of its own: no copy of the document is made, and the box lays the result out once, as
    // it lays out an opened document, not piece by piece as the edit goes in.  Past a bound the one
    // edit is taken back whole with its step for Ctrl+Z: the document, its history, its changed mark
    // and the selection are as they were.
    const clipforms::LayoutHeld held(doc);
    const int steps = doc.availableUndoSteps();
    c.beginEditBlock();
    edit(c);
    fault = documentFault(doc);
    if (fault) {
      c.endEditBlock();
      // An edit that changed nothing left no step, and nothing is taken back.
      if (doc.availableUndoSteps() > steps) {
        doc.undo();
        doc.clearUndoRedoStacks(QTextDocument::RedoStack);
      }
    } else if (finish) {
      finish(c);
    } else {
      c.endEditBlock();
    }
  } else {
    // Where the history holds steps for Ctrl+Y, a refused edit must keep them: it is tried on a copy.
    const std::unique_ptr<QTextDocument> trial = copyOfDocument(doc);
    trial->setDefaultFont(doc.defaultFont());
    QTextCursor t(trial.get());
    t.setPosition(at.anchor());
    t.setPosition(at.position(), QTextCursor::KeepAnchor);
    edit(t);
    fault = documentFault(*trial);
    if (!fault) apply();
  }
  if (fault) {
    QTextCursor back(&doc);
    back.setPosition(at.anchor());
    back.setPosition(at.position(), QTextCursor::KeepAnchor);
    box_.setTextCursor(back);
    p.dlg.notice(headline + rtfEditFaultText(*fault));
    return false;
  }
  box_.setTextCursor(c);
  return true;
}

std::optional<QString> DocumentCommands::mayType(CharacterTally& tally, const QTextCursor& at, const QString& typed) {
  if (typed.isEmpty()) return std::nullopt;
  // What the box's insertion makes a paragraph mark of (a carriage return and a line feed together one).
  const auto mark = [](QChar c) {
    return c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r' || c == u'\xFDD0' || c == u'\xFDD1';
  };
  // The paragraph the typing ends in, and each it makes on the way: what stands before the selection
  // in its first paragraph, what follows it in its last (pictures count in a paragraph's length).
  const QTextDocument& doc = *at.document();
  const QTextBlock first = doc.findBlock(at.selectionStart()), last = doc.findBlock(at.selectionEnd());
  long long paragraph = at.selectionStart() - first.position();
  bool longer = false;
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QChar c = typed.at(i);
    if (c == u'\r' && i + 1 < typed.size() && typed.at(i + 1) == u'\n') continue;
    if (mark(c)) {
      longer = longer || paragraph > kMaxParagraphChars;
      paragraph = 0;
    } else {
      ++paragraph;
    }
  }
  paragraph += last.position() + last.length() - 1 - at.selectionEnd();
  longer = longer || paragraph > kMaxParagraphChars;
  if (tally.charactersAfterTyping(at, typed) > kMaxDocumentChars)
    return QStringLiteral("无法输入：文档中的文字连同项目编号已达到 %1 万字的上限，再输入的文字不会加进文档。"
                          "可以删去一些内容，或者新建一个文件接着写。")
        .arg(kMaxDocumentChars / 10000);
  if (longer)
    return QStringLiteral("无法输入：这一段已达到 %1 万字的上限，再输入的文字不会加进这一段。可以按回车键另起一段接着写。")
        .arg(kMaxParagraphChars / 10000);
  return std::nullopt;
}

void DocumentCommands::pbws_Click(DocumentPorts& p) {
  QTextCursor c = box_.textCursor();
  if (!c.hasSelection()) return;
  // The dialog starts from the font of the selection's first character.
  QTextCursor first(&box_.document());
  first.setPosition(c.selectionStart());
  first.setPosition(c.selectionStart() + 1, QTextCursor::KeepAnchor);
  const QFont preset = first.charFormat().font().resolve(box_.document().defaultFont());
  const std::optional<QFont> chosen = p.common.chooseFont(preset);
  if (!chosen) return;
  QTextCharFormat f;
  f.setFontFamilies(QStringList{chosen->family()});
  // Type is shown no larger than a page holds, as a file's is.
  if (chosen->pointSizeF() > 0) f.setFontPointSize(std::min<double>(chosen->pointSizeF(), kMaxTypePoints));
  f.setFontWeight(chosen->weight());
  f.setFontItalic(chosen->italic());
  f.setFontUnderline(chosen->underline());
  f.setFontStrikeOut(chosen->strikeOut());
  editWithinBounds(QStringLiteral("无法更改字体："), [&f](QTextCursor& sel) { sel.mergeCharFormat(f); }, p);
}

}  // namespace kv
