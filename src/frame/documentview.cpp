#include "frame/documentview.h"

#include "platform/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QTextEdit>

namespace kv {

namespace {
QAction* addItem(QMenu* m, const QString& caption, const QString& control) {
  QAction* a = m->addAction(caption);
  a->setObjectName(control);
  return a;
}
}  // namespace

DocumentView::DocumentView(const QString& windowClass, const QString& designCaption, QWidget* parent)
    : QMainWindow(parent), windowClass_(windowClass) {
  setWindowTitle(designCaption);
  box_ = new QTextEdit(this);
  box_->setObjectName(QStringLiteral("RichTextBox1"));
  box_->setAcceptRichText(true);
  QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
  f.setPointSize(12);
  box_->setFont(f);
  setCentralWidget(box_);
  resize(900, 640);

  fileMenu_ = menuBar()->addMenu(QStringLiteral("文件"));
  fileMenu_->setObjectName(QStringLiteral("yywr"));
  for (auto [caption, control] : {std::pair{u"新建文件", u"uvyw"}, std::pair{u"打开文件", u"rgyw"},
                                  std::pair{u"保存文件", u"wdyw"}, std::pair{u"打印文件", u"rqyw"}}) {
    addItem(fileMenu_, QString::fromUtf16(caption), QString::fromUtf16(control))->setEnabled(false);
  }
  QAction* exit = addItem(fileMenu_, QStringLiteral("退出"), QStringLiteral("vebm"));
  connect(exit, &QAction::triggered, this, [this] { exitCommand(); });
}

void DocumentView::finishMenus() {
  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑"));
  edit->setObjectName(QStringLiteral("xylk"));
  for (auto [caption, control] : {std::pair{u"拷贝", u"rfmh"}, std::pair{u"剪切", u"ueav"}, std::pair{u"粘贴", u"ohmh"},
                                  std::pair{u"插入对象", u"rtcq"}, std::pair{u"字体", u"pbws"}}) {
    addItem(edit, QString::fromUtf16(caption), QString::fromUtf16(control))->setEnabled(false);
  }
}

void DocumentView::setBoxText(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box_->setPlainText(plain);
}

void DocumentView::exitCommand() { windows().quit(); }

void DocumentView::closeEvent(QCloseEvent* e) {
  e->accept();
  windows().show(cls::MainWindow);
}

}  // namespace kv
