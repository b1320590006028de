#include "frame/register.h"

#include "frame/mainwindow.h"

namespace kv {
void registerFrameWindows() { registerMainWindow(); }
}  // namespace kv
