/*
 * Checks the exercise command table, which binds each control name to one handler taking a 自动出题
 * and Ports. add and addAll return false on a name already bound, keep the first handler and
 * record the name in refused(). run returns whether a handler was found for the name. A menu node
 * counts as enabled when a command is bound somewhere below it.
 */
#include "exercise/exercise.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// A control runs one command: a second binding is a programming fault, refused where it is made
// and recorded, and the first binding stays.
TEST(ExerciseCommandTable, ASecondBindingOfAControlIsRefusedAndTheFirstStays) {
  // Static so the captureless lambdas in the constexpr table can reach it; cleared so a repeated
  // run of the test starts empty.
  static QStringList ran;
  ran.clear();
  static constexpr ExerciseBinding table[] = {
      {u"aaaa", [](自动出题&, Ports&) { ran << QStringLiteral("first a"); }},
      {u"bbbb", [](自动出题&, Ports&) { ran << QStringLiteral("b"); }},
      {u"aaaa", [](自动出题&, Ports&) { ran << QStringLiteral("second a"); }},
  };
  ExerciseCommands commands;
  EXPECT_FALSE(commands.addAll(table));
  EXPECT_EQ(commands.refused(), QStringList{QStringLiteral("aaaa")});
  EXPECT_FALSE(commands.add(QStringLiteral("bbbb"), [](自动出题&, Ports&) {}));
  EXPECT_TRUE(commands.add(QStringLiteral("cccc"), [](自动出题&, Ports&) {}));
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg};
  EXPECT_TRUE(commands.run(QStringLiteral("aaaa"), w, p));
  EXPECT_TRUE(commands.run(QStringLiteral("bbbb"), w, p));
  EXPECT_FALSE(commands.run(QStringLiteral("dddd"), w, p));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("first a"), QStringLiteral("b")}));
  EXPECT_EQ(commands.refused(), (QStringList{QStringLiteral("aaaa"), QStringLiteral("bbbb")}));
}

}  // namespace

// Binding "b", two levels down, enables 一 and its submenu 二, while leaf 甲 and branch 三 stay
// disabled.
TEST(ExerciseMenu, SubmenusStandEnabledOnlyWithACommandBelow) {
  ExerciseCommands commands;
  const MenuNode tree{"出题", "top", {{"一", "s1", {{"甲", "a", {}}, {"二", "s2", {{"乙", "b", {}}}}}}, {"三", "s3", {{"丙", "c", {}}}}}};
  commands.add("b", [](自动出题&, Ports&) {});
  EXPECT_TRUE(commands.enabled(tree.children[0]));
  EXPECT_FALSE(commands.enabled(tree.children[0].children[0]));
  EXPECT_TRUE(commands.enabled(tree.children[0].children[1]));
  EXPECT_FALSE(commands.enabled(tree.children[1]));
}

TEST(ExerciseMenu, LoadingCaptionFollowsTheNumberMode) {
  EXPECT_EQ(exerciseLoadCaption(numberModeFromText("整数")), "整数出题自动化");
  EXPECT_EQ(exerciseLoadCaption(numberModeFromText("小数")), "小数出题自动化");
  // Empty text gives a mode whose caption is empty.
  EXPECT_EQ(exerciseLoadCaption(numberModeFromText("")), "");
}
