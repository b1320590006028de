// Inputs found while fuzzing, replayed: typed formulas, damaged document files and damaged
// database files must each give a value or a message, never a crash, a hang or a wrong success.
#include "platform/database.h"
#include "core/evaluator.h"
#include "platform/rtf.h"
#include "support/scripted.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kv {
namespace {

TEST(HostileInput, TypedFormulasGiveAValueOrAnError) {
  struct Case {
    QString text;
    std::optional<double> want;  // none for an error
  };
  const QString nines(19, u'9');
  const Case cases[] = {
      {QString(199, u'(') + "1" + QString(199, u')'), 1},
      {QString(5000, u'(') + "1" + QString(5000, u')'), std::nullopt},
      {QString(100000, u'('), std::nullopt},
      {"9223372036854775807+1", 9223372036854775808.0},
      {"(-9223372036854775807-1)*-1", 9223372036854775808.0},
      {"-9223372036854775807-1", -9223372036854775808.0},
      {"-(-9223372036854775807-1)", 9223372036854775808.0},
      {"(-9223372036854775807-1)/-1", 9223372036854775808.0},
      {nines + "*" + nines, 1e19 * 1e19},
      {"1" + QString(308, u'0') + "*10", std::nullopt},
      {"0." + QString(400, u'0') + "1", 0.0},
      {"1/0.0", std::nullopt},
      {"0/0", std::nullopt},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"1..2", std::nullopt},
      {"()", std::nullopt},
      {")(", std::nullopt},
      {"（1+2）", std::nullopt},
      {"１+２", std::nullopt},
      {QStringLiteral("1\u00002"), std::nullopt},
      {QString(QChar(0xD800)) + "1", std::nullopt},
      {"1" + QString(QChar(0xDC00)), std::nullopt},
      {"1\n+2", std::nullopt},
      {QString(20000, u'1').split(QString()).join(u'+').mid(1).chopped(1), 20000},
  };
  for (const Case& c : cases) {
    QElapsedTimer clock;
    clock.start();
    const EvalResult r = evaluate(c.text);
    EXPECT_LT(clock.elapsed(), 1000) << c.text.left(30).toStdString();
    if (c.want) {
      ASSERT_TRUE(r.ok()) << c.text.left(30).toStdString() << " " << r.error.toStdString();
      EXPECT_TRUE(std::isfinite(r.value));
      EXPECT_DOUBLE_EQ(r.value, *c.want) << c.text.left(30).toStdString();
      EXPECT_FALSE(r.text().isEmpty());
    } else {
      EXPECT_TRUE(r.failed()) << c.text.left(30).toStdString() << " gave " << r.text().toStdString();
      EXPECT_FALSE(r.error.isEmpty());
    }
  }
}

// Damaged or hostile document files: each reads (what survives of it is shown) within a moment.
TEST(HostileInput, DamagedRtfFilesRead) {
  struct Case {
    QByteArray rtf;
    QString text;  // the document's text; not compared when null
  };
  const Case cases[] = {
      {"{\\rtf1 " + QByteArray(20000, '{') + "x" + QByteArray(20000, '}') + "}", QStringLiteral("x")},
      {"{\\rtf1 " + QByteArray(50000, '{'), QString()},
      {"{\\rtf1 " + QByteArray(20000, '}') + "y", QStringLiteral("y")},
      {"{\\rtf1 \\" + QByteArray(200000, 'a') + " x}", QStringLiteral("x")},
      {"{\\rtf1 \\fs" + QByteArray(5000, '9') + " x\\u-" + QByteArray(50, '9') + " y}", QStringLiteral("xy")},
      {"{\\rtf1 {\\pict\\pngblip\\bin2147483647 abc}}", QString()},
      {"{\\rtf1 {\\pict\\pngblip\\bin-2147483648 abc}\\bin99999999999999999999 x}", QStringLiteral("x")},
      {"{\\rtf1 a\\bin5 {}}}}b}", QStringLiteral("ab")},
      {"{\\rtf1\\uc2147483647 \\u65 abc}", QStringLiteral("A")},
      {"{\\rtf1\\uc-5 \\u65 b\\u-2147483648 \\u2147483647 }", QString()},
      {"{\\rtf1\\ansicpg936 \\'zz\\'", QString()},
      {"{\\rtf1\\ansicpg936 \\'b", QString()},
      {"{\\rtf1\\ansicpg2147483647 \\'b2\\'e2}", QString()},
      {"{\\rtf1{\\fonttbl\\f2147483647\\fcharset134 \\'b2;\\f-2147483648\\u-1 x;{\\f-1;}}\\f-2147483648 a}",
       QStringLiteral("a")},
      {"{\\rtf1{\\pict\\dibitmap0 28000000ffffff7fffffff7f0100ff00" + QByteArray(48, '0') + "ffffffff}}", QString()},
      {"{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452ffffffffffffffff0806000000}}", QString()},
      {"{\\rtf1{\\pict\\pngblip\\picwgoal-5\\pichgoal-5\\picscalex0 zzzz" + QByteArray(101, 'f') + "}}", QString()},
      {"{\\rtf1 }}}}}{{{\\*\\*\\*\\*}}}\\", QString()},
      {QByteArray("\xEF\xBB\xBF  {\\rtf"), QString()},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(readRtf(c.rtf, doc)) << c.rtf.left(40).toStdString();
    EXPECT_LT(clock.elapsed(), 2000) << c.rtf.left(40).toStdString();
    if (!c.text.isNull()) {
      EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf.left(40).toStdString();
    }
    (void)writeRtf(doc);
  }
}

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
