#pragma once
// The Qt side shared by the four document windows (自动出题, Tallyvo, 试卷出题, 分数试卷): the rich-text
// box RichTextBox1 and the 文件 and 编辑 menus.  The window's own generator menus stand between
// them: a subclass adds them after construction and then calls finishMenus().  The commands
// themselves are DocumentCommands; this class only binds them.
#include "frame/documentcommands.h"
#include "platform/clipboardoffer.h"
#include "platform/menubuilder.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QMimeData;
class QTextEdit;

namespace kv {

class NoticeBar;

class DocumentView : public QMainWindow, public DocumentBox, public NoticeHost {
  Q_OBJECT
public:
  // `windowClass` names the class (for its closing handler and 新建文件).
  DocumentView(const QString& windowClass, const QString& designCaption, QWidget* parent = nullptr);

  QTextEdit* richTextBox() const { return box_; }
  // Replaces the box's whole text (plain text, CR LF breaks allowed) and scrolls to what the
  // command added.
  void setBoxText(const QString& text, const std::vector<ShownRows>& rows = {});
  // Adds `text` (plain text, CR LF breaks allowed) where the box's document ends, on a line of its
  // own and in the document's plain format, and scrolls to it; what stands before it stays as it
  // is.
  void addBoxText(const QString& text, const std::vector<ShownRows>& rows = {});
  // Whether a command may put `what` in place of the box's content (see DocumentCommands::mayReplace).
  bool mayReplaceBox(BoxReplacement what);
  QString windowClass() const override { return windowClass_; }

  ~DocumentView() override;

  // Runs a 文件 or 编辑 command on this window with the program's ports.
  void runDocumentCommand(const QString& control);
  // Asks about this window's unsaved changes (see DocumentCommands::mayClose).
  bool mayClose();
  // Before the program ends: asks about every open document window with unsaved changes, in the
  // order they were opened; false as soon as one may not go.
  static bool mayEndProgram();
  DocumentCommands& documentCommands() { return commands_; }

  // DocumentBox
  QTextDocument& document() override;
  QTextCursor textCursor() const override;
  void setTextCursor(const QTextCursor& c) override;
  void replaceDocument(std::unique_ptr<QTextDocument> doc) override;
  QString caption() const override { return windowTitle(); }
  void setCaption(const QString& caption) override { setWindowTitle(caption); }
  void showWindow() override;

  // NoticeHost: what a command run for this window says at its end, at the window's foot, where it
  // takes none of her keys; it stays until she closes it or the next notice takes its place.
  void showNotice(const QString& text, NoticeKind kind) override;
  // The notice standing now (empty: none).
  QString notice() const;

protected:
  // Shows the commands' document `state` in the box from now on; the box starts from nothing.
  void follow(DocumentText& state);
  // Stops following (before the state or the view goes).
  void unfollow();
  // Adds the 编辑 menu; call once the window's own menus stand in the bar.
  void finishMenus();
  // 退出 of this window: ends the program, or for Tallyvo shows the main window.
  virtual void exitCommand();
  // Closing the window with its window button asks about unsaved changes, then shows the main
  // window again.  While a command is underway, the close is remembered and ends the command's waits;
  // the window closes (asking as ever) once the command is over.
  void closeEvent(QCloseEvent* e) override;

private:
  // The 文件 and 编辑 menus' enabling and commands; 退出 goes through exitCommand().
  MenuBinding menuBinding();
  QString windowClass_;
  QTextEdit* box_;
  DocumentCommands commands_;
  DocumentText* followed_ = nullptr;
  NoticeBar* notice_;
  // The box's paste of `source` (a drop, this program's own selection), or of the selection `which`
  // (none: the clipboard for the paste key and the context menu, the primary selection for the middle
  // button), by the document commands: another program's selection is read by this program itself
  // where it can be.
  void paste(const QMimeData* source, bool richText, OfferedSelection which);
};

// How 新建文件 makes a further window of a class: the class's subsystem registers a maker that
// builds a new (not the default) view, running its loading.  Without one 新建文件 stands disabled.
void registerDocumentWindowMaker(const QString& cls, std::function<DocumentView*()> make);

// The NewWindowPort of the running program.
NewWindowPort& documentWindowMaker();

}  // namespace kv
