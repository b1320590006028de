#include "numbertheory/register.h"

#include "numbertheory/exercises.h"
#include "numbertheory/workbenchview.h"

namespace kv {

void registerNumberTheoryExercises(ExerciseCommands& commands) {
  commands.add(QStringLiteral("lowo"), lowo_Click);
  commands.add(QStringLiteral("rowo"), rowo_Click);
  commands.add(QStringLiteral("wqro"), wqro_Click);
  commands.add(QStringLiteral("jdrlo"), jdrlo_Click);
  commands.add(QStringLiteral("jdlo"), jdlo_Click);
  commands.add(QStringLiteral("jiwo"), jiwo_Click);
  commands.add(QStringLiteral("gumw"), gumw_Click);
  commands.add(QStringLiteral("mwxe"), mwxe_Click);
  commands.add(QStringLiteral("gpyt"), gpyt_Click);
}

void registerWorkbenchWindow() { registerWorkbenchView(); }

}  // namespace kv
