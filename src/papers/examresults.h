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

}  // namespace kv
