#pragma once
#include "exercise/exercise.h"

namespace kv {
// 应用题, 文字题, 平面图形 and 立体图形 commands of 自动出题.
void registerWordProblems(ExerciseCommands& commands);
}  // namespace kv
