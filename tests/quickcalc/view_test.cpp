// The window Tallyvo under the offscreen platform: opened from the main menu, its menu bar, the
// two commands on the box, 退出 and closing.
#include "frame/mainmenu.h"
#include "frame/mainwindow.h"
#include "platform/appstate.h"
#include "quickcalc/register.h"
#include "quickcalc/tallyvoview.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace kv::test {
namespace {

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  registerMainWindow();
  registerQuickCalcWindows();
}

QStringList barTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  return titles;
}

TEST(TallyvoWindow, OpensFromTheMainMenuDrawsAndKeysAndClosesBackToTheMainWindow) {
  registerOnce();
  numberMode() = kWhole;  // as the main menu leaves it
  auto& reg = WindowRegistry::instance();
  MDIForm1 form(reg);
  reg.show(cls::MainWindow);
  EXPECT_TRUE(form.toolAvailable(QStringLiteral("小数速算出题自动化")));
  form.runTool(QStringLiteral("小数速算出题自动化"));
  QApplication::processEvents();
  EXPECT_EQ(numberMode(), kDecimal);
  EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
  auto* view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("小数速算出题自动化"));
  EXPECT_EQ(barTitles(view->menuBar()),
            (QStringList{QStringLiteral("文件"), QStringLiteral("出题"), QStringLiteral("计算"), QStringLiteral("编辑")}));

  view->findChild<QAction*>(QStringLiteral("bmjg"))->trigger();
  const QString sheet = view->richTextBox()->toPlainText();
  EXPECT_TRUE(sheet.startsWith(QStringLiteral("速算下面各题：\n")));
  EXPECT_EQ(sheet.size(), 8 + 100 * 82);
  EXPECT_EQ(Tallyvo::defaultWindow().sheetMode, NumberMode::Decimal);

  view->findChild<QAction*>(QStringLiteral("yfth"))->trigger();
  EXPECT_TRUE(view->richTextBox()->toPlainText().startsWith(QStringLiteral("参考答案：\n")));
  const QString key = Tallyvo::defaultWindow().docText;

  // 退出 shows the main window and leaves the sheet window open.
  view->findChild<QAction*>(QStringLiteral("vebm"))->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  EXPECT_TRUE(reg.isLoaded(cls::QuickCalc));

  // Closing shows the main window; reopened in the other mode, the window keeps its document and
  // its key still follows the sheet's mode.
  reg.unload(cls::MainWindow);
  view->close();
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::QuickCalc));
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  form.runTool(QStringLiteral("整数速算出题自动化"));
  QApplication::processEvents();
  view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("整数速算出题自动化"));
  EXPECT_EQ(Tallyvo::defaultWindow().docText, key);
  view->findChild<QAction*>(QStringLiteral("yfth"))->trigger();
  EXPECT_EQ(Tallyvo::defaultWindow().docText, key);
  view->close();
  QApplication::processEvents();
}

TEST(TallyvoWindow, ANewWindowHasItsOwnSheet) {
  registerOnce();
  numberMode() = kWhole;  // as the main menu leaves it
  auto& reg = WindowRegistry::instance();
  reg.show(cls::QuickCalc);
  auto* view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  view->runCommand(QStringLiteral("bmjg"));
  const ItemSlots before = Tallyvo::defaultWindow().items;

  DocumentBox* made = documentWindowMaker().makeWindow(cls::QuickCalc);
  auto* other = dynamic_cast<TallyvoView*>(made);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->windowTitle(), QStringLiteral("中国Tallyvo"));
  other->runCommand(QStringLiteral("bmjg"));
  EXPECT_EQ(other->state().docText.size(), 9 + 100 * 82);
  EXPECT_NE(&other->state(), &Tallyvo::defaultWindow());
  EXPECT_EQ(Tallyvo::defaultWindow().items.order, before.order);
  EXPECT_EQ(Tallyvo::defaultWindow().items.shown, before.shown);
  other->close();
  view->close();
  QApplication::processEvents();
}

}  // namespace
}  // namespace kv::test
