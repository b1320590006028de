#pragma once
// The results table 学生考试表 in the program's database file: the exam's rows and the reading
// the results grid shows.
#include "papers/exam.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace kv {

// One row of 学生考试表: the pupil's name and the counts; a count not written yet is null.
struct ExamResultRow {
  qint64 id = 0;
  QString name;
  std::array<QVariant, 7> counts{};  // counts[1..6]: 一题 .. 六题
  QVariant total;                    // 合计
};

// The statement the results grid shows: every row in the order the pupils registered.
QString examResultsQuery();

// The table in the file at `path`.  Each call opens the file, works in one transaction with bound
// parameters and closes it again; it waits at most `busyWaitMs` for another program's lock.
class SqlExamResults final : public ExamResultsPort {
public:
  explicit SqlExamResults(QString path, int busyWaitMs = kDbBusyWaitMs)
      : path_(std::move(path)), busyWaitMs_(busyWaitMs) {}
  DbResult<qint64> appendRow(const QString& name) override;
  DbResult<qint64> storeResult(std::optional<qint64> row, const QString& name, const ExamCounts& counts,
                               std::optional<int> total) override;
  // Every row, oldest first.
  DbResult<std::vector<ExamResultRow>> rows() const;

private:
  QString path_;
  int busyWaitMs_;
};

// One store made for the retry away from the window's thread: what was asked and what the table
// answered.
struct ExamStoreAnswer {
  std::optional<qint64> row;
  QString name;
  ExamCounts counts{};
  std::optional<int> total;
  DbResult<qint64> result;
};

// Stores the records the exam holds in memory, in order, into the table at `path`, as the exam's
// own stores would (one that has nothing pending is passed over), until the table refuses one.  It
// touches no exam and no widget and opens its own connection, so it runs on a worker thread: a
// slow disk or another program's lock then holds that thread, never the window.
std::vector<ExamStoreAnswer> storeExamRecords(const QString& path, int busyWaitMs,
                                              const std::vector<ExamRecord>& records);

// The answers of such a run, given to the exam as its table when the run is over: each store the
// exam asks for gets the answer of the same store made then.  A store that was not made then is
// refused and stays for the next try, so the file is never written from the window's thread here.
class StoredExamAnswers final : public ExamResultsPort {
public:
  explicit StoredExamAnswers(std::vector<ExamStoreAnswer> answers) : answers_(std::move(answers)) {}
  DbResult<qint64> appendRow(const QString& name) override;
  DbResult<qint64> storeResult(std::optional<qint64> row, const QString& name, const ExamCounts& counts,
                               std::optional<int> total) override;

private:
  std::vector<ExamStoreAnswer> answers_;
  std::size_t next_ = 0;
};

}  // namespace kv
