/*
 * Fills the exercise command table with each command name and its handler: the nine 应用题 and 文字题
 * sections of sections.h, then the 平面图形 and 立体图形 handlers, twelve of them. Every handler takes the
 * window and its Ports.
 */
#include "problems/register.h"

#include "problems/geometry.h"
#include "problems/sections.h"

namespace kv {

void registerWordProblems(ExerciseCommands& commands) {
  // All twenty-one names in this single list are distinct, and each maps to a handler of its own.
  commands.addAll({
      {QStringLiteral("ttuj"), ttuj_Click},
      {QStringLiteral("atuj"), atuj_Click},
      {QStringLiteral("mtuj"), mtuj_Click},
      {QStringLiteral("jguj"), jguj_Click},
      {QStringLiteral("gfuj"), gfuj_Click},
      {QStringLiteral("wouj"), wouj_Click},
      {QStringLiteral("cwjg"), cwjg_Click},
      {QStringLiteral("xwuj"), xwuj_Click},
      {QStringLiteral("ypjg"), ypjg_Click},
      // 平面图形
      {QStringLiteral("tyga"), tyga_Click},
      {QStringLiteral("gyga"), gyga_Click},
      {QStringLiteral("gtllg"), gtllg_Click},
      {QStringLiteral("dqga"), dqga_Click},
      {QStringLiteral("suga"), suga_Click},
      {QStringLiteral("lkmi"), lkmi_Click},
      {QStringLiteral("xwga"), xwga_Click},
      // 立体图形
      {QStringLiteral("tyws"), tyws_Click},
      {QStringLiteral("gyws"), gyws_Click},
      {QStringLiteral("lsws"), lsws_Click},
      {QStringLiteral("lqws"), lqws_Click},
      {QStringLiteral("xwws"), xwws_Click},
  });
}

}  // namespace kv
