#include "numbertheory/register.h"

#include "numbertheory/exercises.h"
#include "numbertheory/workbenchview.h"

namespace kv {

void registerNumberTheoryExercises(ExerciseCommands& commands) {
  commands.addAll({
      {QStringLiteral("lowo"), lowo_Click},
      {QStringLiteral("rowo"), rowo_Click},
      {QStringLiteral("wqro"), wqro_Click},
      {QStringLiteral("jdrlo"), jdrlo_Click},
      {QStringLiteral("jdlo"), jdlo_Click},
      {QStringLiteral("jiwo"), jiwo_Click},
      {QStringLiteral("gumw"), gumw_Click},
      {QStringLiteral("mwxe"), mwxe_Click},
      {QStringLiteral("gpyt"), gpyt_Click},
  });
}

void registerWorkbenchWindow() { registerWorkbenchView(); }

}  // namespace kv
