/*
 * Registers two makers for the quick-calculation class. The registry's maker views the shared
 * default state, while the document maker gives each window its own fresh state.
 */
#include "quickcalc/register.h"

#include "frame/documentview.h"
#include "platform/windows.h"
#include "quickcalc/tallyvoview.h"

namespace kv {
void registerQuickCalcWindows() {
  WindowRegistry::instance().add(cls::QuickCalc, [] { return new TallyvoView(Tallyvo::defaultWindow()); });
  registerDocumentWindowMaker(cls::QuickCalc, [] { return new TallyvoView(std::make_unique<Tallyvo>()); });
}
}  // namespace kv
