// The results table 学生考试表 in a temporary SQLite file: rows reached by their own ids, names
// kept apart, a locked file reported, and a whole exam stored through it; a hand-in that the
// table refuses keeps its result in memory and on screen until the table takes it; the store's
// messages stay Chinese whatever SQLite says.
#include "exam_support.h"
#include "papers/examresults.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>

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

// The counts of the sections given, the others not marked.
ExamCounts marked(std::initializer_list<std::pair<int, int>> sectionCounts) {
  ExamCounts c{};
  for (const auto& [section, count] : sectionCounts) c[static_cast<std::size_t>(section)] = count;
  return c;
}

TEST_F(ResultsFile, EachStoreReachesItsOwnRowAndSameNamesStayApart) {
  SqlExamResults t(path);
  auto a = t.appendRow(QStringLiteral("张三"));
  auto b = t.appendRow(QStringLiteral("张三"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(t.storeResult(*a, QStringLiteral("张三"), marked({{1, 0}}), std::nullopt).value_or(0), *a);
  EXPECT_EQ(t.storeResult(*b, QStringLiteral("张三"), marked({{1, 17}}), std::nullopt).value_or(0), *b);
  EXPECT_EQ(t.storeResult(*a, QStringLiteral("张三"), marked({{1, 0}, {6, 3}}), 45).value_or(0), *a);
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

// A row that is gone, or that holds another pupil under the same id, is never written: the result
// goes whole into a new row.  A missing file is an error, never made anew.
TEST_F(ResultsFile, AGoneRowGetsANewOneAndAMissingFileIsAnError) {
  SqlExamResults t(path);
  auto a = t.appendRow(QStringLiteral("甲"));
  ASSERT_TRUE(a);
  const auto gone = t.storeResult(*a + 5, QStringLiteral("甲"), marked({{1, 3}, {2, 4}}), std::nullopt);
  ASSERT_TRUE(gone);
  const auto other = t.storeResult(*a, QStringLiteral("乙"), marked({{1, 9}}), 9);
  ASSERT_TRUE(other);
  const auto fresh = t.storeResult(std::nullopt, QStringLiteral("丙"), ExamCounts{}, std::nullopt);
  ASSERT_TRUE(fresh);
  const auto r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].id, *a);
  EXPECT_EQ(r[0].name, QStringLiteral("甲"));
  for (int s = 1; s <= 6; ++s) EXPECT_TRUE(r[0].counts[static_cast<std::size_t>(s)].isNull());
  EXPECT_EQ(r[1].id, *gone);
  EXPECT_EQ(r[1].name, QStringLiteral("甲"));
  EXPECT_EQ(r[1].counts[1], QVariant(3));
  EXPECT_EQ(r[1].counts[2], QVariant(4));
  EXPECT_TRUE(r[1].total.isNull());
  EXPECT_EQ(r[2].id, *other);
  EXPECT_EQ(r[2].name, QStringLiteral("乙"));
  EXPECT_EQ(r[2].total, QVariant(9));
  EXPECT_EQ(r[3].name, QStringLiteral("丙"));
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
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.w.press(2, ports);
  // Another program adds a row: the pupil's row is no longer the last one.
  outside(QStringLiteral("INSERT INTO 学生考试表 (姓名) VALUES ('别人')"));
  for (int k = 3; k <= 6; ++k) r.w.press(k, ports);
  r.w.screen.answer[0] = r.wordExpected(0);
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

// ---------------------------------------------------------------- hand-in against a refusing table

using Store = test::RecordingResults::Store;

// Section 一 all right and the first word problem right: the counts 20, 0, 0, 0, 0, 1 and 21.
void sitExamUpToHandIn(test::ExamRig& r, ExamPorts& ports, const QString& name) {
  r.w.screen.name = name;
  r.w.register_(ports);
  r.w.press(1, ports);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  for (int k = 2; k <= 6; ++k) r.w.press(k, ports);
  r.w.screen.answer[0] = r.wordExpected(0);
}

QString countsLine(const QString& name) {
  return name + QStringLiteral("：一题 20，二题 0，三题 0，四题 0，五题 0，六题 1，合计 21");
}

TEST(ExamHandInRefused, TheResultStaysOnScreenIsRetriedAndIsStoredOnceTheTableTakesIt) {
  test::ExamRig r;
  sitExamUpToHandIn(r, r.ports, QStringLiteral("张三"));
  ASSERT_EQ(r.results.stores.size(), 5u);
  r.results.failStores = true;
  r.press(7);
  EXPECT_EQ(r.w.session(), ExamSession::HandedIn);
  ASSERT_EQ(r.dlg.messages.size(), 1);
  EXPECT_TRUE(r.dlg.messages[0].endsWith(kExamStoreFailedAtHandIn)) << r.dlg.messages[0].toStdString();
  EXPECT_FALSE(r.dlg.messages[0].contains(QStringLiteral("考试继续进行")));
  EXPECT_EQ(r.w.examTotal, 0);
  EXPECT_EQ(r.w.screen.unsaved, kExamUnsavedRetrying + QStringLiteral("\n") + countsLine(QStringLiteral("张三")));
  EXPECT_TRUE(r.w.retryDue());

  // The automatic tries are bounded; the last one says the teacher must keep the marks.
  for (int i = 1; i < kExamAutoRetries; ++i) r.w.retryUnsaved(r.ports);
  EXPECT_TRUE(r.w.retryDue());
  r.w.retryUnsaved(r.ports);
  EXPECT_FALSE(r.w.retryDue());
  EXPECT_EQ(r.w.screen.unsaved, kExamUnsavedGivenUp + QStringLiteral("\n") + countsLine(QStringLiteral("张三")));
  EXPECT_EQ(r.results.stores.size(), 5u);
  EXPECT_EQ(r.dlg.messages.size(), 1);  // the tries themselves say nothing

  const int changes = r.w.tableChanges();
  r.results.failStores = false;
  r.w.retryUnsaved(r.ports);
  ASSERT_EQ(r.results.stores.size(), 6u);
  EXPECT_EQ(r.results.stores.back(), (Store{42, 6, 1, 21}));
  EXPECT_TRUE(r.w.unsaved().empty());
  EXPECT_EQ(r.w.screen.unsaved, kExamSavedLater);
  EXPECT_EQ(r.w.tableChanges(), changes + 1);
  r.w.retryUnsaved(r.ports);
  EXPECT_EQ(r.results.stores.size(), 6u);
}

TEST(ExamHandInRefused, WhatWasLeftGoesInAtTheNextRegistrationAndRefusedSectionsBeforeTheTotal) {
  test::ExamRig r;
  r.results.failAppend = true;
  r.registerAs(QStringLiteral("甲"));
  r.press(1);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.press(2);
  EXPECT_TRUE(r.results.appended.isEmpty());
  // The file takes writes again: the row is added once, then section 一 and 二 in their order.
  r.results.failAppend = false;
  r.press(3);
  EXPECT_EQ(r.results.appended, QStringList{QStringLiteral("甲")});
  EXPECT_EQ(r.results.stores, (std::vector<Store>{{42, 1, 20, std::nullopt}, {42, 2, 0, std::nullopt}}));
  r.results.failStores = true;
  r.press(4);
  r.press(5);
  r.press(6);
  r.press(7);
  for (int i = 0; i < kExamAutoRetries; ++i) r.w.retryUnsaved(r.ports);
  EXPECT_EQ(r.results.stores.size(), 2u);

  r.w.next();
  EXPECT_EQ(r.w.screen.unsaved, kExamUnsavedGivenUp + QStringLiteral("\n") + QStringLiteral("甲：一题 20，二题 0，三题 0，四题 0，五题 0，六题 0，合计 20"));
  r.results.failStores = false;
  r.registerAs(QStringLiteral("乙"));
  EXPECT_EQ(r.results.appended, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
  EXPECT_EQ(r.results.stores, (std::vector<Store>{{42, 1, 20, std::nullopt},
                                                  {42, 2, 0, std::nullopt},
                                                  {42, 3, 0, std::nullopt},
                                                  {42, 4, 0, std::nullopt},
                                                  {42, 5, 0, std::nullopt},
                                                  {42, 6, 0, 20}}));
  EXPECT_TRUE(r.w.unsaved().empty());
  // What the label said is unsaved is replaced at once by what became of it.
  EXPECT_EQ(r.w.screen.unsaved, kExamSavedLater);
}

// 下一个, the next pupil's exam and a window closed mid-exam: whatever the table refused stays in
// sight, the section the closed exam had marked included, until one try stores all of it, once.
TEST(ExamHandInRefused, TheNextPupilsExamAndAClosedExamKeepTheUnsavedInSightUntilStored) {
  test::ExamRig r;
  sitExamUpToHandIn(r, r.ports, QStringLiteral("甲"));
  r.results.failStores = true;
  r.press(7);
  const QString first = kExamUnsavedRetrying + QStringLiteral("\n") + countsLine(QStringLiteral("甲"));
  r.w.next();
  EXPECT_EQ(r.w.screen.unsaved, first);

  r.results.failAppend = true;
  r.registerAs(QStringLiteral("乙"));
  r.press(1);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.press(2);
  r.w.retryUnsaved(r.ports);  // the window's timer, during 乙's exam
  EXPECT_EQ(r.w.screen.unsaved, first);
  r.dlg.okAnswers = {true};
  ASSERT_TRUE(r.w.mayClose(r.dlg));
  r.w.close();
  ASSERT_EQ(r.w.unsaved().size(), 2u);
  r.w.reset();
  EXPECT_EQ(r.w.screen.unsaved, first + QStringLiteral("\n乙：一题 20"));

  r.results.failAppend = false;
  r.results.failStores = false;
  r.w.retryUnsaved(r.ports);
  EXPECT_TRUE(r.w.unsaved().empty());
  EXPECT_EQ(r.w.screen.unsaved, kExamSavedLater);
  EXPECT_EQ(r.results.appended, (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
  ASSERT_EQ(r.results.stores.size(), 7u);
  EXPECT_EQ(r.results.stores[5], (Store{42, 6, 1, 21}));
  EXPECT_EQ(r.results.stores[6], (Store{43, 1, 20, std::nullopt}));
  r.w.next();
  EXPECT_TRUE(r.w.screen.unsaved.isEmpty());
}

// 退出系统: mid-exam it asks as the window's closing does; results still refused after one more try
// are named in a question, and nothing is asked when nothing would be lost.
TEST(ExamHandInRefused, TheProgramsEndAsksBeforeUnsavedResultsAreLost) {
  struct Case {
    const char* what;
    bool midExam;
    bool refusedAtHandIn;
    bool stillRefused;
    std::deque<bool> answers;
    QStringList prompts;
    bool ends;
  };
  const QString lost = kExamQuitUnsaved + QStringLiteral("\n") + countsLine(QStringLiteral("丙"));
  const QString partLost = kExamQuitUnsaved + QStringLiteral("\n丙：一题 20，二题 0，三题 0，四题 0，五题 0");
  const Case cases[] = {
      {"nothing unsaved", false, false, false, {}, {}, true},
      {"stored by the last try", false, true, false, {}, {}, true},
      {"still refused, kept", false, true, true, {false}, {lost}, false},
      {"still refused, given up", false, true, true, {true}, {lost}, true},
      {"mid-exam, kept on", true, false, false, {false}, {kExamCloseQuestion}, false},
      {"mid-exam, nothing refused", true, false, false, {true}, {kExamCloseQuestion}, true},
      {"mid-exam, a section refused", true, false, true, {true, false}, {kExamCloseQuestion, partLost}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ExamRig r;
    // Mid-exam with a section refused: sections 一 .. 五 were marked and refused while 六 is shown.
    r.results.failStores = c.midExam && c.stillRefused;
    sitExamUpToHandIn(r, r.ports, QStringLiteral("丙"));
    if (c.refusedAtHandIn) {
      r.results.failStores = true;
      r.press(7);
      r.results.failStores = c.stillRefused;
    } else if (!c.midExam) {
      r.press(7);
    }
    r.dlg.messages.clear();
    r.dlg.okAnswers = c.answers;
    EXPECT_EQ(r.w.mayEndProgram(r.ports), c.ends);
    EXPECT_EQ(r.dlg.prompts, c.prompts);
    EXPECT_TRUE(r.dlg.messages.isEmpty());
  }
}

// A second connection, as another program, holding the write lock until released.
class Locker {
public:
  explicit Locker(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    db.setDatabaseName(path);
    ok_ = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
  }
  ~Locker() {
    release();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
  }
  bool ok() const { return ok_; }
  void release() {
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("locker"), false);
    if (!db.isOpen()) return;
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    db.close();
  }

private:
  bool ok_ = false;
};

TEST_F(ResultsFile, AHandInUnderAHeldWriteLockEndsWithTheRowComplete) {
  test::ExamRig r;
  SqlExamResults table(path);
  ExamPorts ports{r.rnd, r.dlg, r.clock, table};
  sitExamUpToHandIn(r, ports, QStringLiteral("李四"));
  {
    Locker lock(path);
    ASSERT_TRUE(lock.ok());
    r.w.press(7, ports);
    ASSERT_EQ(r.dlg.messages.size(), 1);
    EXPECT_TRUE(r.dlg.messages[0].startsWith(QStringLiteral("数据库文件正被其他程序使用"))) << r.dlg.messages[0].toStdString();
    EXPECT_TRUE(r.w.screen.unsaved.endsWith(countsLine(QStringLiteral("李四"))));

    // A try while the lock is held gives up (the lock is held until below: a try that waited for it
    // would never come back) and keeps the result.
    SqlExamResults quick(path, kExamRetryWaitMs);
    ExamPorts retryPorts{r.rnd, r.dlg, r.clock, quick};
    r.w.retryUnsaved(retryPorts);
    EXPECT_EQ(r.w.unsaved().size(), 1u);
    lock.release();
    r.w.retryUnsaved(retryPorts);
  }
  EXPECT_TRUE(r.w.unsaved().empty());
  EXPECT_EQ(r.w.screen.unsaved, kExamSavedLater);
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  const int expected[] = {0, 20, 0, 0, 0, 0, 1};
  int sum = 0;
  for (int s = 1; s <= 6; ++s) {
    EXPECT_EQ(all[0].counts[static_cast<std::size_t>(s)], QVariant(expected[s])) << s;
    sum += all[0].counts[static_cast<std::size_t>(s)].toInt();
  }
  EXPECT_EQ(all[0].total, QVariant(sum));
}

// The file's header marks it as written by a later SQLite: every program then opens it read-only,
// root included.
void markReadOnly(const QString& path, bool readOnly) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(18));
  ASSERT_EQ(f.write(QByteArray(1, readOnly ? '\x03' : '\x01')), 1);
}

// A message with the file's name taken out holds no Latin letter: no SQLite text reached it.
void expectChinese(const QString& message, const QString& path) {
  EXPECT_FALSE(message.isEmpty());
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  EXPECT_FALSE(QString(message).remove(path).contains(latin)) << message.toStdString();
}

// The file replaced while a result waits, by one whose first row is another pupil's under the same
// id: the retry never writes into that row; the result goes whole into a new row, and the teacher
// is told so.
TEST_F(ResultsFile, ARetryAfterTheFileWasReplacedNeverWritesIntoAnotherPupilsRow) {
  test::ExamRig r;
  SqlExamResults table(path);
  ExamPorts ports{r.rnd, r.dlg, r.clock, table};
  sitExamUpToHandIn(r, ports, QStringLiteral("李四"));
  markReadOnly(path, true);
  r.w.press(7, ports);
  ASSERT_EQ(r.w.unsaved().size(), 1u);
  const QString other = dir.filePath(QStringLiteral("other.db"));
  ASSERT_TRUE(ensureDatabase(other));
  const auto stranger = SqlExamResults(other).appendRow(QStringLiteral("赵六"));
  ASSERT_TRUE(stranger);
  ASSERT_EQ(*stranger, rows()[0].id);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(other, path));

  r.w.retryUnsaved(ports);
  const auto all = rows();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, QStringLiteral("赵六"));
  for (int s = 1; s <= 6; ++s) EXPECT_TRUE(all[0].counts[static_cast<std::size_t>(s)].isNull()) << s;
  EXPECT_TRUE(all[0].total.isNull());
  EXPECT_EQ(all[1].name, QStringLiteral("李四"));
  const int expected[] = {0, 20, 0, 0, 0, 0, 1};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(all[1].counts[static_cast<std::size_t>(s)], QVariant(expected[s])) << s;
  EXPECT_EQ(all[1].total, QVariant(21));
  EXPECT_TRUE(r.w.unsaved().empty());
  EXPECT_EQ(r.w.screen.unsaved, kExamSavedLater + QStringLiteral("\n") + examStoredInNewRow(QStringLiteral("李四")));
}

// The pupil's row deleted from the file during the exam: the next store puts every section marked
// so far into a new row, and the hand-in completes that row.
TEST_F(ResultsFile, ARowDeletedDuringTheExamIsWrittenAgainWholeInANewRow) {
  test::ExamRig r;
  SqlExamResults table(path);
  ExamPorts ports{r.rnd, r.dlg, r.clock, table};
  r.w.screen.name = QStringLiteral("周九");
  r.w.register_(ports);
  r.w.press(1, ports);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.w.press(2, ports);
  outside(QStringLiteral("DELETE FROM 学生考试表"));
  r.w.press(3, ports);
  EXPECT_EQ(r.w.screen.unsaved, examStoredInNewRow(QStringLiteral("周九")));
  for (int k = 4; k <= 7; ++k) r.w.press(k, ports);
  EXPECT_TRUE(r.dlg.messages.isEmpty()) << r.dlg.messages.join(' ').toStdString();
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, QStringLiteral("周九"));
  const int expected[] = {0, 20, 0, 0, 0, 0, 0};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(all[0].counts[static_cast<std::size_t>(s)], QVariant(expected[s])) << s;
  EXPECT_EQ(all[0].total, QVariant(20));
  r.w.next();
  EXPECT_TRUE(r.w.screen.unsaved.isEmpty());
}

