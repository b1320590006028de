// The exercise window under the offscreen platform: a command that fails unexpectedly is told in
// the window's message and the teacher's session goes on.
#include "exercise/exerciseview.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kv;

namespace {

TEST(ExerciseView, AFailingCommandIsReportedNotThrownOut) {
  ExerciseCommands& commands = ExerciseCommands::instance();
  commands.add(QStringLiteral("zzFailing"), [](自动出题& w, Ports&) {
    w.append(QStringLiteral("一半"));
    throw std::logic_error("unknown value in a geometry template");
  });
  commands.add(QStringLiteral("zzWorking"), [](自动出题& w, Ports&) { w.append(QStringLiteral("好")); });
  test::ScriptedDialogs dlg;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  numberMode() = kWholeModeText;
  自动出题 state;
  {
    ExerciseView view(state);
    EXPECT_NO_THROW(view.runCommand(QStringLiteral("zzFailing")));
    EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("内部错误：unknown value in a geometry template")});
    EXPECT_EQ(dlg.messageTitles, QStringList{QString()});
    // The window keeps what the command left and goes on working.
    view.runCommand(QStringLiteral("zzWorking"));
    EXPECT_EQ(state.docText, QStringLiteral("一半好"));
    EXPECT_EQ(dlg.messages.size(), 1);
  }
  setDialogPortFactory({});
}

}  // namespace
