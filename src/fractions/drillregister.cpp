/*
 * Adds the commands of the five further drill groups to the fraction window's table.
 */
#include "fractions/drillkit.h"

namespace kv {

void registerFractionDrills(FractionCommands& commands) {
  registerTwoStepDrills(commands);
  registerMixedDrills(commands);
  registerShortcutDrill(commands);
  registerEquationDrills(commands);
  registerWordProblems(commands);
}

}  // namespace kv
