// The start of the program on an existing database file: the first-start password dialog only for
// a file the program has just made and that has no password yet.
#include "app/registry.h"
#include "frame/login.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kv {
namespace {

TEST(Start, AnExistingFileWithoutPasswordIsReportedAndTheLoginShown) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
  setDatabasePathOverride(path);
  test::ScriptedDialogs dlg;
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  Form11::defaultWindow().showLoginAfter = false;

  ASSERT_EQ(startWindow(), cls::Password);  // made now: the first password is asked for
  Form11::defaultWindow().showLoginAfter = false;
  ASSERT_TRUE(PasswordStore(path).replace(QStringLiteral("pw")).has_value());
  EXPECT_EQ(startWindow(), cls::Login);
  EXPECT_TRUE(dlg.messages.isEmpty());

  // Emptied by someone: no first start any more.
  {
    DbConnection c(path);
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM pndc")));
  }
  EXPECT_EQ(startWindow(), cls::Login);
  EXPECT_FALSE(Form11::defaultWindow().showLoginAfter);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("数据库文件已损坏，其中没有登录密码：") + path));

  // Cut to nothing: the same.
  dlg.messages.clear();
  ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0);
  EXPECT_EQ(startWindow(), cls::Login);
  EXPECT_FALSE(Form11::defaultWindow().showLoginAfter);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("数据库文件已损坏，其中没有登录密码：") + path));

  setDialogPortFactory({});
  setDatabasePathOverride(QString());
}

}  // namespace
}  // namespace kv
