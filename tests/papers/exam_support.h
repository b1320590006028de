#pragma once
// Doubles for the exam's ports: a clock the test moves by hand and a results table that records
// what the exam stores (and can be told to fail).
#include "papers/exam.h"
#include "support/scripted.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace kv::test {

class FakeClock final : public ExamClock {
public:
  qint64 now = 0;
  qint64 nowMs() override { return now; }
};

class RecordingResults final : public ExamResultsPort {
public:
  struct Store {
    qint64 row;
    int section;
    int count;
    std::optional<int> total;
    bool operator==(const Store&) const = default;
  };
  QStringList appended;
  std::vector<Store> stores;
  qint64 nextId = 41;
  bool failAppend = false;
  bool failStores = false;

  DbResult<qint64> appendRow(const QString& name) override {
    if (failAppend) return std::unexpected(DbError{QStringLiteral("数据库文件正被其他程序使用，请稍后再试：x")});
    appended << name;
    return ++nextId;
  }
  DbResult<void> storeCount(qint64 row, const QString&, int section, int count, std::optional<int> total) override {
    if (failStores) return std::unexpected(DbError{QStringLiteral("数据库文件正被其他程序使用，请稍后再试：x")});
    stores.push_back({row, section, count, total});
    return {};
  }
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
  const ItemValue& expected(int k) const { return w.itemState.items.value[static_cast<std::size_t>(k)]; }
};

}  // namespace kv::test
