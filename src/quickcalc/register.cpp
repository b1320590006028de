#include "quickcalc/register.h"

namespace kv {
void registerQuickCalcWindows() {}
}  // namespace kv
