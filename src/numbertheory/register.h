#pragma once
#include "exercise/exercise.h"

namespace kv {
// Number-theory commands of 自动出题 (整除, 同余).
void registerNumberTheoryExercises(ExerciseCommands& commands);
// The number workbench window oipcl.
void registerWorkbenchWindow();
}  // namespace kv
