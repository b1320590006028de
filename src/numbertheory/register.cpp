#include "numbertheory/register.h"

namespace kv {
void registerNumberTheoryExercises(ExerciseCommands&) {}
void registerWorkbenchWindow() {}
}  // namespace kv
