#include "equations/register.h"

namespace kv {
void registerEquationWindows() {}
}  // namespace kv
