// The results table 学生考试表 in a temporary SQLite file: rows reached by their own ids, names
// kept apart, a locked file reported, and a whole exam stored through it.
#include "exam_support.h"
#include "papers/examresults.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kv {
namespace {

class ResultsFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("ex06.db"));
    ASSERT_TRUE(ensureDatabase(path));
  }
  // Runs one statement on a connection of its own, as another program would.
  void outside(const QString& sql) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
  }
  std::vector<ExamResultRow> rows() {
    auto r = SqlExamResults(path).rows();
    EXPECT_TRUE(r) << (r ? "" : r.error().message.toStdString());
    return r ? *r : std::vector<ExamResultRow>{};
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(ResultsFile, EachStoreReachesItsOwnRowAndSameNamesStayApart) {
  SqlExamResults t(path);
  auto a = t.appendRow(QStringLiteral("张三"));
  auto b = t.appendRow(QStringLiteral("张三"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  ASSERT_TRUE(t.storeCount(*a, 1, 0, std::nullopt));
  ASSERT_TRUE(t.storeCount(*b, 1, 17, std::nullopt));
  ASSERT_TRUE(t.storeCount(*a, 6, 3, 45));
  const auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].name, QStringLiteral("张三"));
  EXPECT_EQ(r[0].counts[1], QVariant(0));
  EXPECT_TRUE(r[0].counts[2].isNull());
  EXPECT_EQ(r[0].counts[6], QVariant(3));
  EXPECT_EQ(r[0].total, QVariant(45));
  EXPECT_EQ(r[1].counts[1], QVariant(17));
  EXPECT_TRUE(r[1].counts[6].isNull());
  EXPECT_TRUE(r[1].total.isNull());
}

TEST_F(ResultsFile, ANameIsStoredAsTypedEvenWithQuotesAndSql) {
  SqlExamResults t(path);
  const QString name = QStringLiteral("O'Neil\"; DROP TABLE 学生考试表; --");
  ASSERT_TRUE(t.appendRow(name));
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].name, name);
}

TEST_F(ResultsFile, AMissingRowOrFileIsAnErrorNotAStoreElsewhere) {
  SqlExamResults t(path);
  auto a = t.appendRow(QStringLiteral("甲"));
  ASSERT_TRUE(a);
  const auto gone = t.storeCount(*a + 5, 1, 3, std::nullopt);
  ASSERT_FALSE(gone);
  EXPECT_FALSE(gone.error().message.isEmpty());
  EXPECT_TRUE(rows()[0].counts[1].isNull());
  const auto missing = SqlExamResults(dir.filePath(QStringLiteral("none.db"))).appendRow(QStringLiteral("乙"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().message.startsWith(QStringLiteral("找不到数据库文件")));
}

TEST_F(ResultsFile, ALockedFileIsReportedAndNothingIsWritten) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
  db.setDatabaseName(path);
  ASSERT_TRUE(db.open());
  {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const auto r = SqlExamResults(path).appendRow(QStringLiteral("丙"));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.startsWith(QStringLiteral("数据库文件正被其他程序使用"))) << r.error().message.toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("locker"));
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(SqlExamResults(path).appendRow(QStringLiteral("丙")));
}

TEST_F(ResultsFile, AWholeExamFillsThePupilsRowEvenWhenAnotherRowWasAddedLater) {
  test::ExamRig r;
  SqlExamResults table(path);
  ExamPorts ports{r.rnd, r.dlg, r.clock, table};
  r.w.screen.name = QStringLiteral("李四");
  r.w.register_(ports);
  ASSERT_TRUE(r.w.row());
  r.w.press(1, ports);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1).text();
  r.w.press(2, ports);
  // Another program adds a row: the pupil's row is no longer the last one.
  outside(QStringLiteral("INSERT INTO 学生考试表 (姓名) VALUES ('别人')"));
  for (int k = 3; k <= 6; ++k) r.w.press(k, ports);
  r.w.screen.answer[0] = r.expected(0).text();
  r.w.press(7, ports);
  EXPECT_TRUE(r.dlg.messages.isEmpty()) << r.dlg.messages.join(' ').toStdString();

  const auto all = rows();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, QStringLiteral("李四"));
  const int expected[] = {0, 20, 0, 0, 0, 0, 1};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(all[0].counts[static_cast<std::size_t>(s)], QVariant(expected[s])) << s;
  EXPECT_EQ(all[0].total, QVariant(21));
  EXPECT_EQ(all[1].name, QStringLiteral("别人"));
  for (int s = 1; s <= 6; ++s) EXPECT_TRUE(all[1].counts[static_cast<std::size_t>(s)].isNull());
  EXPECT_TRUE(all[1].total.isNull());
}

}  // namespace
}  // namespace kv
