#pragma once
// The Qt side shared by the four document windows (自动出题, Tallyvo, 试卷出题, 分数试卷): the rich-text
// box RichTextBox1 and the 文件 and 编辑 menus.  The window's own generator menus stand between
// them: a subclass adds them after construction and then calls finishMenus().
#include <QMainWindow>
#include <QString>

class QMenu;
class QTextEdit;

namespace kv {

class DocumentView : public QMainWindow {
  Q_OBJECT
public:
  // `windowClass` names the class (for its closing handler and 新建文件).
  DocumentView(const QString& windowClass, const QString& designCaption, QWidget* parent = nullptr);

  QTextEdit* richTextBox() const { return box_; }
  // Replaces the box's whole text (plain text, CR LF breaks allowed).
  void setBoxText(const QString& text);
  QString windowClass() const { return windowClass_; }

protected:
  // Adds the 编辑 menu; call once the window's own menus stand in the bar.
  void finishMenus();
  // 退出 of this window: ends the program unless a window says otherwise.
  virtual void exitCommand();
  // Closing the window with its window button shows the main window again.
  void closeEvent(QCloseEvent* e) override;

private:
  QString windowClass_;
  QTextEdit* box_;
  QMenu* fileMenu_;
};

}  // namespace kv
