#pragma once
namespace kv {
// The exercise window 自动出题; its commands come from the folders that fill its sections
// (drills, problems, numbertheory).
void registerExerciseWindow();
}  // namespace kv
