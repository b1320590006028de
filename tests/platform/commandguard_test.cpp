// The one guarded entry of every view: what a command lets out becomes the window's message.
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "support/scripted.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kv;

namespace {

// Every dialog a view opens goes through the scripted dialogs, so a message a guarded command
// shows lands in dlg.messages and dlg.messageTitles.
struct GuardedRun : ::testing::Test {
  test::ScriptedDialogs dlg;
  void SetUp() override {
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  }
  // An empty factory again, so later tests no longer reach this fixture's dlg (captured through
  // this) once it is gone.
  void TearDown() override { setDialogPortFactory({}); }
};

TEST_F(GuardedRun, ACommandThatSucceedsSaysNothing) {
  QWidget view;
  bool ran = false;
  runViewCommand(&view, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(GuardedRun, AnExceptionBecomesTheInternalErrorMessage) {
  QWidget view;
  EXPECT_NO_THROW(runViewCommand(&view, [] { throw std::logic_error("unknown value in a geometry template"); },
                                 QStringLiteral("分数")));
  EXPECT_NO_THROW(runViewCommand(&view, [] { throw std::runtime_error("破损"); }));
  // A thrown value that is no exception has no text of its own: its message is the bare "内部错误。".
  EXPECT_NO_THROW(runViewCommand(&view, [] { throw 7; }));
  EXPECT_EQ(dlg.messages, (QStringList{QStringLiteral("内部错误：unknown value in a geometry template"),
                                       QStringLiteral("内部错误：破损"), QStringLiteral("内部错误。")}));
  // Only the first run names a title; the runs without one give an empty title.
  EXPECT_EQ(dlg.messageTitles, (QStringList{QStringLiteral("分数"), QString(), QString()}));
}

}  // namespace
