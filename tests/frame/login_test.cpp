/*
 * Tests the login and password dialogs against a real password database in a temporary folder,
 * with scripted dialogs and a fake window list recording what reaches the screen. Form10 checks
 * the typed Text1 through LoginPorts and then either reports in Label2, asks for a first password,
 * or swaps to the welcome window. Form11 compares Text1 with Text2, prints refusals on its surface
 * and replaces the stored password. Each test gets a fresh fixture, so the table holds no password
 * unless stored() is called first.
 */
#include "frame/login.h"
#include "support/scripted.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

class LoginTest : public ::testing::Test {
protected:
  // Both checks must pass before any test body runs, because ensureDatabase creates the file the
  // store reads; without it the store would fail like the missing file in the second test.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(ensureDatabase(store.path()).has_value());
  }
  // Replaces whatever password the table holds; tests that never call this run with no password
  // stored.
  void stored(const QString& pw) { ASSERT_TRUE(store.replace(pw).has_value()); }

  QTemporaryDir dir;
  // Declared after dir because members are built in declaration order, so the folder exists before
  // its path is taken.
  PasswordStore store{dir.filePath(QStringLiteral("ex06.db"))};
  test::ScriptedDialogs dlg;
  test::FakeWindows windows;
  // Holds the store, dialogs and window fake together, so each click's effects land in
  // dlg.messages and windows.log.
  LoginPorts ports{store, dlg, windows};
};

TEST_F(LoginTest, OnlyTheExactPasswordOpensTheWelcomeScreen) {
  stored(QStringLiteral("Kalvimo1"));
  Form10 login;
  // Differences in case, a leading or trailing space, and the empty text all count as wrong, so
  // the check compares the whole text exactly.
  for (const QString& wrong : {QStringLiteral("kalvimo1"), QStringLiteral("Kalvimo1 "), QStringLiteral(" Kalvimo1"),
                               QStringLiteral("KALVIMO1"), QString()}) {
    // Cleared first, so each pass shows that this click itself set the wrong-password line.
    login.Label2.clear();
    login.Text1 = wrong;
    login.Command1_Click(ports);
    EXPECT_EQ(login.Label2, kWrongPassword) << wrong.toStdString();
    EXPECT_EQ(login.Text1, QString());
  }
  // Wrong tries neither open a window nor raise a message box; the refusal shows only in Label2.
  EXPECT_TRUE(windows.log.isEmpty());
  EXPECT_TRUE(dlg.messages.isEmpty());

  // After wrong tries the right one is taken at once.
  login.Text1 = QStringLiteral("Kalvimo1");
  login.Command1_Click(ports);
  // The login form is unloaded before the welcome window is shown, and this order is checked.
  EXPECT_EQ(windows.log, (QStringList{QStringLiteral("unload Form10"), QStringLiteral("show 欢迎界面")}));
}

TEST_F(LoginTest, UnreadableDatabaseGivesAMessageAndKeepsTheWindow) {
  // ensureDatabase is never called for this path, so the file does not exist and every read from
  // this store fails.
  const PasswordStore missing(dir.filePath(QStringLiteral("gone.db")));
  LoginPorts bad{missing, dlg, windows};
  Form10 login;
  login.Text1 = QStringLiteral("abc");
  login.Command1_Click(bad);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("找不到数据库文件")));
  EXPECT_TRUE(windows.log.isEmpty());
  // Unlike a wrong password, a failed read keeps Text1 as typed.
  EXPECT_EQ(login.Text1, QStringLiteral("abc"));

  Form11 pw;
  pw.Text1 = pw.Text2 = QStringLiteral("new");
  pw.Command1_Click(bad);
  // The failed store adds exactly one more message.
  EXPECT_EQ(dlg.messages.size(), 2);
  EXPECT_TRUE(windows.log.isEmpty());  // the dialog stays open
}

TEST_F(LoginTest, EmptyPasswordTableAsksForAPassword) {
  Form10 login;
  login.Text1 = QStringLiteral("abc");
  // The fixture stored nothing, so any typed text leads to the first-password dialog and not to a
  // wrong-password line.
  login.Command1_Click(ports);
  EXPECT_EQ(dlg.messages, QStringList{kNoPasswordYet});
  EXPECT_EQ(windows.log, QStringList{QStringLiteral("show Form11")});
}

TEST_F(LoginTest, CancelEndsTheProgram) {
  Form10 login;
  login.Command2_Click(windows);
  EXPECT_EQ(windows.log, QStringList{QStringLiteral("quit")});
}

