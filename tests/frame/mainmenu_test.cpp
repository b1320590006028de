/*
 * Tests the menu model behind MDIForm1: which window each tool command opens, how it sets the
 * shared number mode and a caption, how items are grouped, and how enabling follows the window
 * classes a FakeWindows reports as available. MDIForm1 acts only through the FakeWindows it is
 * given, whose log records each unload, show, caption and quit in order. It also acts through the
 * global numberMode(), which keeps its value between tests and so is set before each use.
 */
#include "frame/mainmenu.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Every class a menu item can open is marked available and only the main window is loaded, so no
// command is refused for a missing window.
test::FakeWindows allWindows() {
  test::FakeWindows w;
  for (const auto& t : toolCommands()) w.available.insert(t.windowClass);
  w.available.insert(cls::MainWindow);
  w.available.insert(cls::Password);
  w.available.insert(cls::Help);
  w.loaded.insert(cls::MainWindow);
  return w;
}
}  // namespace

TEST(MainMenu, ToolCommandsSetModeUnloadShowAndCaption) {
  struct Case {
    const char* control;
    const char* modeAfter;  // starting from "x"
    const char* cls;
    const char* caption;    // "" when none is set
  };
  // The integer and decimal tools set the mode to their kind; each other tool leaves the starting
  // x untouched, which its row checks.
  const Case cases[] = {
      {"整数出题自动化", "整数", "自动出题", ""},
      {"小数出题自动化", "小数", "自动出题", ""},
      {"分数出题自动化", "x", "分数", ""},
      {"整数速算出题自动化", "整数", "Tallyvo", "整数速算出题自动化"},
      {"小数速算出题自动化", "小数", "Tallyvo", "小数速算出题自动化"},
      {"整数试卷出题自动化", "整数", "试卷出题", "整数试卷出题自动化"},
      {"小数试卷出题自动化", "小数", "试卷出题", "小数试卷出题自动化"},
      {"分数试卷出题自动化", "x", "分数试卷", ""},
      {"考试无纸化", "x", "六年级数学分数试卷", ""},
      {"数学官能团", "x", "oipcl", ""},
      {"混合运算", "x", "整式方程器", "混合运算"},
      {"一元一次方程", "x", "一元一次方程器", "解一元一次方程"},
      {"一元二次方程", "x", "一元二次方程器", "解一元二次方程"},
      {"二元一次方程", "x", "二元一次方程器", "解二元一次方程"},
  };
  for (const auto& c : cases) {
    // A fresh fake for each case keeps each log to a single command, while numberMode is global
    // and must be reset every time.
    test::FakeWindows w = allWindows();
    numberMode() = "x";
    MDIForm1 form(w);
    ASSERT_TRUE(form.runTool(QString::fromUtf8(c.control))) << c.control;
    EXPECT_EQ(numberMode(), QString::fromUtf8(c.modeAfter)) << c.control;
    QStringList want{"unload MDIForm1", "show " + QString::fromUtf8(c.cls)};
    // The caption entry follows the show, and appears only for tools that set one.
    if (*c.caption) want << "caption " + QString::fromUtf8(c.cls) + "=" + QString::fromUtf8(c.caption);
    EXPECT_EQ(w.log, want) << c.control;
  }
}

TEST(MainMenu, WindowsNotInTheProgramDoNothing) {
  // Nothing is available here, so the tool is refused before it changes the mode or touches any
  // window.
  test::FakeWindows w;
  w.loaded.insert(cls::MainWindow);
  numberMode() = "小数";
  MDIForm1 form(w);
  EXPECT_FALSE(form.toolAvailable("整数速算出题自动化"));
  form.runTool("整数速算出题自动化");
  EXPECT_TRUE(w.log.isEmpty());
  EXPECT_EQ(numberMode(), "小数");
}

