/*
 * Registers the workbench window by passing on to registerWorkbenchView.
 */
#include "numbertheory/register.h"

#include "numbertheory/workbenchview.h"

namespace kv {

void registerWorkbenchWindow() { registerWorkbenchView(); }

}  // namespace kv
