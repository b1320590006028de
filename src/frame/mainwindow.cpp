#include "frame/mainwindow.h"

#include "platform/commandguard.h"
#include "platform/menubuilder.h"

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

void registerMainWindow() {
  WindowRegistry::instance().add(cls::MainWindow, [] { return new MainWindowView(WindowRegistry::instance()); });
}

}  // namespace kv
