#include "problems/register.h"

#include "problems/sections.h"

namespace kv {

void registerWordProblems(ExerciseCommands& commands) {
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
  });
}

}  // namespace kv
