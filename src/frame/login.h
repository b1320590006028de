#pragma once
// The login Form10 and the password dialog Form11: their fields and click handlers, over the
// password store and the ports.  The Qt views copy the text boxes in and out around each click.
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

#include <QString>
#include <QStringList>

namespace kv {

struct LoginPorts {
  const PasswordStore& store;
  DialogPort& dlg;
  WindowPort& windows;
};

class Form10 {
public:
  QString Text1;   // the typed password
  QString Label2;  // the message label, empty at start

  // "确定": the stored password typed exactly leads on to the welcome screen.
  void Command1_Click(LoginPorts& p);
  // "取消": ends the program.
  void Command2_Click(WindowPort& windows);
};

class Form11 {
public:
  QString Text1, Text2;
  // Lines printed on the dialog's surface, one per mismatch.
  QStringList printed;
  // Set at the first start of the program: once a password is stored, the login follows.
  bool showLoginAfter = false;
  // After a refused click the cursor goes back to the first box.
  bool backToText1 = false;

  // "确定": replaces the stored password when both boxes hold the same text.
  void Command1_Click(LoginPorts& p);
  // Each opening of the dialog starts with empty boxes and a clean surface.
  void Form_Load();
  // The surface's text: the printed lines, one under the other.
  QString surfaceText() const { return printed.join(QStringLiteral("\n")); }
  // The line above the boxes that says what the dialog is for (at the first start only).
  QString purpose() const;

  static Form11& defaultWindow();
};

inline const QString kWrongPassword = QStringLiteral("密码不对，请重新输入！");
inline const QString kPasswordMismatch = QStringLiteral("两次输入密码不一致!请重新输入!");
inline const QString kNoPasswordYet = QStringLiteral("还没有设置密码，请先设置密码。");
inline const QString kEmptyPassword = QStringLiteral("密码不能为空，请重新输入！");
inline const QString kFirstStartPurpose = QStringLiteral("首次使用，请设置登录密码");
inline const QString kPasswordChanged = QStringLiteral("密码已修改");

}  // namespace kv
