#include "papers/examresults.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kv {

namespace {

DbError queryError(const QSqlError& e, const QString& path) {
  const QString text = e.text();
  if (text.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
      text.contains(QStringLiteral("busy"), Qt::CaseInsensitive))
    return {QStringLiteral("数据库文件正被其他程序使用，请稍后再试：") + path};
  return {QStringLiteral("无法保存考试成绩：") + path + QStringLiteral("\n") + text};
}

}  // namespace

QString examResultsQuery() {
  return QStringLiteral("SELECT 姓名, 一题, 二题, 三题, 四题, 五题, 六题, 合计 FROM 学生考试表 ORDER BY 编号");
}

DbResult<qint64> SqlExamResults::appendRow(const QString& name) {
  DbConnection c(path_);
  qint64 id = 0;
  DbResult<void> done = c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO 学生考试表 (姓名) VALUES (?)"));
    q.addBindValue(name);
    if (!q.exec()) {
      failure = queryError(q.lastError(), path_).message;
      return false;
    }
    bool ok = false;
    id = q.lastInsertId().toLongLong(&ok);
    if (!ok) failure = QStringLiteral("无法保存考试成绩：") + path_;
    return ok;
  });
  if (!done) return std::unexpected(done.error());
  return id;
}

DbResult<void> SqlExamResults::storeCount(qint64 row, int section, int count, std::optional<int> total) {
  const QString column = examSectionColumn(section);
  if (column.isEmpty()) return std::unexpected(DbError{QStringLiteral("无法保存考试成绩：没有这一题。")});
  DbConnection c(path_);
  return c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    // The column name comes from the fixed list of section columns, never from input.
    q.prepare(total ? QStringLiteral("UPDATE 学生考试表 SET %1 = ?, 合计 = ? WHERE 编号 = ?").arg(column)
                    : QStringLiteral("UPDATE 学生考试表 SET %1 = ? WHERE 编号 = ?").arg(column));
    q.addBindValue(count);
    if (total) q.addBindValue(*total);
    q.addBindValue(row);
    if (!q.exec()) {
      failure = queryError(q.lastError(), path_).message;
      return false;
    }
    if (q.numRowsAffected() != 1) {
      failure = QStringLiteral("无法保存考试成绩：考生的成绩记录已不在数据库中。");
      return false;
    }
    return true;
  });
}

DbResult<std::vector<ExamResultRow>> SqlExamResults::rows() const {
  DbConnection c(path_);
  if (!c.ok()) return std::unexpected(c.error());
  QSqlQuery q(c.database());
  if (!q.exec(QStringLiteral("SELECT 编号, 姓名, 一题, 二题, 三题, 四题, 五题, 六题, 合计 FROM 学生考试表 ORDER BY 编号")))
    return std::unexpected(queryError(q.lastError(), path_));
  std::vector<ExamResultRow> out;
  while (q.next()) {
    ExamResultRow r;
    r.id = q.value(0).toLongLong();
    r.name = q.value(1).toString();
    for (int s = 1; s <= 6; ++s) r.counts[static_cast<std::size_t>(s)] = q.value(1 + s);
    r.total = q.value(8);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace kv
