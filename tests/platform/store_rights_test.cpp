// A password store that others may write is made its owner's alone, and said once; every use of the
// file checks it as the start does.
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

unsigned modeOf(const QString& path) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 0777;
}

void chmodTo(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

class StoreRights : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(ensureDatabase(path).has_value());
    ASSERT_TRUE(PasswordStore(path).replace(QStringLiteral("pw")).has_value());
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
};

TEST_F(StoreRights, AStoreOthersMayWriteIsMadePrivateAndSaidOnce) {
  for (mode_t mode : {0666, 0620, 0602}) {
    chmodTo(path, mode);
    const auto first = ensureDatabase(path);
    ASSERT_TRUE(first.has_value()) << mode;
    EXPECT_EQ(*first, QStringLiteral("数据库文件原来其他用户也可以修改，现已改为只有您可以读写：") + path) << mode;
    EXPECT_EQ(modeOf(path), 0600u) << mode;
    // Said once: the next start finds nothing to say.
    const auto second = ensureDatabase(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->isEmpty());
    EXPECT_EQ(PasswordStore(path).check(QStringLiteral("pw")).value(), PasswordStore::Check::Match);
  }
  // A store others may only read keeps its mode.
  chmodTo(path, 0640);
  EXPECT_TRUE(ensureDatabase(path).value().isEmpty());
  EXPECT_EQ(modeOf(path), 0640u);
}

// A private store in a folder others may change is said to be unsafe at every start (the folder is
// not the program's to change), alone or after the file was made private; the login goes on.
TEST_F(StoreRights, AStoreInAFolderOthersMayChangeIsSaidAtTheStart) {
  const QString folder = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString inner = QDir(folder).filePath(QStringLiteral("mine"));
  ASSERT_TRUE(QDir().mkdir(inner));
  auto notice = [](const QString& f) {
    return QStringLiteral("数据库文件所在的文件夹其他用户也可以修改，他们可以替换这个文件和其中的登录密码：") + f +
           QStringLiteral("\n请把数据库文件放到只有您可以修改的文件夹中。");
  };
  struct Case {
    const char* what;
    mode_t shared, mine;
    QString store;  // where the store stands
    QString said;   // the folder named; empty when nothing is said
  };
  const QString inShared = QDir(folder).filePath(QStringLiteral("ex06.db"));
  const QString inMine = QDir(inner).filePath(QStringLiteral("ex06.db"));
  const Case cases[] = {
      {"a folder anyone may write", 0777, 0700, inShared, folder},
      {"a folder its group may write", 0770, 0700, inShared, folder},
      {"a private folder", 0700, 0700, inShared, {}},
      {"a private folder in one anyone may rename things in", 0777, 0700, inMine, folder},
      {"a private folder in a shared one with the sticky bit", 01777, 0700, inMine, {}},
      {"a folder anyone may write inside the sticky one", 01777, 0777, inMine, inner},
  };
  for (const Case& c : cases) {
    chmodTo(folder, c.shared);
    chmodTo(inner, c.mine);
    const auto first = ensureDatabase(c.store);
    ASSERT_TRUE(first.has_value()) << c.what;
    EXPECT_EQ(*first, c.said.isEmpty() ? QString() : notice(c.said)) << c.what;
    EXPECT_EQ(openFolderOf(c.store), c.said.isEmpty() ? std::nullopt : std::optional<QString>(c.said)) << c.what;
  }
  // Both at once: the file made private, then the folder.
  chmodTo(folder, 0777);
  chmodTo(inShared, 0666);
  EXPECT_EQ(ensureDatabase(inShared).value(), storeMadePrivateNotice(inShared) + u'\n' + notice(folder));
  ASSERT_TRUE(PasswordStore(inShared).replace(QStringLiteral("pw")).has_value());
  EXPECT_EQ(PasswordStore(inShared).check(QStringLiteral("pw")).value(), PasswordStore::Check::Match);
  chmodTo(folder, 0700);
}

TEST_F(StoreRights, EveryUseMakesTheStorePrivateAndALinkedStoreToo) {
  // Made writable by others during a session: the next login makes it private before using it.
  chmodTo(path, 0666);
  EXPECT_EQ(PasswordStore(path).check(QStringLiteral("pw")).value(), PasswordStore::Check::Match);
  EXPECT_EQ(modeOf(path), 0600u);
  // Through a link, the file it leads to.
  const QString link = dir.filePath(QStringLiteral("link.db"));
  ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
  chmodTo(path, 0666);
  EXPECT_EQ(ensureDatabase(link).value(), storeMadePrivateNotice(link));
  EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(StoreRights, ADanglingLinkSaysOneThingAtTheStartAndAtTheLogin) {
  const QString link = dir.filePath(QStringLiteral("gone.db"));
  ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(QStringLiteral("nowhere.db"))).constData(),
                      QFile::encodeName(link).constData()),
            0);
  const auto atStart = ensureDatabase(link);
  ASSERT_FALSE(atStart.has_value());
  const QString said = QStringLiteral("数据库文件是一个链接，指向的不是可用的数据库：") + link;
  EXPECT_EQ(atStart.error().message, said);
  const PasswordStore store(link);
  const auto atLogin = store.check(QStringLiteral("pw"));
  ASSERT_FALSE(atLogin.has_value());
  EXPECT_EQ(atLogin.error().message, said);
  EXPECT_EQ(store.setup().error().message, said);
}

}  // namespace
}  // namespace kv