TEST_F(LoginTest, MismatchedTextsPrintALineEachAndKeepThePassword) {
  stored(QStringLiteral("old"));
  Form11 pw;
  for (int i = 1; i <= 2; ++i) {
    pw.Text1 = QStringLiteral("new");
    pw.Text2 = QStringLiteral("New");
    pw.Command1_Click(ports);
    // printed grows by one mismatch line for each click, so after the i-th click it holds i
    // copies.
    EXPECT_EQ(pw.printed, QStringList(QList<QString>(i, kPasswordMismatch)));
    EXPECT_EQ(pw.Text1, QString());
    EXPECT_EQ(pw.Text2, QString());
  }
  EXPECT_TRUE(windows.log.isEmpty());
  // The old password still matches, which shows that a mismatch writes nothing.
  EXPECT_EQ(store.check(QStringLiteral("old")).value(), PasswordStore::Check::Match);
}

TEST_F(LoginTest, PrintedLinesStandOneUnderTheOtherUntilTheDialogOpensAgain) {
  stored(QStringLiteral("old"));
  Form11 pw;
  pw.showLoginAfter = true;
  for (int i = 0; i < 2; ++i) {
    pw.Text1 = QStringLiteral("a");
    pw.Text2 = QStringLiteral("b");
    pw.Command1_Click(ports);
  }
  // surfaceText joins the printed lines with a newline between them and none after the last.
  EXPECT_EQ(pw.surfaceText(), kPasswordMismatch + QStringLiteral("\n") + kPasswordMismatch);
  pw.Text1 = QStringLiteral("typed");
  pw.Text2 = QStringLiteral("typed too");
  // Form_Load clears the printed lines, the surface and both boxes, but leaves showLoginAfter as
  // it was.
  pw.Form_Load();
  EXPECT_TRUE(pw.printed.isEmpty());
  EXPECT_EQ(pw.surfaceText(), QString());
  EXPECT_EQ(pw.Text1, QString());
  EXPECT_EQ(pw.Text2, QString());
  EXPECT_TRUE(pw.showLoginAfter);  // the first start's order stays
}

// A refused click (two different texts, or none at all) stores nothing, says why on the surface
// and sends the cursor back to the first box; at the first start as from 密码设置.
TEST_F(LoginTest, AnEmptyOrMismatchedPasswordIsRefused) {
  struct Case {
    QString text1, text2, line;
  };
  // Two empty boxes give the empty-password line, while one empty box is treated as a mismatch.
  const Case cases[] = {{QString(), QString(), kEmptyPassword},
                        {QString(), QStringLiteral("x"), kPasswordMismatch},
                        {QStringLiteral("x"), QString(), kPasswordMismatch}};
  // The fixture's windows and dlg are shared by all six runs, so their staying empty shows that no
  // run added anything.
  for (bool firstStart : {true, false}) {
    for (const Case& c : cases) {
      Form11 pw;
      pw.showLoginAfter = firstStart;
      pw.Text1 = c.text1;
      pw.Text2 = c.text2;
      pw.Command1_Click(ports);
      EXPECT_EQ(pw.printed, QStringList{c.line}) << c.line.toStdString();
      EXPECT_TRUE(pw.backToText1);
      EXPECT_TRUE(pw.Text1.isEmpty() && pw.Text2.isEmpty());
      EXPECT_TRUE(windows.log.isEmpty());
      EXPECT_TRUE(dlg.messages.isEmpty());
      // Checking with an empty text still reports NoPassword, so no refused click stored anything,
      // not even an empty password.
      EXPECT_EQ(store.check(QString()).value(), PasswordStore::Check::NoPassword);
    }
  }
}

TEST_F(LoginTest, TheFirstStartSaysWhatTheDialogIsFor) {
  Form11 pw;
  // purpose is empty unless the dialog is marked as opened at first start.
  EXPECT_EQ(pw.purpose(), QString());
  pw.showLoginAfter = true;
  EXPECT_EQ(pw.purpose(), QStringLiteral("首次使用，请设置登录密码"));
}

TEST_F(LoginTest, MatchingTextsReplaceThePasswordAndCloseTheDialog) {
  stored(QStringLiteral("old"));
  Form11 pw;
  pw.Text1 = pw.Text2 = QStringLiteral("新密码");
  pw.Command1_Click(ports);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("密码已修改")});
  // Without showLoginAfter the dialog only unloads itself, and no login window follows.
  EXPECT_EQ(windows.log, QStringList{QStringLiteral("unload Form11")});
  EXPECT_EQ(store.check(QStringLiteral("old")).value(), PasswordStore::Check::Mismatch);
  EXPECT_EQ(store.check(QStringLiteral("新密码")).value(), PasswordStore::Check::Match);
}

TEST_F(LoginTest, FirstStartGoesOnToTheLogin) {
  Form11 pw;
  pw.showLoginAfter = true;
  pw.Text1 = pw.Text2 = QStringLiteral("abc");
  pw.Command1_Click(ports);
  // Form10 is shown after the unload, no confirmation message appears, and showLoginAfter ends up
  // false.
  EXPECT_EQ(windows.log, (QStringList{QStringLiteral("unload Form11"), QStringLiteral("show Form10")}));
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_FALSE(pw.showLoginAfter);
}

}  // namespace
}  // namespace kv
