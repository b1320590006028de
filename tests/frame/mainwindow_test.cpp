// The main window's menu bar under the offscreen platform: captions, control names, order, and
// the command each item runs.
#include "frame/mainwindow.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace kv;

namespace {
test::FakeWindows everyWindow() {
  test::FakeWindows w;
  for (const auto& t : toolCommands()) w.available.insert(t.windowClass);
  for (const QString& c : {cls::MainWindow, cls::Password, cls::Help}) w.available.insert(c);
  w.loaded.insert(cls::MainWindow);
  return w;
}

// "caption" for a command, "caption[item|item]" for a submenu.
QStringList menuLayout(QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions()) {
    if (QMenu* m = a->menu()) {
      QStringList items;
      for (QAction* i : m->actions()) items << i->text();
      EXPECT_EQ(m->objectName(), a->text());
      out << a->text() + "[" + items.join("|") + "]";
    } else {
      EXPECT_EQ(a->objectName(), a->text());
      out << a->text();
    }
  }
  return out;
}
}  // namespace

TEST(MainWindowView, MenuBarCaptionsControlsAndOrder) {
  test::FakeWindows w = everyWindow();
  MainWindowView view(w);
  EXPECT_EQ(view.windowTitle(), "Kalvimo");
  EXPECT_EQ(menuLayout(view.menuBar()),
            (QStringList{"整数出题自动化", "小数出题自动化", "分数出题自动化",
                         "速算出题自动化[整数速算出题自动化|小数速算出题自动化]",
                         "试卷出题自动化[整数试卷出题自动化|分数试卷出题自动化|小数试卷出题自动化]", "考试无纸化",
                         "数学官能团", "混合运算", "一元一次方程", "一元二次方程", "二元一次方程",
                         "系统管理[密码设置|系统帮助]", "退出系统"}));
}

TEST(MainWindowView, ItemsRunTheirCommands) {
  test::FakeWindows w = everyWindow();
  MainWindowView view(w);
  numberMode() = "";
  view.findChild<QAction*>("小数速算出题自动化")->trigger();
  EXPECT_EQ(numberMode(), "小数");
  view.findChild<QAction*>("密码设置")->trigger();
  view.findChild<QAction*>("退出系统")->trigger();
  EXPECT_EQ(w.log, (QStringList{"unload MDIForm1", "show Tallyvo", "caption Tallyvo=小数速算出题自动化",
                                "show Form11", "quit"}));
}

TEST(MainWindowView, ItemsOfWindowsNotInTheProgramStandDisabled) {
  test::FakeWindows w;
  w.available.insert(cls::Exercise);
  MainWindowView view(w);
  EXPECT_TRUE(view.findChild<QAction*>("整数出题自动化")->isEnabled());
  EXPECT_FALSE(view.findChild<QAction*>("分数出题自动化")->isEnabled());
  EXPECT_FALSE(view.findChild<QMenu*>("速算出题自动化")->menuAction()->isEnabled());
  EXPECT_TRUE(view.findChild<QAction*>("退出系统")->isEnabled());
}

// Closed as the last window, the frame ends the program: what the end must agree to is asked
// first, and a refusal keeps the frame open.  With another window still open nothing is asked.
TEST(MainWindowView, ClosingItAsTheLastWindowAsksWhatTheEndMustAgreeTo) {
  test::FakeWindows windows = everyWindow();
  int asked = 0;
  bool answer = false;
  WindowRegistry::instance().setEndGuard(QStringLiteral("test"), [&] {
    ++asked;
    return answer;
  });
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  {
    MainWindowView view(windows);
    view.show();
    QWidget other;
    other.show();
    EXPECT_TRUE(view.close());
    EXPECT_EQ(asked, 0);
    view.show();
    other.hide();
    EXPECT_FALSE(view.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(view.isVisible());
    answer = true;
    EXPECT_TRUE(view.close());
    EXPECT_EQ(asked, 2);
  }
  WindowRegistry::instance().setEndGuard(QStringLiteral("test"), {});
}
