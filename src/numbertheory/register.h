#pragma once

namespace kv {
// The number workbench window oipcl.  The folder's 自动出题 commands (整除, 同余) are bound in the
// window's command table, src/exercisemenu.
void registerWorkbenchWindow();
}  // namespace kv
