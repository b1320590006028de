#include "papers/register.h"

namespace kv {
void registerPaperWindows() {}
}  // namespace kv
