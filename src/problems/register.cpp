#include "problems/register.h"

namespace kv {
void registerWordProblems(ExerciseCommands&) {}
}  // namespace kv
