#include "fractions/register.h"

namespace kv {
void registerFractionWindows() {}
}  // namespace kv
