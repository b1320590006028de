// A pasted page is parsed in the page worker, never in the test's (the window's) process: what it makes
// comes back as the document's own RTF, the pictures' marks in it as they were; a worker that spins, grows,
// crashes or answers nonsense is stopped and said by its cause, and the next page gets a new worker;
// the window's wait on the worker is told by its socket, not by a clock: it costs the window's thread
// next to nothing however long the worker works, the wait is told at its first look, and her 取消
// (which wakes the wait) ends the worker at the look right after it.
#include "page/pagemarks.h"
#include "page/pageworker.h"
#include "worker/workerwait.h"

#include "core/processortime.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "support/busymachine.h"

#include <QFile>
#include <QTextDocument>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace kv {
namespace {

using page::PageFault;
using page::PageWorker;

// The memory the process `pid` has held at its peak, in megabytes (-1: the system does not say).
double peakMegabytes(int pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return -1;
}

TEST(PageWorker, APageComesBackAsTheDocumentsOwnRtfWithItsMarks) {
  PageWorker worker;
  const QString marks = pagemarks::markOf(0) + pagemarks::markOf(26) + QChar(pagemarks::kMarkEscape) + QChar(0xF8E3);
  const auto answer = worker.parse(QStringLiteral("<p><b>小明</b>有 3 本书</p><ol><li>第一题</li><li>第二题</li></ol><p>") + marks +
                                       QStringLiteral("</p>"),
                                   QFont(QStringLiteral("Noto Sans Mono CJK SC"), 12));
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->refused.has_value());
  EXPECT_EQ(answer->tables, 0);
  ASSERT_TRUE(looksLikeRtf(answer->rtf));
  QTextDocument doc;
  ASSERT_TRUE(readRtf(answer->rtf, doc).has_value());
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("小明有 3 本书\n第一题\n第二题\n") + marks);
  EXPECT_GT(worker.runningWorker(), 0);
  // Kept for the next page.
  const int pid = worker.runningWorker();
  ASSERT_TRUE(worker.parse(QStringLiteral("<p>再来</p>"), QFont()).has_value());
  EXPECT_EQ(worker.runningWorker(), pid);
  EXPECT_EQ(worker.workersStarted(), 1);
}

TEST(PageWorker, AWorkerThatGoesWrongIsStoppedAndSaidByItsCause) {
  PageWorker worker({.program = {}, .testRequests = true});
  struct Case {
    const char* page;
    PageFault fault;
  } const cases[] = {{"x-spin", PageFault::TooSlow},
                     {"x-grow", PageFault::TooLarge},
                     {"x-crash", PageFault::Crashed},
                     {"x-garble", PageFault::BadReply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const auto rtf = worker.parse(QString::fromLatin1(c.page), QFont());
    ASSERT_FALSE(rtf.has_value());
    EXPECT_EQ(rtf.error(), c.fault);
    EXPECT_EQ(worker.runningWorker(), -1);
    // Stopped at its bound of processor time, not long after.
    EXPECT_LE(worker.lastParseMicros(), (page::kPageParseSeconds + 3) * 1000000LL);
    // The next page gets a new worker.
    EXPECT_TRUE(worker.parse(QStringLiteral("<p>下一页</p>"), QFont()).has_value());
  }
}

// Her 取消 comes as the window's events do (a click, a key, a window's close): the wait takes it as it
// comes and the look right after it ends the worker, long before its bound.
TEST(PageWorker, HerCancelEndsTheWorkerAtTheLookRightAfterIt) {
  PageWorker worker({.program = {}, .testRequests = true});
  bool cancelled = false;
  int looks = 0, looksAfter = 0;
  // Her 取消, as the wait's dialog gives it: the wait is woken to look.
  QTimer::singleShot(300, [&cancelled] {
    cancelled = true;
    worker::wakeWaits();
  });
  const auto rtf = worker.parse(QStringLiteral("x-spin"), QFont(), [&] {
    ++looks;
    looksAfter += cancelled ? 1 : 0;
    return !cancelled;
  });
  ASSERT_FALSE(rtf.has_value());
  EXPECT_EQ(rtf.error(), PageFault::Cancelled);
  EXPECT_GE(looks, 2);
  EXPECT_EQ(looksAfter, 1);
  EXPECT_EQ(worker.runningWorker(), -1);
  // Its start and the spin until her 取消, far from the worker's own bound.
  EXPECT_LT(worker.lastParseMicros(), page::kPageParseSeconds * 1000000LL / 2);
}

// The processor time of the window's thread (in milliseconds) over `blocks` waits of its event loop
// sitting idle, taking the events that come (`tick`'s, the test runner's own) and nothing else.
double idleLoopMs(int blocks) {
  QEventLoop loop;
  int n = 0;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
    if (++n > blocks) loop.quit();
  });
  const long long before = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - before) / 1e6;
}

