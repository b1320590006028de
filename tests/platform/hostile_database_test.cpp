// The password store on damaged and planted files: only a file this program made may ask for a
// first password, the file and its folder are private, and a link is never followed to make one.
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

using Setup = PasswordStore::Setup;

unsigned modeOf(const QString& path) {
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 0777;
}

void exec(const QString& path, const QString& sql) {
  DbConnection c(path);
  ASSERT_TRUE(c.ok()) << c.error().message.toStdString();
  QSqlQuery q(c.database());
  ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

void makeFile(const QString& path, mode_t mode, const QByteArray& content = {}) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, mode);
  ASSERT_GE(fd, 0);
  if (!content.isEmpty()) {
    ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
  }
  ::fchmod(fd, mode);
  ::close(fd);
}

const QString kDamaged = QStringLiteral("数据库文件已损坏，其中没有登录密码：");

class HostileDatabase : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString at(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(HostileDatabase, OnlyAFileThisProgramMadeAsksForAFirstPassword) {
  const QString path = at(QStringLiteral("ex06.db"));
  ASSERT_TRUE(ensureDatabase(path).has_value());
  const PasswordStore store(path);
  EXPECT_EQ(store.setup().value(), Setup::FirstStart);
  // Not set at the first start (the dialog closed): the next start asks again.
  ASSERT_TRUE(ensureDatabase(path).has_value());
  EXPECT_EQ(store.setup().value(), Setup::FirstStart);
  EXPECT_EQ(store.check(QStringLiteral("x")).value(), PasswordStore::Check::NoPassword);
  ASSERT_TRUE(store.replace(QStringLiteral("pw")).has_value());
  EXPECT_EQ(store.setup().value(), Setup::Ready);

  // The password table emptied, dropped, or the file cut to nothing: damaged, never a first start.
  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  const Damage damages[] = {
      {"emptied", [&] { exec(path, QStringLiteral("DELETE FROM pndc")); }},
      {"dropped", [&] { exec(path, QStringLiteral("DROP TABLE pndc")); }},
      {"truncated", [&] { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0); }},
  };
  for (const Damage& d : damages) {
    ASSERT_TRUE(store.replace(QStringLiteral("pw")).has_value()) << d.what;
    d.apply();
    // Before and after the start's own repair of the tables.
    for (int round = 0; round < 2; ++round) {
      const auto s = store.setup();
      ASSERT_FALSE(s.has_value()) << d.what;
      EXPECT_EQ(s.error().message, kDamaged + path + QStringLiteral("\n请从备份中恢复这个文件。")) << d.what;
      const auto c = store.check(QStringLiteral("anything"));
      ASSERT_FALSE(c.has_value()) << d.what;
      EXPECT_TRUE(c.error().message.startsWith(kDamaged)) << d.what;
      ASSERT_TRUE(ensureDatabase(path).has_value()) << d.what;
    }
    // Replacing the password stays possible for whoever logged in before the damage.
    ASSERT_TRUE(store.replace(QStringLiteral("pw")).has_value()) << d.what;
    EXPECT_EQ(store.setup().value(), Setup::Ready) << d.what;
  }
}

TEST_F(HostileDatabase, FileAndFoldersAreMadePrivate) {
  const QString path = at(QStringLiteral("a/b/ex06.db"));
  ASSERT_TRUE(ensureDatabase(path).has_value());
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(at(QStringLiteral("a"))), 0700u);
  EXPECT_EQ(modeOf(at(QStringLiteral("a/b"))), 0700u);

  // An empty file someone else left there is made private before the tables go in, and is not
  // taken for a first start.
  const QString planted = at(QStringLiteral("planted.db"));
  makeFile(planted, 0644);
  ASSERT_TRUE(ensureDatabase(planted).has_value());
  EXPECT_EQ(modeOf(planted), 0600u);
  EXPECT_FALSE(PasswordStore(planted).setup().has_value());

  // A database already in use keeps its mode.
  const QString shared = at(QStringLiteral("shared.db"));
  ASSERT_TRUE(ensureDatabase(shared).has_value());
  ASSERT_TRUE(PasswordStore(shared).replace(QStringLiteral("pw")).has_value());
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
  ASSERT_TRUE(ensureDatabase(shared).has_value());
  EXPECT_EQ(modeOf(shared), 0640u);
}

TEST_F(HostileDatabase, ALinkIsNeverFollowedToMakeOrFillADatabase) {
  const QString target = at(QStringLiteral("elsewhere.db"));
  const QString link = at(QStringLiteral("ex06.db"));

  // A link to nothing: the file is not made at the far end.
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
  auto r = ensureDatabase(link);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, QStringLiteral("数据库文件是一个链接，指向的不是可用的数据库：") + link);
  EXPECT_FALSE(QFile::exists(target));

  // A link to an empty file: it is neither filled nor made private.
  makeFile(target, 0644);
  r = ensureDatabase(link);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(QFileInfo(target).size(), 0);
  EXPECT_EQ(modeOf(target), 0644u);

  // A link to a database that is there is used as it is.
  ASSERT_TRUE(QFile::remove(target));
  ASSERT_TRUE(ensureDatabase(target).has_value());
  ASSERT_TRUE(PasswordStore(target).replace(QStringLiteral("pw")).has_value());
  ASSERT_TRUE(ensureDatabase(link).has_value());
  EXPECT_EQ(PasswordStore(link).check(QStringLiteral("pw")).value(), PasswordStore::Check::Match);
}

TEST_F(HostileDatabase, ReadOnlyFileGivesTheReasonWithoutSqliteText) {
  if (::geteuid() == 0) GTEST_SKIP() << "rights do not bind root";
  const QString path = at(QStringLiteral("ex06.db"));
  ASSERT_TRUE(ensureDatabase(path).has_value());
  const PasswordStore store(path);
  ASSERT_TRUE(store.replace(QStringLiteral("old")).has_value());
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
  const auto r = store.replace(QStringLiteral("new"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message,
            QStringLiteral("数据库操作失败：") + path + QStringLiteral("\n没有读写这个文件或它所在文件夹的权限。"));
  EXPECT_EQ(store.check(QStringLiteral("old")).value(), PasswordStore::Check::Match);

  // A folder without rights: the file cannot be made there.
  const QString locked = at(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(locked));
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
  const auto made = ensureDatabase(locked + QStringLiteral("/ex06.db"));
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().message, QStringLiteral("无法创建数据库文件：") + locked +
                                      QStringLiteral("/ex06.db\n没有读写这个文件或它所在文件夹的权限。"));
  ::chmod(QFile::encodeName(locked).constData(), 0700);
}

}  // namespace
}  // namespace kv
