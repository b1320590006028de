/*
 * Tests the password store and database setup on a SQLite file in a temporary folder. The fixture
 * creates the file with ensureDatabase. It then arranges rows with raw SQL through exec and reads
 * them back through column, apart from the PasswordStore under test. The tests cover the file's
 * mode, how the hash is stored and compared, which row is used at login, refusal of costly stored
 * hashes, replacing a password when the insert fails, and messages for missing, damaged and locked
 * files. They also check the order in which the database path is chosen.
 */
#include "platform/database.h"
#include "support/cpuclock.h"
#include "support/scripted.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kv {
namespace {

using Check = PasswordStore::Check;

class DatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The subfolder does not exist in a fresh temporary folder, so a successful ensureDatabase
    // here has made both the folder and the file.
    path = dir.filePath(QStringLiteral("sub/ex06.db"));
    ASSERT_TRUE(ensureDatabase(path).has_value());
  }

  // Raw statements for arranging and inspecting the file.
  void exec(const QString& sql, const QVariantList& values = {}) {
    DbConnection c(path);
    ASSERT_TRUE(c.ok()) << c.error().message.toStdString();
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.prepare(sql));
    // Values are bound in order rather than pasted into the SQL, so quotes and non-ASCII text
    // reach the table unchanged.
    for (const QVariant& v : values) q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString();
  }
  QStringList column(const QString& sql) {
    QStringList out;
    DbConnection c(path);
    QSqlQuery q(c.database());
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed
    // query then yields an empty list.
    EXPECT_TRUE(q.exec(sql));
    while (q.next()) out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(DatabaseTest, FirstStartCreatesBothTablesReadableByOwnerOnly) {
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  // Only the permission bits are compared; 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QStringList tables = column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
  EXPECT_TRUE(tables.contains(QStringLiteral("pndc")));
  EXPECT_TRUE(tables.contains(QStringLiteral("学生考试表")));
  exec(QStringLiteral("INSERT INTO 学生考试表 (姓名, 一题, 合计) VALUES (?, ?, ?)"), {QStringLiteral("小明"), 18, 90});
  // A second start keeps what is there.
  ASSERT_TRUE(ensureDatabase(path).has_value());
  EXPECT_EQ(column(QStringLiteral("SELECT 姓名 FROM 学生考试表")), QStringList{QStringLiteral("小明")});
  // A fresh file has the tables but no password row, so hasPassword gives false rather than an
  // error.
  EXPECT_EQ(PasswordStore(path).hasPassword().value(), false);
}

TEST_F(DatabaseTest, PasswordIsStoredAsArgon2idHashAndComparedExactly) {
  const PasswordStore store(path);
  ASSERT_TRUE(store.replace(QStringLiteral("Abc 密码1")).has_value());
  const QStringList rows = column(QStringLiteral("SELECT pndc FROM pndc"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("$argon2id$")));
  EXPECT_FALSE(rows[0].contains(QStringLiteral("Abc")));

  struct Case {
    QString typed;
    Check expected;
  };
  // Each wrong case differs from the stored text only by letter case, a blank added or removed, or
  // emptiness, so only an exact match passes, with no trimming or case folding.
  for (const Case& c : {Case{QStringLiteral("Abc 密码1"), Check::Match}, Case{QStringLiteral("abc 密码1"), Check::Mismatch},
                        Case{QStringLiteral("Abc 密码1 "), Check::Mismatch}, Case{QStringLiteral(" Abc 密码1"), Check::Mismatch},
                        Case{QStringLiteral("Abc密码1"), Check::Mismatch}, Case{QString(), Check::Mismatch}})
    EXPECT_EQ(store.check(c.typed).value(), c.expected) << c.typed.toStdString();
}

TEST_F(DatabaseTest, LoginComparesWithTheLastRowAndReplaceLeavesOne) {
  // Two rows are put in directly, and only the later one matches at login.
  exec(QStringLiteral("INSERT INTO pndc (pndc) VALUES (?)"), {hashPassword(QStringLiteral("first"))});
  exec(QStringLiteral("INSERT INTO pndc (pndc) VALUES (?)"), {hashPassword(QStringLiteral("last"))});
  const PasswordStore store(path);
  EXPECT_EQ(store.check(QStringLiteral("last")).value(), Check::Match);
  EXPECT_EQ(store.check(QStringLiteral("first")).value(), Check::Mismatch);
  // A password shaped like SQL must be stored as a plain value: afterwards the table still exists
  // with one row, and the same text matches.
  ASSERT_TRUE(store.replace(QStringLiteral("x'); DROP TABLE pndc; --")).has_value());
  EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM pndc")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(store.check(QStringLiteral("x'); DROP TABLE pndc; --")).value(), Check::Match);
}

TEST_F(DatabaseTest, ARowWithoutValueMatchesNothingAndAnEmptyTableSaysSo) {
  const PasswordStore store(path);
  // With no row, check reports NoPassword; a row holding NULL counts as a password yet matches
  // nothing, not even an empty string.
  EXPECT_EQ(store.check(QString()).value(), Check::NoPassword);
  exec(QStringLiteral("INSERT INTO pndc (pndc) VALUES (NULL)"));
  EXPECT_EQ(store.check(QString()).value(), Check::Mismatch);
  EXPECT_EQ(store.hasPassword().value(), true);
}

// The stored hash names its own cost; a damaged or altered row asking for gigabytes of memory or
// billions of passes must be refused at once, not computed on every login.
TEST_F(DatabaseTest, AStoredHashDemandingAbsurdCostIsRefusedAtOnce) {
  // The same salt and hash tail follows every parameter prefix, so only the cost part of the
  // stored value changes between cases.
  const QString tail = QStringLiteral("$c29tZXNhbHRzb21lc2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
  const PasswordStore store(path);
  for (const QString& params :
       {QStringLiteral("$argon2id$v=19$m=4194304,t=2,p=1"), QStringLiteral("$argon2id$v=19$m=65536,t=4294967295,p=1"),
        QStringLiteral("$argon2i$v=19$m=4294967295,t=4294967295,p=1"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=255"),
        QStringLiteral("$argon2id$v=19$m=99999999999999999999,t=2,p=1"), QStringLiteral("$argon2id$"),
        QStringLiteral("not a hash")}) {
    // The table is emptied before each case, so the check reads only the row under test.
    exec(QStringLiteral("DELETE FROM pndc"));
    exec(QStringLiteral("INSERT INTO pndc (pndc) VALUES (?)"), {params + tail});
    testing::CpuClock clock;
    EXPECT_EQ(store.check(QStringLiteral("1234")).value(), Check::Mismatch) << params.toStdString();
    // Each case must come back as Mismatch rather than an error, and within the bound of 2000 on
    // the clock, so the cost named in the row is refused, not computed.
    EXPECT_LT(clock.elapsed(), 2000) << params.toStdString();
  }
  // What this program writes still passes.
  ASSERT_TRUE(store.replace(QStringLiteral("1234")).has_value());
  EXPECT_EQ(store.check(QStringLiteral("1234")).value(), Check::Match);
}

TEST_F(DatabaseTest, FailedReplaceLeavesTheOldPassword) {
  const PasswordStore store(path);
  ASSERT_TRUE(store.replace(QStringLiteral("old")).has_value());
  // The trigger aborts every insert into pndc; the checks below show the old row survives, so a
  // failed replace does not leave the table empty.
  exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON pndc BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const auto r = store.replace(QStringLiteral("new"));
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().message.isEmpty());
  EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM pndc")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(store.check(QStringLiteral("old")).value(), Check::Match);
}

TEST_F(DatabaseTest, MissingDamagedAndLockedFilesGiveMessages) {
  const PasswordStore missing(dir.filePath(QStringLiteral("nowhere.db")));
  ASSERT_FALSE(missing.check(QStringLiteral("a")).has_value());
  EXPECT_TRUE(missing.check(QStringLiteral("a")).error().message.startsWith(QStringLiteral("找不到数据库文件")));
  // Checking a missing file reports it and does not create it.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere.db"))));

  const QString junk = dir.filePath(QStringLiteral("junk.db"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  const auto damaged = PasswordStore(junk).check(QStringLiteral("a"));
  ASSERT_FALSE(damaged.has_value());
  EXPECT_TRUE(damaged.error().message.startsWith(QStringLiteral("数据库文件已损坏")));
  // A file that is not a database must also be refused for writing, not overwritten.
  EXPECT_FALSE(PasswordStore(junk).replace(QStringLiteral("a")).has_value());

  const PasswordStore store(path);
  ASSERT_TRUE(store.replace(QStringLiteral("old")).has_value());
  {
    DbConnection holder(path);
    QSqlQuery q(holder.database());
    // An exclusive transaction held on another connection makes both replace and check fail while
    // it lasts; after ROLLBACK the old password still matches.
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const auto locked = store.replace(QStringLiteral("new"));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(locked.error().message.startsWith(QStringLiteral("数据库文件正被其他程序使用")));
    EXPECT_FALSE(store.check(QStringLiteral("old")).has_value());
    q.exec(QStringLiteral("ROLLBACK"));
  }
  EXPECT_EQ(store.check(QStringLiteral("old")).value(), Check::Match);
}

TEST(DatabasePath, CommandLineThenEnvironmentThenApplicationData) {
  // The variable is saved and put back after the test; if the saved value is empty, it is left
  // unset.
  const QByteArray saved = qgetenv("KALVIMO_DB");
  qputenv("KALVIMO_DB", "/tmp/from-env.db");
  // The override wins over KALVIMO_DB; clearing it with an empty string falls back to the
  // variable, and with neither set, the default path ends in ex06.db.
  setDatabasePathOverride(QStringLiteral("/tmp/from-option.db"));
  EXPECT_EQ(databasePath(), QStringLiteral("/tmp/from-option.db"));
  setDatabasePathOverride(QString());
  EXPECT_EQ(databasePath(), QStringLiteral("/tmp/from-env.db"));
  qunsetenv("KALVIMO_DB");
  EXPECT_TRUE(databasePath().endsWith(QStringLiteral("/ex06.db")));
  if (!saved.isEmpty()) qputenv("KALVIMO_DB", saved);
}

}  // namespace
}  // namespace kv
