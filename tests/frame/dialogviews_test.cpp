/*
 * Checks the login, password, welcome and help views as built widgets: masked password boxes,
 * fixed-size windows with only a close button, a centred welcome screen, and the first-start
 * password dialog. The last test points the program at a fresh database in a temporary folder and
 * routes its dialogs to a scripted double, then clears both overrides at the end.
 */
#include "frame/dialogviews.h"
#include "support/scripted.h"

#include "platform/commondialog.h"
#include "platform/database.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

TEST(DialogViews, PasswordBoxesShowAStarForEveryCharacter) {
  Form10 login;
  Form11 password;
  // Held as QWidget pointers so one loop checks every line edit of both views.
  const std::unique_ptr<QWidget> views[] = {std::make_unique<LoginView>(login),
                                            std::make_unique<PasswordView>(password)};
  for (const auto& v : views) {
    const auto boxes = v->findChildren<QLineEdit*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (QLineEdit* box : boxes) {
      box->setText(QStringLiteral("aB 密1"));
      // "aB 密1" is five characters (a, B, space, 密, 1), so five stars show while text() keeps the
      // input unchanged.
      EXPECT_EQ(box->displayText(), QStringLiteral("*****")) << v->objectName().toStdString();
      EXPECT_EQ(box->text(), QStringLiteral("aB 密1"));
    }
  }
}

TEST(DialogViews, FixedDialogsWithACloseButtonOnly) {
  Form10 login;
  Form11 password;
  欢迎界面 welcome;
  const std::unique_ptr<QWidget> views[] = {std::make_unique<LoginView>(login), std::make_unique<PasswordView>(password),
                                            std::make_unique<WelcomeView>(welcome), std::make_unique<HelpView>()};
  for (const auto& v : views) {
    const Qt::WindowFlags f = v->windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint) && f.testFlag(Qt::WindowCloseButtonHint)) << v->objectName().toStdString();
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint) || f.testFlag(Qt::WindowMaximizeButtonHint))
        << v->objectName().toStdString();
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(v->minimumSize(), v->maximumSize()) << v->objectName().toStdString();
  }
  // views[2] is the WelcomeView, whose title bar shows no text.
  EXPECT_EQ(views[2]->windowTitle(), QString());
}

TEST(DialogViews, WelcomeScreenStandsInTheMiddleOfTheScreen) {
  欢迎界面 state;
  WelcomeView view(state);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint off = view.geometry().center() - screen.center();
  // A distance of one pixel is allowed, since an odd width or height cannot centre exactly.
  EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
}

// At the first start the password dialog says what it is for; after a refused click the cursor
// stands in the first box again.
TEST(DialogViews, FirstStartPasswordDialogStatesItsPurposeAndRefusalsReturnToTheFirstBox) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
  ASSERT_TRUE(ensureDatabase(path).has_value());
  setDatabasePathOverride(path);
  test::ScriptedDialogs dlg;
  // Each view's dialog port forwards to `dlg`.
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  Form11 form;
  form.showLoginAfter = true;
  {
    PasswordView view(form);
    view.show();
    auto* purpose = view.findChild<QLabel*>(QStringLiteral("Purpose"));
    ASSERT_NE(purpose, nullptr);
    EXPECT_TRUE(purpose->isVisible());
    EXPECT_EQ(purpose->text(), QStringLiteral("首次使用，请设置登录密码"));
    auto* text1 = view.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* text2 = view.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* ok = view.findChild<QPushButton*>(QStringLiteral("Command1"));
    // Two refused clicks, mismatched and both empty; focus is put on Text2 first so the check
    // shows the refusal moved it back to Text1.
    for (const auto& [a, b] : {std::pair{QStringLiteral("abc"), QStringLiteral("abd")}, std::pair{QString(), QString()}}) {
      text1->setText(a);
      text2->setText(b);
      text2->setFocus();
      ok->click();
      EXPECT_EQ(view.focusWidget(), text1) << a.toStdString();
      EXPECT_TRUE(text1->text().isEmpty() && text2->text().isEmpty());
    }
    // Both refusals stay in the label, in click order, joined by a newline.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("surface"))->text(),
              kPasswordMismatch + QStringLiteral("\n") + kEmptyPassword);
  }
  form.showLoginAfter = false;
  {
    PasswordView view(form);
    // isVisibleTo is used because this view is never shown; it tells whether the label would show
    // once it is.
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("Purpose"))->isVisibleTo(&view));
  }
  setDialogPortFactory({});
  setDatabasePathOverride(QString());
}

}  // namespace
}  // namespace kv
