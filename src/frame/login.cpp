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
  backToText1 = false;
  // Two different texts, or none at all (a login that opens on an empty Enter guards nothing):
  // refused with a line on the surface, both boxes empty, typing starts again in the first.
  if (Text2 != Text1 || Text1.isEmpty()) {
    printed << (Text2 != Text1 ? kPasswordMismatch : kEmptyPassword);
    Text1.clear();
    Text2.clear();
    backToText1 = true;
    return;
  }
  const auto result = p.store.replace(Text1);
  if (!result) {
    p.dlg.message(result.error().message);
    return;
  }
  Text1.clear();
  Text2.clear();
  // A change from 密码设置 is confirmed; at the first start the login that follows says enough.
  if (!showLoginAfter) p.dlg.message(kPasswordChanged);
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
  backToText1 = false;
}

QString Form11::purpose() const { return showLoginAfter ? kFirstStartPurpose : QString(); }

Form11& Form11::defaultWindow() {
  static Form11 w;
  return w;
}

}  // namespace kv
