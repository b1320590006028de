#pragma once
#include "drills/exercise.h"

namespace kv {
// 应用题 and 文字题 commands of 自动出题.
void registerWordProblems(ExerciseCommands& commands);
}  // namespace kv
