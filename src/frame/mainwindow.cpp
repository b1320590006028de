#include "frame/mainwindow.h"

#include "platform/commandguard.h"
#include "platform/menubuilder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>

namespace kv {

MainWindowView::MainWindowView(WindowPort& windows) : form_(windows) {
  setWindowTitle(kMainCaption);
  setObjectName(cls::MainWindow);
  auto* area = new QLabel(this);
  area->setAutoFillBackground(true);
  QPalette pal = area->palette();
  pal.setColor(QPalette::Window, QColor(0xAB, 0xAB, 0xAB));  // application-workspace grey
  area->setPalette(pal);
  area->setAlignment(Qt::AlignCenter);
  area->setText(QStringLiteral("<span style='font-size:48pt;color:#fff'>Kalvimo</span>"));
  setCentralWidget(area);

  addMenuNodes(menuBar(), mainMenuTree(),
               {[this](const MenuNode& n) { return form_.enabled(n); }, [this](const QString& c) { runViewCommand(this, [&] { form_.run(c); }); }, {}});
  // Without a window manager "maximized" means nothing: cover the screen ourselves as well.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  setWindowState(Qt::WindowMaximized);
}

void MainWindowView::closeEvent(QCloseEvent* e) {
  // Closed as the last window, the frame ends the program: what the end must agree to (unsaved
  // exam results) is asked first, as at 退出系统.
  bool last = true;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) last = false;
  if (last && QApplication::quitOnLastWindowClosed() && !WindowRegistry::instance().mayEnd()) {
    e->ignore();
    return;
  }
  e->accept();
}

void registerMainWindow() {
  WindowRegistry::instance().add(cls::MainWindow, [] { return new MainWindowView(WindowRegistry::instance()); });
}

}  // namespace kv
