#pragma once
// Qt views of the login Form10, the password dialog Form11, the welcome screen 欢迎界面 and the help
// window Form13.  Each builds its controls and binds them to the logic of login.h and welcome.h.
#include "frame/login.h"
#include "frame/welcome.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace kv {

class LoginView : public QWidget {
  Q_OBJECT
public:
  explicit LoginView(Form10& form);

private:
  Form10& form_;
  QLineEdit* text1_;
  QLabel* label2_;
};

class PasswordView : public QWidget {
  Q_OBJECT
public:
  explicit PasswordView(Form11& form);

private:
  void showPrinted();
  Form11& form_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QLabel* purpose_;
  QLabel* surface_;
};

class WelcomeView : public QWidget {
  Q_OBJECT
public:
  explicit WelcomeView(欢迎界面& state);

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  void place();
  欢迎界面& state_;
  QLabel* label1_;
  QLabel* label2_;
  QTimer* timer_;
};

class HelpView : public QWidget {
  Q_OBJECT
public:
  HelpView();
};

// The default windows' state objects.
Form10& loginForm();
欢迎界面& welcomeForm();

inline const QString kHelpNote = QStringLiteral(
    "系统帮助\r\n\r\n"
    "本系统用于小学数学的出题、练习和考试。\r\n"
    "使用中遇到问题或发现错误，请与本校负责本系统的老师或系统管理员联系，"
    "说明当时所用的窗口、菜单和出现的提示，以便及时解决。");

}  // namespace kv
