#include "app/registry.h"

#include "equations/register.h"
#include "exercise/register.h"
#include "exercisemenu/exercisemenu.h"
#include "fractions/fractionwindow.h"
#include "fractions/register.h"
#include "frame/documentcommands.h"
#include "frame/login.h"
#include "frame/register.h"
#include "numbertheory/register.h"
#include "papers/papercommands.h"
#include "papers/register.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"
#include "quickcalc/register.h"
#include "quickcalc/tallyvo.h"

namespace kv {

void registerAll() {
  static bool done = false;
  if (done) return;
  done = true;
  registerExerciseCommands(ExerciseCommands::instance());

  registerFrameWindows();
  registerExerciseWindow();
  registerFractionWindows();
  registerWorkbenchWindow();
  registerEquationWindows();
  registerQuickCalcWindows();
  registerPaperWindows();
  // A menu control bound twice is a programming fault, refused where it is bound (the first binding
  // stays): the log names it, the menu tests fail on it, and a debug build stops here.
  const QStringList refused = ExerciseCommands::instance().refused() + FractionCommands::instance().refused() +
                              documentCommandTable().refused() + quickCalcCommands().refused() +
                              paperCommands().refused() + fractionPaperCommands().refused();
  for (const QString& control : refused) qCritical("menu control %s bound twice", qPrintable(control));
  Q_ASSERT_X(refused.isEmpty(), "registerAll", "a menu control bound twice");
}

QString startWindow() {
  // The program starts with the login; on the first start, when this program has just made the
  // file and no password is stored yet, the password dialog comes first and the login follows it.
  // A file that lost its password is reported and the login stays usable (nobody can set a new
  // password without logging in).
  const QString path = databasePath();
  const auto created = ensureDatabase(path);
  if (!created) {
    makeDialogPort(nullptr)->message(created.error().message);
    return cls::Login;
  }
  // A file others could write has just been made private: said once, the start goes on.
  if (!created->isEmpty()) makeDialogPort(nullptr)->message(*created);
  const auto setup = PasswordStore(path).setup();
  if (!setup) {
    makeDialogPort(nullptr)->message(setup.error().message);
    return cls::Login;
  }
  if (*setup == PasswordStore::Setup::FirstStart) {
    Form11::defaultWindow().showLoginAfter = true;
    return cls::Password;
  }
  return cls::Login;
}

}  // namespace kv
