// Every window's whole menu tree, walked after the program's registration: each leaf has its
// command, and the window's built menu shows it (enabled where the window enables by command).
#include "app/registry.h"
#include "exercise/exercise.h"
#include "exercisemenu/exercisemenu.h"
#include "fractions/fractionwindow.h"
#include "frame/documentcommands.h"
#include "frame/mainmenu.h"
#include "numbertheory/workbench.h"
#include "papers/papercommands.h"
#include "papers/wholepaper.h"
#include "papers/fractionpaper.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/windows.h"
#include "quickcalc/tallyvo.h"
#include "support/menuwalk.h"
#include "support/scripted.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kv {
namespace {

struct MenuWalk : ::testing::Test {
  WindowRegistry& reg = WindowRegistry::instance();
  test::ScriptedDialogs dlg;  // every question cancelled

  void SetUp() override {
    registerAll();
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    numberMode() = kWholeModeText;
  }
  void TearDown() override { setDialogPortFactory({}); }

  // The default window of `cls`, opened as the main menu opens it.
  QWidget& open(const QString& cls) {
    reg.show(cls);
    QApplication::processEvents();
    QWidget* w = reg.view(cls);
    EXPECT_NE(w, nullptr) << cls.toStdString();
    return *w;
  }
  void close(const QString& cls) {
    reg.unload(cls);
    QApplication::processEvents();
  }
  // 文件 and 编辑 of a document window: each item has its document command.
  static void expectDocumentMenus(const QWidget& view) {
    test::expectCommandBehindEveryLeaf({documentFileMenu(), documentEditMenu()}, view,
                                       [](const QString& c) { return DocumentCommands::has(c); });
  }
};

TEST_F(MenuWalk, MainWindow) {
  QWidget& view = open(cls::MainWindow);
  MDIForm1 form(reg);
  test::expectCommandBehindEveryLeaf(mainMenuTree(), view,
                                     [&](const QString& c) { return form.enabled(MenuNode{c, c, {}}); });
  close(cls::MainWindow);
}

TEST_F(MenuWalk, ExerciseWindow) {
  QWidget& view = open(cls::Exercise);
  const ExerciseCommands& commands = ExerciseCommands::instance();
  test::expectCommandBehindEveryLeaf({calculatorMenuItem(), exerciseMenuTree()}, view,
                                     [&](const QString& c) { return commands.has(c); });
  expectDocumentMenus(view);
  close(cls::Exercise);
}

TEST_F(MenuWalk, FractionWindow) {
  QWidget& view = open(cls::FractionDrill);
  const FractionCommands& commands = FractionCommands::instance();
  test::expectCommandBehindEveryLeaf(fractionMenuTree(), view, [&](const QString& c) { return commands.has(c); });
  close(cls::FractionDrill);
}

// The sheet and paper windows keep their commands in a table run by control: a leaf has its
// command when running it on a scratch window finds one.
TEST_F(MenuWalk, QuickCalcWindow) {
  QWidget& view = open(cls::QuickCalc);
  test::expectCommandBehindEveryLeaf(quickCalcMenu(), view, [&](const QString& c) {
    Tallyvo scratch;
    QuickCalcPorts ports{programRandom(), dlg, NumberMode::Whole};
    return runQuickCalcCommand(c, scratch, ports);
  });
  expectDocumentMenus(view);
  close(cls::QuickCalc);
}

TEST_F(MenuWalk, PaperWindow) {
  QWidget& view = open(cls::Paper);
  test::expectCommandBehindEveryLeaf(paperMenuItems(), view, [&](const QString& c) {
    试卷出题 scratch;
    return runPaperCommand(c, scratch, programRandom(), dlg, NumberMode::Whole);
  });
  expectDocumentMenus(view);
  close(cls::Paper);
}

TEST_F(MenuWalk, FractionPaperWindow) {
  QWidget& view = open(cls::FractionPaper);
  test::expectCommandBehindEveryLeaf(paperMenuItems(), view, [&](const QString& c) {
    分数试卷 scratch;
    return runFractionPaperCommand(c, scratch, programRandom(), dlg);
  });
  expectDocumentMenus(view);
  close(cls::FractionPaper);
}

// Every item of the workbench chooses an operation the button then runs.
TEST_F(MenuWalk, Workbench) {
  QWidget& view = open(cls::Workbench);
  test::expectCommandBehindEveryLeaf(oipcl::menuTree(), view, [](const QString& c) {
    oipcl scratch;
    scratch.menuClick(c);
    return static_cast<bool>(scratch.job());
  });
  close(cls::Workbench);
}

// Every control of every window's menus runs exactly one command: it has one, its window's table
// refused no second binding of it, and no two items of a window share a control.  Every window
// with a command table binds only controls its menus hold.
TEST_F(MenuWalk, EveryControlOfEveryWindowHasExactlyOneCommand) {
  struct Window {
    const char* name;
    std::vector<MenuNode> menus;
    std::function<bool(const QString&)> has;
    QStringList refused;  // second bindings the window's table turned away
    QStringList bound;    // controls its table binds (empty: the window has no table)
  };
  MDIForm1 form(reg);
  const ExerciseCommands& exercise = ExerciseCommands::instance();
  const FractionCommands& fractions = FractionCommands::instance();
  std::vector<MenuNode> documentMenus{documentFileMenu(), documentEditMenu()};
  const std::vector<Window> windows{
      {"main", mainMenuTree(), [&](const QString& c) { return form.enabled(MenuNode{c, c, {}}); }, {}, {}},
      {"document", documentMenus, [](const QString& c) { return DocumentCommands::has(c); },
       documentCommandTable().refused(), documentCommandTable().controls()},
      {"exercise", {exercise.calculatorItem(), exercise.menuTree()}, [&](const QString& c) { return exercise.has(c); },
       exercise.refused(), exercise.controls()},
      {"fractions", fractionMenuTree(), [&](const QString& c) { return fractions.has(c); }, fractions.refused(),
       fractions.controls()},
      {"quickcalc", quickCalcMenu(),
       [&](const QString& c) {
         Tallyvo scratch;
         QuickCalcPorts ports{programRandom(), dlg, NumberMode::Whole};
         return runQuickCalcCommand(c, scratch, ports);
       },
       quickCalcCommands().refused(), quickCalcCommands().controls()},
      {"paper", paperMenuItems(),
       [&](const QString& c) {
         试卷出题 scratch;
         return runPaperCommand(c, scratch, programRandom(), dlg, NumberMode::Whole);
       },
       paperCommands().refused(), paperCommands().controls()},
      {"fraction paper", paperMenuItems(),
       [&](const QString& c) {
         分数试卷 scratch;
         return runFractionPaperCommand(c, scratch, programRandom(), dlg);
       },
       fractionPaperCommands().refused(), fractionPaperCommands().controls()},
      {"workbench", oipcl::menuTree(),
       [](const QString& c) {
         oipcl scratch;
         scratch.menuClick(c);
         return static_cast<bool>(scratch.job());
       },
       {}, {}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    EXPECT_TRUE(w.refused.isEmpty()) << w.refused.join(u' ').toStdString();
    QStringList controls;
    test::forEachLeaf(w.menus, [&](const MenuNode& leaf) { controls << leaf.control; });
    ASSERT_FALSE(controls.isEmpty());
    for (const QString& c : controls) {
      EXPECT_TRUE(w.has(c)) << c.toStdString();
      EXPECT_EQ(controls.count(c), 1) << c.toStdString();
    }
    for (const QString& c : w.bound) EXPECT_TRUE(controls.contains(c)) << c.toStdString() << " has no menu item";
  }
}

}  // namespace
}  // namespace kv
