#include "frame/dialogviews.h"
#include "support/scripted.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

TEST(DialogViews, PasswordBoxesShowAStarForEveryCharacter) {
  Form10 login;
  Form11 password;
  const std::unique_ptr<QWidget> views[] = {std::make_unique<LoginView>(login),
                                            std::make_unique<PasswordView>(password)};
  for (const auto& v : views) {
    const auto boxes = v->findChildren<QLineEdit*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (QLineEdit* box : boxes) {
      box->setText(QStringLiteral("aB 密1"));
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
    EXPECT_EQ(v->minimumSize(), v->maximumSize()) << v->objectName().toStdString();
  }
  EXPECT_EQ(views[2]->windowTitle(), QString());
}

TEST(DialogViews, WelcomeScreenStandsInTheMiddleOfTheScreen) {
  欢迎界面 state;
  WelcomeView view(state);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint off = view.geometry().center() - screen.center();
  EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
}

}  // namespace
}  // namespace kv
