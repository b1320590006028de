#include "frame/register.h"

#include "frame/dialogviews.h"
#include "frame/documentview.h"
#include "frame/mainwindow.h"

namespace kv {

void registerFrameWindows() {
  registerMainWindow();
  WindowRegistry& r = WindowRegistry::instance();
  r.add(cls::Login, [] { return new LoginView(loginForm()); });
  r.add(cls::Password, [] { return new PasswordView(Form11::defaultWindow()); });
  r.add(cls::Welcome, [] { return new WelcomeView(welcomeForm()); });
  r.add(cls::Help, [] { return new HelpView; });
  // 退出, 退出系统 and every other end of the program first ask about unsaved documents.
  r.setEndGuard(QStringLiteral("documents"), &DocumentView::mayEndProgram);
}

}  // namespace kv
