/*
 * Registers arithmetic drills: the function adds nothing to the command table.
 */
#include "drills/register.h"

namespace kv {
void registerArithmeticDrills(ExerciseCommands&) {}
}  // namespace kv
