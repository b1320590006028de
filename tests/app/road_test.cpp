// The whole road of the program under the offscreen platform: a fresh database, the password set
// on first start, the login, the welcome screen, the main menu, a drill, saving and opening.
#include "app/registry.h"
#include "exercise/exercise.h"
#include "frame/docdoubles.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

QWidget* view(const QString& cls) { return WindowRegistry::instance().view(cls); }

void trigger(QWidget* w, const QString& control) {
  ASSERT_NE(w, nullptr);
  auto* a = w->findChild<QAction*>(control);
  ASSERT_NE(a, nullptr) << control.toStdString();
  ASSERT_TRUE(a->isEnabled()) << control.toStdString();
  a->trigger();
}

void type(QWidget* w, const QString& box, const QString& text) {
  auto* e = w->findChild<QLineEdit*>(box);
  ASSERT_NE(e, nullptr);
  e->setText(text);
}

void click(QWidget* w) {
  auto* b = w->findChild<QPushButton*>(QStringLiteral("Command1"));
  ASSERT_NE(b, nullptr);
  b->click();
}

QString boxText(QWidget* w) { return w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText(); }

// The password set on first start, a wrong one refused at the login, the right one let in, and the
// welcome screen clicked away to the main menu.
void startToTheMainMenu(WindowRegistry& reg) {
  // First start: no password yet, so the password dialog comes before the login.
  const QString first = startWindow();
  ASSERT_EQ(first, cls::Password);
  reg.show(first);
  type(view(cls::Password), QStringLiteral("Text1"), QStringLiteral("Ab1 密"));
  type(view(cls::Password), QStringLiteral("Text2"), QStringLiteral("Ab1 密"));
  click(view(cls::Password));
  EXPECT_FALSE(reg.isLoaded(cls::Password));
  ASSERT_TRUE(reg.isLoaded(cls::Login));
  EXPECT_EQ(startWindow(), cls::Login);  // the next start goes straight to the login

  QWidget* login = view(cls::Login);
  EXPECT_EQ(login->windowTitle(), QStringLiteral("欢迎使用KalvimoPedagrix"));
  type(login, QStringLiteral("Text1"), QStringLiteral("ab1 密"));
  click(login);
  EXPECT_EQ(login->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("密码不对，请重新输入！"));
  EXPECT_EQ(login->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QString());
  type(login, QStringLiteral("Text1"), QStringLiteral("Ab1 密"));
  click(login);
  EXPECT_FALSE(reg.isLoaded(cls::Login));
  ASSERT_TRUE(reg.isLoaded(cls::Welcome));

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view(cls::Welcome), &press);
  EXPECT_FALSE(reg.isLoaded(cls::Welcome));
  ASSERT_TRUE(reg.isLoaded(cls::MainWindow));
}

// 新建文件 in the drill's window, the saved drill opened in the new one and its generators run there,
// then opened again over the changes.
void openInANewWindow(test::ScriptedDialogs& dlg, test::ScriptedCommonDialog& common, QWidget* exercise,
                      const QString& saved, const QString& drill) {
  // 新建文件: a window of its own, titled from the number mode and the count.
  trigger(exercise, QStringLiteral("uvyw"));
  QWidget* fresh = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("整数出题自动化1")) fresh = w;
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(boxText(fresh), QString());

  common.openAnswers = {saved};
  trigger(fresh, QStringLiteral("rgyw"));
  EXPECT_EQ(fresh->windowTitle(), QFileInfo(saved).fileName());
  EXPECT_EQ(boxText(fresh), drill);
  EXPECT_EQ(boxText(exercise), drill);
  EXPECT_TRUE(dlg.messages.isEmpty());

  // The new window runs its generators on its own document: the opened drill, with the new
  // section below it.
  dlg.okAnswers = {false};
  const QString before = 自动出题::defaultWindow().docText;
  trigger(fresh, QStringLiteral("tikt"));
  EXPECT_EQ(自动出题::defaultWindow().docText, before);
  EXPECT_TRUE(boxText(fresh).startsWith(drill + QStringLiteral("口算下面各题\n")));
  EXPECT_EQ(boxText(fresh).count(QStringLiteral("参考答案")), 1);
  EXPECT_EQ(boxText(exercise), drill);

  // Opening again replaces the changed document, once the teacher lets the new problems go
  // (不保存).
  common.openAnswers = {saved};
  dlg.prompts.clear();
  dlg.saveAnswers = {SaveAnswer::Discard};
  trigger(fresh, QStringLiteral("rgyw"));
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("是否保存对口算.rtf的修改？")});  // named by its file
  EXPECT_EQ(boxText(fresh), drill);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(boxText(fresh), drill);

  fresh->close();
}

TEST(Road, FromFirstStartToTheSavedDrillOpenedInANewWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  setDatabasePathOverride(dir.filePath(QStringLiteral("data/ex06.db")));
  test::ScriptedDialogs dlg;
  test::ScriptedCommonDialog common;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  setCommonDialogFactory([&common](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  numberMode().clear();
  newDocCount() = 0;
  registerAll();
  WindowRegistry& reg = WindowRegistry::instance();

  ASSERT_NO_FATAL_FAILURE(startToTheMainMenu(reg));

  trigger(view(cls::MainWindow), QStringLiteral("整数出题自动化"));
  EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
  QWidget* exercise = view(cls::Exercise);
  ASSERT_NE(exercise, nullptr);
  EXPECT_EQ(exercise->windowTitle(), QStringLiteral("整数出题自动化"));

  dlg.okAnswers = {true};
  trigger(exercise, QStringLiteral("tikt"));
  EXPECT_EQ(dlg.prompts, QStringList{QStringLiteral("计算吗？")});
  const QString drill = boxText(exercise);
  EXPECT_TRUE(drill.startsWith(QStringLiteral("口算下面各题\n")));
  EXPECT_TRUE(drill.contains(QStringLiteral("参考答案\n")));
  EXPECT_EQ(drill, QString(自动出题::defaultWindow().docText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

  const QString saved = dir.filePath(QStringLiteral("口算.rtf"));
  common.saveAnswers = {saved};
  trigger(exercise, QStringLiteral("wdyw"));
  EXPECT_EQ(common.asked, QStringList{QStringLiteral("save")});
  EXPECT_EQ(exercise->windowTitle(), QFileInfo(saved).fileName());

  ASSERT_NO_FATAL_FAILURE(openInANewWindow(dlg, common, exercise, saved, drill));
  setDialogPortFactory({});
  setCommonDialogFactory({});
  setDatabasePathOverride(QString());
}

}  // namespace
}  // namespace kv
