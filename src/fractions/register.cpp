/*
 * Adds the one-step, other drill, calculator, print and bank-problem commands to the single
 * FractionCommands table, then registers a factory that opens a FractionDrillView on the default
 * 分数 window.
 */
#include "fractions/register.h"

#include "fractions/bankdrill.h"
#include "fractions/fractionview.h"

namespace kv {

void registerFractionWindows() {
  FractionCommands& commands = FractionCommands::instance();
  registerOneStepDrills(commands);
  registerFractionDrills(commands);
  registerFractionCalculator(commands);
  registerFractionPrint(commands);
  registerBankProblems(commands);
  WindowRegistry::instance().add(cls::FractionDrill,
                                 [] { return new FractionDrillView(分数::defaultWindow(), windows()); });
}

}  // namespace kv