TEST_F(ResultsFile, AHandInAgainstAReadOnlyOrRemovedFileKeepsTheCountsOnScreen) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "read-only");
    if (!QFile::exists(path)) {
      ASSERT_TRUE(ensureDatabase(path));
    }
    test::ExamRig r;
    SqlExamResults table(path);
    ExamPorts ports{r.rnd, r.dlg, r.clock, table};
    sitExamUpToHandIn(r, ports, QStringLiteral("王五"));
    if (removed)
      ASSERT_TRUE(QFile::remove(path));
    else
      markReadOnly(path, true);
    r.w.press(7, ports);
    ASSERT_EQ(r.dlg.messages.size(), 1);
    expectChinese(r.dlg.messages[0], path);
    EXPECT_TRUE(r.dlg.messages[0].endsWith(kExamStoreFailedAtHandIn));
    EXPECT_EQ(r.w.screen.unsaved, kExamUnsavedRetrying + QStringLiteral("\n") + countsLine(QStringLiteral("王五")));
    EXPECT_TRUE(r.w.screen.resultsVisible);
    if (removed) {
      // A removed file is never made anew behind the teacher's back.
      r.w.retryUnsaved(ports);
      EXPECT_FALSE(QFile::exists(path));
      EXPECT_EQ(r.w.unsaved().size(), 1u);
    } else {
      markReadOnly(path, false);
      r.w.retryUnsaved(ports);
      EXPECT_TRUE(r.w.unsaved().empty());
      ASSERT_EQ(rows().size(), 1u);
      EXPECT_EQ(rows()[0].total, QVariant(21));
      ASSERT_TRUE(QFile::remove(path));
    }
  }
}

