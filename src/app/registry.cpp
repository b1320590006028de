#include "app/registry.h"

#include "drills/oral.h"
#include "drills/register.h"
#include "equations/register.h"
#include "fractions/register.h"
#include "frame/login.h"
#include "frame/register.h"
#include "numbertheory/register.h"
#include "papers/register.h"
#include "platform/commondialog.h"
#include "platform/database.h"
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

QString startWindow() {
  // The program starts with the login; on the first start, with no password stored yet, the
  // password dialog comes first and the login follows it.
  const QString path = databasePath();
  if (const auto created = ensureDatabase(path); !created) {
    makeDialogPort(nullptr)->message(created.error().message);
    return cls::Login;
  }
  const auto stored = PasswordStore(path).hasPassword();
  if (stored && !*stored) {
    Form11::defaultWindow().showLoginAfter = true;
    return cls::Password;
  }
  return cls::Login;
}

}  // namespace kv
