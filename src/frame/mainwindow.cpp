#include "frame/mainwindow.h"

#include <QAction>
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

  for (const QString& bar : mainMenuBar()) {
    std::vector<const ToolCommand*> items;
    for (const auto& t : toolCommands())
      if (t.menu == bar) items.push_back(&t);
    if (items.size() == 1 && items.front()->control == bar) {
      QAction* a = menuBar()->addAction(bar);
      a->setObjectName(bar);
      a->setEnabled(form_.toolAvailable(bar));
      connect(a, &QAction::triggered, this, [this, bar] { form_.runTool(bar); });
    } else if (!items.empty()) {
      QMenu* m = menuBar()->addMenu(bar);
      m->setObjectName(bar);
      bool any = false;
      for (const ToolCommand* t : items) {
        QAction* a = m->addAction(t->control);
        a->setObjectName(t->control);
        a->setEnabled(form_.toolAvailable(t->control));
        any = any || a->isEnabled();
        const QString control = t->control;
        connect(a, &QAction::triggered, this, [this, control] { form_.runTool(control); });
      }
      m->menuAction()->setEnabled(any);
    } else if (bar == QStringLiteral("系统管理")) {
      QMenu* m = menuBar()->addMenu(bar);
      m->setObjectName(bar);
      QAction* pw = m->addAction(QStringLiteral("密码设置"));
      pw->setObjectName(QStringLiteral("密码设置"));
      pw->setEnabled(windows.has(cls::Password));
      connect(pw, &QAction::triggered, this, [this] { form_.密码设置_Click(); });
      QAction* help = m->addAction(QStringLiteral("系统帮助"));
      help->setObjectName(QStringLiteral("系统帮助"));
      help->setEnabled(windows.has(cls::Help));
      connect(help, &QAction::triggered, this, [this] { form_.系统帮助_Click(); });
    } else if (bar == QStringLiteral("退出系统")) {
      QAction* a = menuBar()->addAction(bar);
      a->setObjectName(bar);
      connect(a, &QAction::triggered, this, [this] { form_.退出系统_Click(); });
    }
  }
  // Without a window manager "maximized" means nothing: cover the screen ourselves as well.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  setWindowState(Qt::WindowMaximized);
}

void registerMainWindow() {
  WindowRegistry::instance().add(cls::MainWindow, [] { return new MainWindowView(WindowRegistry::instance()); });
}

}  // namespace kv
