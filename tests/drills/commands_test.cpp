/*
 * Checks that ExerciseCommands::addAll registers every name and command pair, that a repeated name
 * keeps only the later command, and that a name never added is reported absent.
 */
#include "drills/exercise.h"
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
  // The window and ports are only passed through to the commands, whose lambdas ignore them.
  自动出题 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  Ports p{rnd, dlg};
  EXPECT_TRUE(table.run(QStringLiteral("aaaa"), w, p));
  EXPECT_TRUE(table.run(QStringLiteral("bbbb"), w, p));
  EXPECT_FALSE(table.has(QStringLiteral("cccc")));
  // The order follows the two run calls, and "first a" is absent because the third pair replaced
  // the first under "aaaa".
  EXPECT_EQ(ran, (QStringList{QStringLiteral("second a"), QStringLiteral("b")}));
}

}  // namespace
