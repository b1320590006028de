#pragma once
#include <QString>

namespace kv {
// Registers every window class and every generator command of the program.  Idempotent.
void registerAll();
// The window the program opens on.
QString startWindow();
}  // namespace kv
