// The geometry commands run from the real 出题 menu of the exercise window under the offscreen
// platform, in both number modes; every item of that menu stands enabled.
#include "app/registry.h"
#include "exercise/exercise.h"
#include "exercisemenu/exercisemenu.h"
#include "exercise/exerciseview.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "support/menuwalk.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(GeometryMenu, EveryFigureCommandRunsFromTheMenu) {
  registerAll();
  test::ScriptedDialogs dlg;
  // Every dialog a command opens is answered from dlg instead of a real window; the factory is
  // cleared at the end so later tests get the Qt dialogs back.
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  for (const char* mode : {"整数", "小数"}) {
    numberMode() = QString::fromUtf8(mode);  // as the main menu leaves it
    自动出题 state;
    ExerciseView view(state);
    // Fails for any leaf of the exercise menu tree that names no command registered in
    // ExerciseCommands.
    test::expectCommandBehindEveryLeaf({exerciseMenuTree()}, view,
                                       [](const QString& c) { return ExerciseCommands::instance().has(c); });
    for (const char* figures : {"mwjg", "qdws"}) {
      auto* menu = view.findChild<QMenu*>(QString::fromLatin1(figures));
      ASSERT_NE(menu, nullptr) << figures;
      // The mwjg menu must hold 7 figure actions and qdws 5.
      EXPECT_EQ(menu->actions().size(), QLatin1String(figures) == QLatin1String("mwjg") ? 7 : 5);
      for (QAction* action : menu->actions()) {
        // One OK answer per action, refilled each time, so an answer one command leaves unused
        // never reaches the next.
        dlg.okAnswers = {true};
        const QString before = state.docText;
        action->trigger();
        QApplication::processEvents();
        // Only the tail that docText grew by after this action is checked, so earlier commands'
        // text is left out.
        const QString added = state.docText.mid(before.size());
        EXPECT_TRUE(added.startsWith(QStringLiteral("解下列问题："))) << action->objectName().toStdString();
        EXPECT_TRUE(added.contains(QStringLiteral("\r\n解：\r\n(1)   "))) << action->objectName().toStdString();
        // The box holds the same text with each \r\n as \n, so docText is converted before
        // comparing.
        EXPECT_EQ(view.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText(),
                  QString(state.docText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      }
    }
    // No message reached the scripted dialogs from any action in this number mode.
    EXPECT_TRUE(dlg.messages.isEmpty());
  }
  setDialogPortFactory({});
}

}  // namespace
}  // namespace kv
