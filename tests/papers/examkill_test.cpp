// A hand-in killed at a random moment: a child process hands in against the real results file and
// is killed with SIGKILL a random time after it starts; the file then holds the pupil's row
// complete, or as it was before the hand-in, never a part of what the hand-in wrote.
#include "exam_support.h"
#include "papers/examresults.h"
#include "support/childprocess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace kv {
namespace {

// The results file while it refuses every write (locked by another program, say), and then takes
// them again.
class GatedResults final : public ExamResultsPort {
public:
  explicit GatedResults(ExamResultsPort& table) : table_(table) {}
  bool open = true;
  DbResult<qint64> appendRow(const QString& name) override {
    if (!open) return std::unexpected(DbError{QStringLiteral("数据库文件正被其他程序使用，请稍后再试。")});
    return table_.appendRow(name);
  }
  DbResult<qint64> storeResult(std::optional<qint64> row, const QString& name, const ExamCounts& counts,
                               std::optional<int> total) override {
    if (!open) return std::unexpected(DbError{QStringLiteral("数据库文件正被其他程序使用，请稍后再试。")});
    return table_.storeResult(row, name, counts, total);
  }

private:
  ExamResultsPort& table_;
};

enum class Outcome { NoRow, AsBefore, Complete };

struct Round {
  QString name;
  bool registered;  // the row was added at 确定 and sections 一 and 二 stored before the refusals
};

// Sits the exam up to the hand-in in this process: every section right in section 一, the first
// word problem right; the file refuses everything (or, for a registered pupil, everything after
// section 二) so that the hand-in has to write the whole result at once.
void sitUpToHandIn(test::ExamRig& r, GatedResults& gate, ExamPorts& ports, const Round& round) {
  gate.open = round.registered;
  r.w.screen.name = round.name;
  r.w.register_(ports);
  r.w.press(1, ports);
  for (int i = 0; i < 20; ++i) r.w.screen.answer[static_cast<std::size_t>(i)] = r.expected(i + 1);
  r.w.press(2, ports);
  r.w.press(3, ports);
  gate.open = false;
  for (int k = 4; k <= 6; ++k) r.w.press(k, ports);
  r.w.screen.answer[0] = r.wordExpected(0);
  gate.open = true;
}

// What the file holds of the round's pupil: nothing, the row as the registration and the first
// two sections left it, or the whole result with a 合计 that sums the sections.
std::optional<Outcome> outcomeOf(const std::vector<ExamResultRow>& rows, const Round& round) {
  std::vector<const ExamResultRow*> mine;
  for (const ExamResultRow& row : rows)
    if (row.name == round.name) mine.push_back(&row);
  if (mine.empty()) return round.registered ? std::nullopt : std::optional(Outcome::NoRow);
  if (mine.size() > 1) return std::nullopt;
  const ExamResultRow& row = *mine[0];
  const int expected[] = {0, 20, 0, 0, 0, 0, 1};
  bool before = round.registered && row.total.isNull();
  bool complete = row.total == QVariant(21);
  for (int s = 1; s <= 6; ++s) {
    const QVariant& c = row.counts[static_cast<std::size_t>(s)];
    before = before && (s <= 2 ? c == QVariant(expected[s]) : c.isNull());
    complete = complete && c == QVariant(expected[s]);
  }
  if (complete) return Outcome::Complete;
  if (before) return Outcome::AsBefore;
  return std::nullopt;
}

// Forks a child that hands in and, unless `killAfterUs` is negative, kills it that many
// microseconds after it starts the hand-in.  Gives how long the hand-in took when not killed, and
// whether a kill left a write under way (the file's rollback journal still there).
struct HandIn {
  qint64 handInUs = 0;
  bool interrupted = false;
};

HandIn runChild(test::ExamRig& r, ExamPorts& ports, long killAfterUs, const QString& path) {
  int ready[2];
  int done[2];
  if (::pipe(ready) != 0 || ::pipe(done) != 0) return {};
  test::Child child([&] {
    ::close(ready[0]);
    ::close(done[0]);
    QElapsedTimer t;
    const char go = 'g';
    [[maybe_unused]] const auto w1 = ::write(ready[1], &go, 1);
    t.start();
    r.w.press(7, ports);
    const qint64 us = t.nsecsElapsed() / 1000;
    [[maybe_unused]] const auto w2 = ::write(done[1], &us, sizeof us);
    ::_exit(r.w.session() == ExamSession::HandedIn ? 0 : 1);
  });
  ::close(ready[1]);
  ::close(done[1]);
  HandIn c;
  char go = 0;
  if (::read(ready[0], &go, 1) == 1 && killAfterUs >= 0) {
    ::usleep(static_cast<useconds_t>(killAfterUs));
    child.kill(SIGKILL);
  }
  // A hand-in takes well under a second; one that hangs is killed after a minute's looks and said
  // by its time missing.
  (void)child.wait(3000);
  if (killAfterUs < 0 && ::read(done[0], &c.handInUs, sizeof c.handInUs) != sizeof c.handInUs) c.handInUs = -1;
  ::close(ready[0]);
  ::close(done[0]);
  // Looked at before anything opens the file again, which would roll the journal back.
  c.interrupted = QFileInfo(path + QStringLiteral("-journal")).size() > 0;
  return c;
}

TEST(ExamHandInKilled, LeavesNoRowOrTheRowCompleteOrAsBefore) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
  ASSERT_TRUE(ensureDatabase(path));
  SqlExamResults table(path);
  GatedResults gate(table);
  std::mt19937_64 gen(20261213);

  // How long an undisturbed hand-in takes here, so that the kills fall before, inside and after it.
  qint64 longest = 0;
  for (int i = 0; i < 4; ++i) {
    const Round round{QStringLiteral("量%1").arg(i), i % 2 == 1};
    test::ExamRig r(100 + static_cast<std::uint64_t>(i));
    ExamPorts ports{r.rnd, r.dlg, r.clock, gate};
    sitUpToHandIn(r, gate, ports, round);
    const HandIn c = runChild(r, ports, -1, path);
    ASSERT_GT(c.handInUs, 0);
    longest = std::max(longest, c.handInUs);
    const auto all = table.rows();
    ASSERT_TRUE(all);
    EXPECT_EQ(outcomeOf(*all, round), std::optional(Outcome::Complete));
  }

  int outcomes[3] = {0, 0, 0};
  int interrupted = 0;
  const int rounds = 60;
  for (int i = 0; i < rounds; ++i) {
    const Round round{QStringLiteral("生%1").arg(i), i % 2 == 1};
    SCOPED_TRACE(round.name.toStdString());
    test::ExamRig r(static_cast<std::uint64_t>(i + 1));
    ExamPorts ports{r.rnd, r.dlg, r.clock, gate};
    sitUpToHandIn(r, gate, ports, round);
    const long delay = std::uniform_int_distribution<long>(0, longest + longest / 5)(gen);
    const HandIn c = runChild(r, ports, delay, path);
    if (c.interrupted) ++interrupted;
    const auto all = table.rows();
    ASSERT_TRUE(all) << all.error().message.toStdString();
    const std::optional<Outcome> o = outcomeOf(*all, round);
    ASSERT_TRUE(o) << "a part of the result after a kill " << delay << " us into the hand-in";
    ++outcomes[static_cast<int>(*o)];
  }
  std::printf("hand-ins killed: %d (undisturbed hand-in up to %lld us); no row %d, row as before %d, row complete %d; "
              "killed inside the write %d\n",
              rounds, static_cast<long long>(longest), outcomes[0], outcomes[1], outcomes[2], interrupted);
}

}  // namespace
}  // namespace kv