// Every new connection may use no more pages than the file has: the next page is "disk full".
int limitPages(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
  return SQLITE_OK;
}

TEST_F(ResultsFile, TheStoresMessagesForAReadOnlyFullOrDamagedFileHoldNoEnglish) {
  SqlExamResults t(path);
  const auto row = t.appendRow(QStringLiteral("丁"));
  ASSERT_TRUE(row);

  markReadOnly(path, true);
  const auto readOnly = t.storeResult(*row, QStringLiteral("丁"), marked({{1, 5}}), std::nullopt);
  ASSERT_FALSE(readOnly);
  expectChinese(readOnly.error().message, path);
  EXPECT_TRUE(readOnly.error().message.contains(QStringLiteral("没有读写"))) << readOnly.error().message.toStdString();
  markReadOnly(path, false);

  const auto extension = reinterpret_cast<void (*)()>(&limitPages);
  ASSERT_EQ(sqlite3_auto_extension(extension), SQLITE_OK);
  const auto full = t.appendRow(QString(20000, QChar(u'满')));
  sqlite3_cancel_auto_extension(extension);
  ASSERT_FALSE(full);
  expectChinese(full.error().message, path);
  EXPECT_TRUE(full.error().message.contains(QStringLiteral("磁盘空间已满"))) << full.error().message.toStdString();

  // A results table without its count columns, and a file that is no database at all.
  outside(QStringLiteral("DROP TABLE 学生考试表"));
  outside(QStringLiteral("CREATE TABLE 学生考试表 (编号 INTEGER PRIMARY KEY, 姓名 TEXT)"));
  const auto torn = t.storeResult(*row, QStringLiteral("丁"), marked({{6, 3}}), 40);
  ASSERT_FALSE(torn);
  expectChinese(torn.error().message, path);
  EXPECT_TRUE(torn.error().message.startsWith(QStringLiteral("数据库文件已损坏")));
  const auto unread = t.rows();
  ASSERT_FALSE(unread);
  expectChinese(unread.error().message, path);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
  }
  const auto junk = t.appendRow(QStringLiteral("戊"));
  ASSERT_FALSE(junk);
  expectChinese(junk.error().message, path);
  EXPECT_TRUE(junk.error().message.startsWith(QStringLiteral("数据库文件已损坏")));
}

}  // namespace
}  // namespace kv
