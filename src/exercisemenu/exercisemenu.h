#pragma once
// The menus of the exercise window 自动出题 and its command table, side by side: the 算题 item, the
// 出题 tree, and the one table that binds each of their controls to the command the folders that
// fill the window's sections export (drills, problems, numbertheory).  It sits above those folders
// so that the table can name their commands; the window itself (src/exercise) links none of them
// and receives menus and table at registration.
#include "exercise/exercise.h"

#include <span>

namespace kv {

// The top-level 算题 item.
const MenuNode& calculatorMenuItem();
// The 出题 menu of the window, in order.
const MenuNode& exerciseMenuTree();
// The window's command table: every control of both menus with its command.
std::span<const ExerciseBinding> exerciseBindings();

// Puts the menus and the table in `commands`; false when a control was bound there already (the
// control is then in commands.refused()).
bool registerExerciseCommands(ExerciseCommands& commands);

}  // namespace kv
