// Inputs found while fuzzing, replayed: damaged database files must each give a value or a
// message, never a crash, a hang or a wrong success.  (Damaged document files are replayed in
// tests/document, typed formulas in tests/core.)

#include "platform/database.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Random or damaged bytes as the database file: every use gives a message.
TEST(HostileInput, DamagedDatabaseFilesGiveMessages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = dir.filePath(QStringLiteral("good.db"));
  ASSERT_TRUE(ensureDatabase(good).has_value());
  QByteArray real;
  {
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    real = f.readAll();
  }
  ASSERT_GE(real.size(), 1024);
  QByteArray flipped = real;
  for (qsizetype i = 100; i < flipped.size(); i += 37) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  const QByteArray files[] = {
      QByteArray(1, '\0'),
      QByteArray(4096, '\xFF'),
      QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\xFF'),
      QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\0'),
      real.left(100),
      real.left(real.size() / 2),
      flipped,
  };
  int n = 0;
  for (const QByteArray& bytes : files) {
    const QString path = dir.filePath(QStringLiteral("bad%1.db").arg(++n));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const PasswordStore store(path);
    const auto has = store.hasPassword();
    if (!has) {
      EXPECT_FALSE(has.error().message.isEmpty()) << n;
    }
    const auto checked = store.check(QStringLiteral("1234"));
    if (!checked) {
      EXPECT_FALSE(checked.error().message.isEmpty()) << n;
    }
    const auto made = ensureDatabase(path);
    if (!made) {
      EXPECT_FALSE(made.error().message.isEmpty()) << n;
    }
    // A file that reads at all must not claim a password it cannot show.
    if (has && checked) {
      EXPECT_EQ(*has, *checked != PasswordStore::Check::NoPassword) << n;
    }
  }
}

}  // namespace
}  // namespace kv