TEST(MainMenu, DialogsOpenBesideTheMainWindowAndExitQuits) {
  test::FakeWindows w = allWindows();
  MDIForm1 form(w);
  // The password and help dialogs open without unloading the main window, unlike the tool
  // commands.
  form.密码设置_Click();
  form.系统帮助_Click();
  form.退出系统_Click();
  EXPECT_EQ(w.log, (QStringList{"show Form11", "show Form13", "quit"}));
  EXPECT_TRUE(w.isLoaded(cls::MainWindow));
}

TEST(MainMenu, MenuBarHasThirteenEntriesInOrder) {
  ASSERT_EQ(mainMenuBar().size(), 13);
  EXPECT_EQ(mainMenuBar().front(), "整数出题自动化");
  EXPECT_EQ(mainMenuBar().back(), "退出系统");
}

namespace {
// "control" for a command, "control[item|item]" for a submenu.
QStringList layout(const std::vector<MenuNode>& nodes) {
  QStringList out;
  for (const MenuNode& n : nodes) {
    // Every node, at any depth, must carry its control name as its caption.
    EXPECT_EQ(n.caption, n.control);
    out << (n.children.empty() ? n.control : n.control + "[" + layout(n.children).join("|") + "]");
  }
  return out;
}
// Searches only the given level, not the children; a name that is not found records a test failure
// and returns a static empty node, never a dangling reference.
const MenuNode& node(const std::vector<MenuNode>& tree, const QString& control) {
  for (const MenuNode& n : tree)
    if (n.control == control) return n;
  static const MenuNode none;
  ADD_FAILURE() << control.toStdString();
  return none;
}
}  // namespace

TEST(MainMenu, TreeGroupsToolsUnderTheirBarEntries) {
  const std::vector<MenuNode> tree = mainMenuTree();
  QStringList bar;
  for (const MenuNode& n : tree) bar << n.control;
  EXPECT_EQ(bar, mainMenuBar());
  // filter keeps only the entries holding a bracket, that is the submenus, so this checks their
  // children and the children's order.
  EXPECT_EQ(layout(tree).filter("["),
            (QStringList{"速算出题自动化[整数速算出题自动化|小数速算出题自动化]",
                         "试卷出题自动化[整数试卷出题自动化|分数试卷出题自动化|小数试卷出题自动化]",
                         "系统管理[密码设置|系统帮助]"}));
}

TEST(MainMenu, EnablingFollowsTheWindowsInTheProgram) {
  const std::vector<MenuNode> tree = mainMenuTree();
  test::FakeWindows w;
  // Only two window classes are available, so most tool items must come out disabled.
  w.available.insert(cls::Exercise);
  w.available.insert(cls::FractionPaper);
  MDIForm1 form(w);
  EXPECT_TRUE(form.enabled(node(tree, "整数出题自动化")));
  EXPECT_FALSE(form.enabled(node(tree, "分数出题自动化")));
  EXPECT_FALSE(form.enabled(node(tree, "速算出题自动化")));
  EXPECT_TRUE(form.enabled(node(tree, "试卷出题自动化")));  // one of its tools is in the program
  const MenuNode& system = node(tree, "系统管理");
  EXPECT_TRUE(form.enabled(system));  // stands enabled even with neither of its windows
  EXPECT_FALSE(form.enabled(system.children[0]));
  EXPECT_FALSE(form.enabled(system.children[1]));
  EXPECT_TRUE(form.enabled(node(tree, "退出系统")));
  // enabled reads the fake's current available set on each call, so adding Help afterwards enables
  // its item.
  w.available.insert(cls::Help);
  EXPECT_TRUE(form.enabled(system.children[1]));
}

TEST(MainMenu, RunDispatchesEveryItem) {
  test::FakeWindows w = allWindows();
  MDIForm1 form(w);
  numberMode() = "";
  // 系统管理 is a submenu entry with no command of its own, so running it adds nothing to the log.
  for (const char* control : {"小数速算出题自动化", "密码设置", "系统帮助", "退出系统", "系统管理"}) form.run(control);
  EXPECT_EQ(w.log, (QStringList{"unload MDIForm1", "show Tallyvo", "caption Tallyvo=小数速算出题自动化",
                                "show Form11", "show Form13", "quit"}));
}
