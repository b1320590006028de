// The login on a database file that lost its password: a message naming the file, and never the
// password dialog that would let anyone set a new one.
#include "frame/login.h"
#include "support/scripted.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(HostileLogin, AnEmptiedPasswordTableGivesAMessageNotThePasswordDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const PasswordStore store(dir.filePath(QStringLiteral("ex06.db")));
  ASSERT_TRUE(ensureDatabase(store.path()).has_value());
  ASSERT_TRUE(store.replace(QStringLiteral("pw")).has_value());
  {
    DbConnection c(store.path());
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM pndc")));
  }
  test::ScriptedDialogs dlg;
  test::FakeWindows windows;
  LoginPorts ports{store, dlg, windows};
  Form10 login;
  login.Text1 = QStringLiteral("anything");
  login.Command1_Click(ports);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], QStringLiteral("数据库文件已损坏，其中没有登录密码：") + store.path() +
                                 QStringLiteral("\n请从备份中恢复这个文件。"));
  EXPECT_TRUE(windows.log.isEmpty());  // the login stays, no password dialog
  EXPECT_TRUE(login.Label2.isEmpty());
}

}  // namespace
}  // namespace kv
