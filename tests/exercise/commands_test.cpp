#include "exercise/exercise.h"
#include "platform/appstate.h"
#include "support/scripted.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

TEST(ExerciseCommandTable, AddAllRegistersEachPairAndALaterOneReplaces) {
  QStringList ran;
  ExerciseCommands table;
  table.addAll({
      {QStringLiteral("aaaa"), [&](自动出题&, Ports&) { ran << QStringLiteral("first a"); }},
      {QStringLiteral("bbbb"), [&](自动出题&, Ports&) { ran << QStringLiteral("b"); }},
      {QStringLiteral("aaaa"), [&](自动出题&, Ports&) { ran << QStringLiteral("second a"); }},
  });
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg};
  EXPECT_TRUE(table.run(QStringLiteral("aaaa"), w, p));
  EXPECT_TRUE(table.run(QStringLiteral("bbbb"), w, p));
  EXPECT_FALSE(table.has(QStringLiteral("cccc")));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("second a"), QStringLiteral("b")}));
}

}  // namespace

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
  EXPECT_EQ(exerciseLoadCaption(numberModeFromText("")), "");
}
