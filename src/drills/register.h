#pragma once
#include "exercise/exercise.h"

namespace kv {
// Each family of generator commands registers itself in the window's command table.
void registerOralDrills(ExerciseCommands& commands);
void registerArithmeticDrills(ExerciseCommands& commands);  // estimation, written, simplification, patterns, equations
void registerMixedDrills(ExerciseCommands& commands);       // mixed operations, step calculations, calculator
}  // namespace kv
