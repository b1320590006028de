#include "papers/examresults.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kv {

namespace {

// Runs one fixed statement with its values bound.  A failure reads as the database's one rule has
// it, never in SQLite's English.  The statements are sound, so a plain SQL error in preparing one
// (a table or column that is not there) means a results table that this program did not make.
DbResult<void> runStatement(QSqlQuery& q, const QString& sql, const QVariantList& values, const QString& path) {
  if (!q.prepare(sql)) {
    bool numeric = false;
    const int code = q.lastError().nativeErrorCode().toInt(&numeric);
    if (numeric && (code & 0xFF) == 1) {  // SQLITE_ERROR
      qWarning("database %s: %s", qPrintable(path), qPrintable(q.lastError().text()));
      return std::unexpected(DbError{QStringLiteral("数据库文件已损坏，其中的考试成绩表不完整：") + path});
    }
    return std::unexpected(databaseError(q.lastError(), path));
  }
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) return std::unexpected(databaseError(q.lastError(), path));
  return {};
}

}  // namespace

QString examResultsQuery() {
  return QStringLiteral("SELECT 姓名, 一题, 二题, 三题, 四题, 五题, 六题, 合计 FROM 学生考试表 ORDER BY 编号");
}

DbResult<qint64> SqlExamResults::appendRow(const QString& name) {
  DbConnection c(path_, busyWaitMs_);
  qint64 id = 0;
  DbResult<void> done = c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    if (DbResult<void> r = runStatement(q, QStringLiteral("INSERT INTO 学生考试表 (姓名) VALUES (?)"), {name}, path_); !r) {
      failure = r.error().message;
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

DbResult<void> SqlExamResults::storeCount(qint64 row, const QString& name, int section, int count,
                                          std::optional<int> total) {
  const QString column = examSectionColumn(section);
  if (column.isEmpty()) return std::unexpected(DbError{QStringLiteral("无法保存考试成绩：没有这一题。")});
  DbConnection c(path_, busyWaitMs_);
  return c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    // The column name comes from the fixed list of section columns, never from input.  Setting a
    // value is the same whether or not an earlier try already set it, so a store can be tried
    // again without writing anything twice.
    const QString sql = total ? QStringLiteral("UPDATE 学生考试表 SET %1 = ?, 合计 = ? WHERE 编号 = ? AND 姓名 = ?").arg(column)
                              : QStringLiteral("UPDATE 学生考试表 SET %1 = ? WHERE 编号 = ? AND 姓名 = ?").arg(column);
    const QVariantList values = total ? QVariantList{count, *total, row, name} : QVariantList{count, row, name};
    if (DbResult<void> r = runStatement(q, sql, values, path_); !r) {
      failure = r.error().message;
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
  DbConnection c(path_, busyWaitMs_);
  if (!c.ok()) return std::unexpected(c.error());
  QSqlQuery q(c.database());
  if (DbResult<void> r = runStatement(
          q, QStringLiteral("SELECT 编号, 姓名, 一题, 二题, 三题, 四题, 五题, 六题, 合计 FROM 学生考试表 ORDER BY 编号"), {},
          path_);
      !r)
    return std::unexpected(r.error());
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
