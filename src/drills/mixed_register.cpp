#include "drills/register.h"

namespace kv {
void registerMixedDrills(ExerciseCommands&) {}
}  // namespace kv
