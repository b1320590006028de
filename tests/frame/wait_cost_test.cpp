// A wait on a worker costs the window's thread nothing while nothing happens: through five seconds of
// the page worker's work beside sixteen busy processes, the wait's own dialog standing, the thread
// sleeps but for the dialog's painting (its bar moves once a second); the wait looks once, at its
// first look, and then only when she ends it.
#include "frame/waitdialog.h"
#include "page/pageworker.h"
#include "worker/workerwait.h"

#include "core/processortime.h"
#include "support/busymachine.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace kv {
namespace {

// Counts the timers that fire.
class TimerCount final : public QObject {
public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++fired;
    return false;
  }
  int fired = 0;
};

TEST(WaitCost, FiveSecondsOfAWorkersWorkWithTheDialogStandingCostTheWindowLittle) {
  page::PageWorker worker({.program = {}, .testRequests = true});
  ASSERT_TRUE(worker.parse(QStringLiteral("<p>甲</p>"), QFont()).has_value());
  // The window she pastes into, showing Chinese text already, as hers does: the fonts are loaded.
  QLabel owner(QStringLiteral("正在读取粘贴的网页……取消粘贴"));
  owner.show();
  QApplication::processEvents();
  const test::BusyMachine others(16);
  WaitDialog* dialog = nullptr;
  int looks = 0;
  long long shownAt = 0;
  int blocks = 0;
  // The count's connection goes with the test (its context ends before `blocks` does): the event loop
  // sleeps on after it, in the same process.
  QObject sleepsCounted;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &sleepsCounted,
                   [&blocks] { ++blocks; });
  // The timers that fired meanwhile (the bar's, the test runner's watch): what may wake the loop.
  TimerCount timers;
  QCoreApplication::instance()->installEventFilter(&timers);
  const long long before = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  const auto rtf = worker.parse(QStringLiteral("x-work 5000"), QFont(), [&] {
    if (++looks == 1) {
      dialog = new WaitDialog(&owner);
      dialog->tell(QStringLiteral("粘贴"), QStringLiteral("正在读取粘贴的网页……"), 0, 0);
      dialog->show();
      shownAt = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    }
    return !dialog->ended();
  });
  const double waitMs = static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - before) / 1e6;
  std::printf("5 s of the worker's work beside 16 busy processes, the wait's dialog standing: %.2f ms of the window's "
              "thread (%.2f ms up to its dialog's making), %d looks, %d sleeps of its loop\n",
              waitMs, static_cast<double>(shownAt - before) / 1e6, looks, blocks);
  ASSERT_TRUE(rtf.has_value());
  // It looked at nothing but its first look, and its loop slept through the wait, woken only by the
  // timers (the dialog's bar and the test runner's own watch, each once a second) and the worker's
  // answer, never polling: what it costs the thread is that
  // painting, however long the worker works and however busy the machine (about 36 ms in all beside
  // sixteen busy processes on an otherwise idle machine of eight processors).
  EXPECT_EQ(looks, 1);
  QCoreApplication::instance()->removeEventFilter(&timers);
  EXPECT_LE(blocks, timers.fired + 10);
  delete dialog;
}

// Her 取消 in the dialog wakes the wait, which looks at once and ends the worker.
TEST(WaitCost, HerCancelInTheDialogEndsTheWaitAtOnce) {
  page::PageWorker worker({.program = {}, .testRequests = true});
  QWidget owner;
  owner.show();
  WaitDialog* dialog = nullptr;
  int looks = 0;
  const auto rtf = worker.parse(QStringLiteral("x-spin"), QFont(), [&] {
    if (++looks == 1) {
      dialog = new WaitDialog(&owner);
      dialog->tell(QStringLiteral("粘贴"), QStringLiteral("正在读取粘贴的网页……"), 0, 0);
      dialog->show();
      QTimer::singleShot(300, dialog, [dialog] {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("取消")) b->click();
      });
    }
    return !dialog->ended();
  });
  ASSERT_FALSE(rtf.has_value());
  EXPECT_EQ(rtf.error(), page::PageFault::Cancelled);
  EXPECT_EQ(looks, 2);
  EXPECT_EQ(worker.runningWorker(), -1);
  delete dialog;
}

}  // namespace
}  // namespace kv
