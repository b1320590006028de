#include "papers/examresults.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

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

// A row with the name alone is a result with nothing marked yet.
DbResult<qint64> SqlExamResults::appendRow(const QString& name) {
  return storeResult(std::nullopt, name, ExamCounts{}, std::nullopt);
}

DbResult<qint64> SqlExamResults::storeResult(std::optional<qint64> row, const QString& name,
                                             const ExamCounts& counts, std::optional<int> total) {
  // The column names come from the fixed list of section columns, never from input.  Setting a
  // value is the same whether or not an earlier try already set it, so a store can be tried again
  // without writing anything twice.
  QStringList columns;
  QVariantList values;
  for (int s = 1; s <= 6; ++s) {
    if (const auto c = counts[static_cast<std::size_t>(s)]) {
      columns << examSectionColumn(s);
      values << *c;
    }
  }
  if (total) {
    columns << QStringLiteral("合计");
    values << *total;
  }
  DbConnection c(path_, busyWaitMs_);
  qint64 id = 0;
  DbResult<void> done = c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    const auto run = [&](const QString& sql, const QVariantList& bound) {
      DbResult<void> r = runStatement(q, sql, bound, path_);
      if (!r) failure = r.error().message;
      return r.has_value();
    };
    if (row) {
      // The pupil's own row, while it is there and holds the pupil's name.
      if (!run(QStringLiteral("SELECT 1 FROM 学生考试表 WHERE 编号 = ? AND 姓名 = ?"), {*row, name})) return false;
      if (q.next()) {
        id = *row;
        q.finish();
        if (columns.isEmpty()) return true;
        QStringList sets;
        for (const QString& column : columns) sets << column + QStringLiteral(" = ?");
        return run(QStringLiteral("UPDATE 学生考试表 SET %1 WHERE 编号 = ? AND 姓名 = ?").arg(sets.join(QStringLiteral(", "))),
                   values + QVariantList{*row, name});
      }
      q.finish();
    }
    // No row yet, or it has gone from the file: a new one with the name and everything marked.
    const QString marks = QStringLiteral(", ?").repeated(columns.size());
    if (!run(QStringLiteral("INSERT INTO 学生考试表 (姓名%1) VALUES (?%2)")
                 .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")), marks),
             QVariantList{name} + values))
      return false;
    bool ok = false;
    id = q.lastInsertId().toLongLong(&ok);
    if (!ok) failure = QStringLiteral("无法保存考试成绩：") + path_;
    return ok;
  });
  if (!done) return std::unexpected(done.error());
  return id;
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

std::vector<ExamStoreAnswer> storeExamRecords(const QString& path, int busyWaitMs,
                                              const std::vector<ExamRecord>& records) {
  SqlExamResults table(path, busyWaitMs);
  std::vector<ExamStoreAnswer> out;
  for (const ExamRecord& r : records) {
    if (!r.pending) continue;
    out.push_back({r.row, r.name, r.counts, r.total, table.storeResult(r.row, r.name, r.counts, r.total)});
    if (!out.back().result) break;
  }
  return out;
}

namespace {
DbError notTriedYet() { return {QStringLiteral("成绩还没有保存，稍后再试。")}; }
}  // namespace

DbResult<qint64> StoredExamAnswers::appendRow(const QString&) { return std::unexpected(notTriedYet()); }

DbResult<qint64> StoredExamAnswers::storeResult(std::optional<qint64> row, const QString& name,
                                                const ExamCounts& counts, std::optional<int> total) {
  if (next_ >= answers_.size()) return std::unexpected(notTriedYet());
  const ExamStoreAnswer& a = answers_[next_];
  if (a.row != row || a.name != name || a.counts != counts || a.total != total) return std::unexpected(notTriedYet());
  ++next_;
  return a.result;
}

}  // namespace kv