// While its worker works for one second or three, idle or beside sixteen busy processes (where the
// same work takes the worker several times as long), the window's thread spends on the wait no more
// than its event loop spends taking the same events sitting idle: nothing of its own however long the
// wait.  The wait is still told at its first look, and the window's events are taken meanwhile.
TEST(PageWorker, TheWindowsThreadSpendsNothingOfItsOwnWhileItsWorkerWorks) {
  PageWorker worker({.program = {}, .testRequests = true});
  ASSERT_TRUE(worker.parse(QStringLiteral("<p>甲</p>"), QFont()).has_value());
  // The window's own events, as a busy bar's steps would be.
  QTimer tick;
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start(200);
  for (const int busy : {0, 16}) {
    const test::BusyMachine others(busy);
    for (const int workMs : {1000, 3000}) {
      SCOPED_TRACE(testing::Message() << workMs << " ms of the worker's work beside " << busy << " busy processes");
      int looks = 0, blocks = 0;
      const auto counted = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                            [&blocks] { ++blocks; });
      const int ticksBefore = ticks;
      const long long before = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
      const auto rtf = worker.parse(QStringLiteral("x-work %1").arg(workMs), QFont(), [&looks] {
        ++looks;
        return true;
      });
      const double waitMs = static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - before) / 1e6;
      QObject::disconnect(counted);
      const double idleMs = idleLoopMs(blocks);
      std::printf("%d ms of the worker's work beside %d busy processes: %.2f ms of the window's thread in %d waits of its "
                  "loop (%.2f ms idle), %d looks\n",
                  workMs, busy, waitMs, blocks, idleMs, looks);
      ASSERT_TRUE(rtf.has_value());
      EXPECT_GE(worker.lastParseMicros(), workMs * 1000LL);
      EXPECT_GE(looks, 1);
      EXPECT_GT(ticks, ticksBefore);
      EXPECT_LE(waitMs, 3 * idleMs + 10);
    }
  }
}

TEST(PageWorker, AWorkerThatCannotStartIsSaid) {
  PageWorker worker({.program = QStringLiteral("/nonexistent/kalvimo-page"), .testRequests = false});
  const auto rtf = worker.parse(QStringLiteral("<p>x</p>"), QFont());
  ASSERT_FALSE(rtf.has_value());
  EXPECT_EQ(rtf.error(), PageFault::NoWorker);
}

// The pages whose parse held the window for seconds are parsed apart, each within the worker's bounds
// of processor time and memory (under a gigabyte), or said too complex.
TEST(PageWorker, PagesThatHeldTheWindowAreParsedWithinTheWorkersBounds) {
  const auto nested = [](int depth) {
    return QStringLiteral("<table><tr><td>").repeated(depth) + u'x' + QStringLiteral("</td></tr></table>").repeated(depth);
  };
  const auto list = [](int items) {
    QString page = QStringLiteral("<ol>");
    for (int i = 1; i <= items; ++i) page += QStringLiteral("<li>第%1题：3 + 4 = 7</li>").arg(i);
    return page + QStringLiteral("</ol>");
  };
  QString table = QStringLiteral("<table>");
  for (int r = 0; r < 400; ++r) {
    table += QStringLiteral("<tr>");
    for (int c = 0; c < 100; ++c) table += QStringLiteral("<td>%1</td>").arg(c);
    table += QStringLiteral("</tr>");
  }
  table += QStringLiteral("</table>");
  QString pre = QStringLiteral("<pre>");
  for (int i = 0; i < 40; ++i) pre += QString(20000, u' ') + QStringLiteral("x\n");
  pre += QStringLiteral("</pre>");
  struct Case {
    const char* what;
    QString page;
  } const cases[] = {{"tables nested 18 deep", nested(18)}, {"tables nested 22 deep", nested(22)},
                     {"a list of 8,000 items", list(8000)},  {"a list of 30,000 items", list(30000)},
                     {"a table of 400 rows of 100 cells", table}, {"a <pre> of long runs of spaces", pre}};
  PageWorker worker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rtf = worker.parse(c.page, QFont());
    std::printf("%s: %s in %lld ms of the worker's processor time\n", c.what, rtf ? "parsed" : "refused",
                worker.lastParseMicros() / 1000);
    if (!rtf) {
      EXPECT_EQ(rtf.error(), PageFault::TooSlow);
      continue;
    }
    EXPECT_LE(worker.lastParseMicros(), page::kPageParseSeconds * 1000000LL);
    const int pid = worker.runningWorker();
    ASSERT_GT(pid, 0);
    EXPECT_LT(peakMegabytes(pid), 1000);
  }
}

}  // namespace
}  // namespace kv
