// A password store that others may write is made its owner's alone, and said once; every use of the
// file checks it as the start does.
#include "platform/database.h"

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
