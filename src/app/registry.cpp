#include "app/registry.h"

#include "drills/oral.h"
#include "drills/register.h"
#include "equations/register.h"
#include "fractions/register.h"
#include "frame/register.h"
#include "numbertheory/register.h"
#include "papers/register.h"
#include "platform/windows.h"
#include "problems/register.h"
#include "quickcalc/register.h"

namespace kv {

void registerAll() {
  static bool done = false;
  if (done) return;
  done = true;
  ExerciseCommands& commands = ExerciseCommands::instance();
  registerOralDrills(commands);
  registerArithmeticDrills(commands);
  registerMixedDrills(commands);
  registerWordProblems(commands);
  registerNumberTheoryExercises(commands);

  registerFrameWindows();
  registerExerciseWindow();
  registerFractionWindows();
  registerWorkbenchWindow();
  registerEquationWindows();
  registerQuickCalcWindows();
  registerPaperWindows();
}

QString startWindow() { return cls::MainWindow; }

}  // namespace kv
