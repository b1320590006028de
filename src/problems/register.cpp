#include "problems/register.h"

#include "problems/sections.h"

namespace kv {

void registerWordProblems(ExerciseCommands& commands) {
  commands.add(QStringLiteral("ttuj"), ttuj_Click);
  commands.add(QStringLiteral("atuj"), atuj_Click);
  commands.add(QStringLiteral("mtuj"), mtuj_Click);
  commands.add(QStringLiteral("jguj"), jguj_Click);
  commands.add(QStringLiteral("gfuj"), gfuj_Click);
  commands.add(QStringLiteral("wouj"), wouj_Click);
  commands.add(QStringLiteral("cwjg"), cwjg_Click);
  commands.add(QStringLiteral("xwuj"), xwuj_Click);
  commands.add(QStringLiteral("ypjg"), ypjg_Click);
}

}  // namespace kv
