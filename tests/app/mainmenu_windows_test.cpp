// Every tool window the main menu offers, opened from the real menu of the main window under the
// offscreen platform: it gets its caption, the main window goes away, and closing the tool window
// brings the main window back where that window's closing does so.
#include "app/registry.h"
#include "frame/mainmenu.h"
#include "platform/appstate.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(MainMenuWindows, EveryBuiltToolOpensFromTheMenuAndClosesBackToIt) {
  registerAll();
  WindowRegistry& reg = WindowRegistry::instance();
  struct Case {
    const char* control;
    const char* caption;
    bool closingShowsMain;
  };
  const Case cases[] = {
      {"整数出题自动化", "整数出题自动化", true},
      {"小数出题自动化", "小数出题自动化", true},
      {"分数出题自动化", "分数出题自动化", true},
      {"整数速算出题自动化", "整数速算出题自动化", true},
      {"小数速算出题自动化", "小数速算出题自动化", true},
      {"考试无纸化", "考试无纸化——六年级数学分数试卷", true},
      {"数学官能团", "数学官能团", true},
      {"混合运算", "混合运算", false},
      {"一元一次方程", "解一元一次方程", false},
      {"一元二次方程", "解一元二次方程", false},
      {"二元一次方程", "解二元一次方程", false},
  };
  for (const Case& c : cases) {
    const QString control = QString::fromUtf8(c.control);
    reg.show(cls::MainWindow);
    QApplication::processEvents();
    QWidget* main = reg.view(cls::MainWindow);
    ASSERT_NE(main, nullptr);
    auto* action = main->findChild<QAction*>(control);
    ASSERT_NE(action, nullptr) << c.control;
    ASSERT_TRUE(action->isEnabled()) << c.control;
    action->trigger();
    QApplication::processEvents();

    const ToolCommand* tool = nullptr;
    for (const auto& t : toolCommands())
      if (t.control == control) tool = &t;
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(reg.isLoaded(cls::MainWindow)) << c.control;
    QWidget* w = reg.view(tool->windowClass);
    ASSERT_NE(w, nullptr) << c.control;
    EXPECT_TRUE(w->isVisible()) << c.control;
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.control;

    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(reg.isLoaded(tool->windowClass)) << c.control;
    EXPECT_EQ(reg.isLoaded(cls::MainWindow), c.closingShowsMain) << c.control;
  }
}

}  // namespace
}  // namespace kv
