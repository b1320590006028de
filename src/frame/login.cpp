#include "frame/login.h"

namespace kv {

void Form10::Command1_Click(LoginPorts& p) {
  const auto result = p.store.check(Text1);
  if (!result) {
    // The database cannot be read: say so and leave the window as it is for another try.
    p.dlg.message(result.error().message);
    return;
  }
  switch (*result) {
    case PasswordStore::Check::Match:
      Text1.clear();
      p.windows.unload(cls::Login);
      p.windows.show(cls::Welcome);
      return;
    case PasswordStore::Check::Mismatch:
      Label2 = kWrongPassword;
      Text1.clear();
      return;
    case PasswordStore::Check::NoPassword:
      // No row to compare with: nobody can log in until a password is set.
      p.dlg.message(kNoPasswordYet);
      p.windows.show(cls::Password);
      return;
  }
}

void Form10::Command2_Click(WindowPort& windows) { windows.quit(); }

void Form11::Command1_Click(LoginPorts& p) {
  if (Text2 != Text1) {
    printed << kPasswordMismatch;
    Text1.clear();
    Text2.clear();
    return;
  }
  const auto result = p.store.replace(Text1);
  if (!result) {
    p.dlg.message(result.error().message);
    return;
  }
  Text1.clear();
  Text2.clear();
  p.windows.unload(cls::Password);
  if (showLoginAfter) {
    showLoginAfter = false;
    p.windows.show(cls::Login);
  }
}

void Form11::Form_Load() {
  printed.clear();
  Text1.clear();
  Text2.clear();
}

Form11& Form11::defaultWindow() {
  static Form11 w;
  return w;
}

}  // namespace kv
