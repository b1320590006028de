#pragma once
// Doubles for the exam's ports: a clock the test moves by hand and a results table that records
// what the exam stores (and can be told to fail).
#include "papers/exam.h"
#include "support/scripted.h"

#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace kv::test {

class FakeClock final : public ExamClock {
public:
  qint64 now = 0;
  qint64 nowMs() override { return now; }
};

// A results table in memory.  `stores` lists what each write changed, one entry per count that
// was new or different (the total with the last of them), as a file would have it set.
class RecordingResults final : public ExamResultsPort {
public:
  struct Store {
    qint64 row;
    int section;
    int count;
    std::optional<int> total;
    bool operator==(const Store&) const = default;
  };
  struct Row {
    QString name;
    ExamCounts counts{};
    std::optional<int> total;
  };
  QStringList appended;
  std::vector<Store> stores;
  std::map<qint64, Row> rows;
  qint64 nextId = 41;
  bool failAppend = false;
  bool failStores = false;

  DbResult<qint64> appendRow(const QString& name) override {
    if (failAppend) return std::unexpected(refused());
    appended << name;
    rows[++nextId].name = name;
    return nextId;
  }
  DbResult<qint64> storeResult(std::optional<qint64> row, const QString& name, const ExamCounts& counts,
                               std::optional<int> total) override {
    const bool own = row && rows.contains(*row) && rows[*row].name == name;
    if (failStores || (!own && failAppend)) return std::unexpected(refused());
    qint64 id = own ? *row : 0;
    if (!own) {
      appended << name;
      id = ++nextId;
      rows[id].name = name;
    }
    Row& r = rows[id];
    const std::size_t before = stores.size();
    for (int s = 1; s <= 6; ++s) {
      const auto c = counts[static_cast<std::size_t>(s)];
      if (c && r.counts[static_cast<std::size_t>(s)] != c) stores.push_back({id, s, *c, std::nullopt});
      if (c) r.counts[static_cast<std::size_t>(s)] = c;
    }
    if (total && r.total != total) {
      if (stores.size() == before) stores.push_back({id, 0, 0, std::nullopt});
      stores.back().total = total;
      r.total = total;
    }
    return id;
  }

private:
  static DbError refused() { return DbError{QStringLiteral("数据库文件正被其他程序使用，请稍后再试：x")}; }
};

// One exam window with its ports.
struct ExamRig {
  explicit ExamRig(std::uint64_t seed = 7) : rnd(seed) {}
  六年级数学分数试卷 w;
  ScriptedRandom rnd;
  ScriptedDialogs dlg;
  FakeClock clock;
  RecordingResults results;
  ExamPorts ports{rnd, dlg, clock, results};

  void registerAs(const QString& name) {
    w.screen.name = name;
    w.register_(ports);
  }
  void press(int index) { w.press(index, ports); }
  void at(qint64 ms) {
    clock.now = ms;
    w.tick(ports);
  }
  // The expected answer of item k (1 .. 100) of sections 一 to 五, and of problem i + 1 of section 六.
  const QString& expected(int k) const { return w.key.items[static_cast<std::size_t>(k)]; }
  const QString& wordExpected(int i) const { return w.key.wordProblems[static_cast<std::size_t>(i)]; }
};

}  // namespace kv::test
