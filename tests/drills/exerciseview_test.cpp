// The exercise window under the offscreen platform: loading, menus, closing and reopening.
#include "exercise/exerciseview.h"
#include "drills/oral.h"
#include "exercisemenu/exercisemenu.h"
#include "exercise/register.h"
#include "frame/mainwindow.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace kv;

namespace {
void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  registerMainWindow();
  registerExerciseWindow();
  registerExerciseCommands(ExerciseCommands::instance());
}
}  // namespace

// The document closed with 不保存 is gone: the window opened again (here in the other mode) starts
// from nothing, and its next command shows its own section only.
TEST(ExerciseWindow, CloseAndReopenStartsFromNothing) {
  registerOnce();
  auto& reg = WindowRegistry::instance();
  numberMode() = "整数";
  MDIForm1 form(reg);
  reg.show(cls::MainWindow);
  form.runTool("整数出题自动化");
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
  auto* view = qobject_cast<ExerciseView*>(reg.view(cls::Exercise));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "整数出题自动化");

  // Run 口算 of multiplication through the window's state, answering Cancel.
  自动出题& state = 自动出题::defaultWindow();
  state.docText.clear();
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  Ports ports{rnd, dlg, NumberMode::Whole};
  ASSERT_TRUE(ExerciseCommands::instance().run("tikt", state, ports));
  EXPECT_TRUE(view->richTextBox()->toPlainText().startsWith("口算下面各题\n"));
  const QString before = state.docText;

  // Closing asks about the drawn sheet (不保存) and shows the main window again.
  test::ScriptedDialogs closing;
  test::ViewDialogs asked(closing);
  closing.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
  view->close();
  EXPECT_EQ(closing.prompts, QStringList{"是否保存对整数出题自动化的修改？"});
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::Exercise));
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));

  form.runTool("小数出题自动化");
  QApplication::processEvents();
  view = qobject_cast<ExerciseView*>(reg.view(cls::Exercise));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "小数出题自动化");
  EXPECT_TRUE(view->richTextBox()->toPlainText().isEmpty());
  EXPECT_TRUE(state.docText.isEmpty());

  ASSERT_TRUE(ExerciseCommands::instance().run("likt", state, ports));
  const QString shown = view->richTextBox()->toPlainText();
  EXPECT_TRUE(shown.startsWith("口算下面各题"));
  EXPECT_FALSE(shown.contains(QString(before).replace("\r\n", "\n")));
  EXPECT_EQ(shown, QString(state.boxText()).replace("\r\n", "\n"));
  view->close();
  QApplication::processEvents();
}

TEST(ExerciseWindow, MenuTreeEnablesOnlyBuiltCommands) {
  registerOnce();
  numberMode() = "整数";
  ExerciseView view(自动出题::defaultWindow());
  auto* tikt = view.findChild<QAction*>("tikt");
  auto* liwt = view.findChild<QAction*>("liwt");
  ASSERT_NE(tikt, nullptr);
  ASSERT_NE(liwt, nullptr);
  EXPECT_TRUE(tikt->isEnabled());
  EXPECT_EQ(liwt->isEnabled(), ExerciseCommands::instance().has("liwt"));
  QStringList bar;
  for (QAction* a : view.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"文件", "算题", "出题", "编辑"}));
  for (const char* control : {"ytjg", "lkif", "mgwt", "yejg", "qdws"})
    EXPECT_NE(view.findChild<QMenu*>(control), nullptr) << control;
  for (const char* control : {"ypjg", "xwws", "thjg", "vebm", "pbws"})
    EXPECT_NE(view.findChild<QAction*>(control), nullptr) << control;
}

// After each command the box shows what it added: with a few sections above, the last line of
// the new one (the key) is in view, not the document's first line.
TEST(ExerciseWindow, BoxScrollsToWhatACommandAdded) {
  registerOnce();
  numberMode() = "整数";
  自动出题& state = 自动出题::defaultWindow();
  state.docText.clear();
  ExerciseView view(state);
  view.resize(700, 400);
  view.show();
  QApplication::processEvents();
  test::ScriptedRandom rnd;
  test::ScriptedDialogs dlg;
  Ports ports{rnd, dlg, NumberMode::Whole};
  QTextEdit* box = view.richTextBox();
  const auto lastLineVisible = [box] {
    QTextCursor end = box->textCursor();
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousBlock);  // the document ends with a line break
    return box->viewport()->rect().intersects(box->cursorRect(end));
  };
  for (int i = 0; i < 6; ++i) {
    dlg.okAnswers.push_back(true);
    ASSERT_TRUE(ExerciseCommands::instance().run("tikt", state, ports));
    QApplication::processEvents();
    EXPECT_TRUE(lastLineVisible()) << "after command " << i + 1;
  }
  EXPECT_GT(box->verticalScrollBar()->value(), 0);
}
