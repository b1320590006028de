#include "numbertheory/register.h"
#include "numbertheory/workbenchview.h"

#include "platform/windows.h"
#include "support/scripted.h"
#include "support/cpuclock.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {
template <typename T>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}
void trigger(QWidget& w, const char* name) { child<QAction>(w, name)->trigger(); }
// Clicks 计算 and runs the event loop until the result is in (false after five seconds).
bool calculate(WorkbenchView& view) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&view, &WorkbenchView::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  child<QPushButton>(view, "Command1")->click();
  if (!finished) loop.exec();
  return finished;
}
}  // namespace

TEST(WorkbenchView, MenuTypingAndCalculationOffTheUiThread) {
  oipcl state;
  WorkbenchView view(state);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("数学官能团"));
  emit view.bigNumberMenu()->aboutToShow();
  trigger(view, "p34");
  EXPECT_EQ(child<QLabel>(view, "L1")->text(), QStringLiteral("输入一个因数："));
  EXPECT_TRUE(child<QPlainTextEdit>(view, "T4")->isHidden());
  child<QPlainTextEdit>(view, "T1")->setPlainText(QStringLiteral("12"));
  child<QPlainTextEdit>(view, "T3")->setPlainText(QStringLiteral("34"));
  ASSERT_TRUE(calculate(view));
  EXPECT_EQ(view.output()->toPlainText(), QStringLiteral("12×34=408"));

  // A prime list high up runs on a worker thread while the window's event loop goes on.
  trigger(view, "p5");
  child<QPlainTextEdit>(view, "T1")->setPlainText(QStringLiteral("1000000000"));
  child<QPlainTextEdit>(view, "T3")->setPlainText(QStringLiteral("1000000100"));
  ASSERT_TRUE(calculate(view));
  EXPECT_FALSE(view.busy());
  EXPECT_EQ(view.output()->toPlainText(), QStringLiteral("质数有：1000000007 1000000009 1000000021 1000000033 1000000087 1000000093 1000000097 "));

  emit view.groupMenu()->aboutToShow();
  EXPECT_EQ(view.output()->toPlainText(), QStringLiteral("请输入以上数据！"));
}

TEST(WorkbenchView, RegisteredAsTheWorkbenchClassAndKeepsTheOperation) {
  registerWorkbenchWindow();
  WindowRegistry& reg = WindowRegistry::instance();
  ASSERT_TRUE(reg.has(cls::Workbench));
  reg.show(cls::Workbench);
  QWidget* v = reg.view(cls::Workbench);
  ASSERT_NE(v, nullptr);
  child<QAction>(*v, "p4")->trigger();
  EXPECT_EQ(oipcl::defaultWindow().operationCode, 4);
  v->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(reg.isLoaded(cls::Workbench));
  reg.show(cls::Workbench);
  v = reg.view(cls::Workbench);
  EXPECT_EQ(child<QLabel>(*v, "L1")->text(), QString());
  EXPECT_EQ(oipcl::defaultWindow().operationCode, 4);
  v->close();
}

// A product of hundreds of thousands of digits reaches the output box without freezing the window.
TEST(WorkbenchView, HugeResultsAreShownQuickly) {
  oipcl state;
  WorkbenchView view(state);
  view.show();
  emit view.bigNumberMenu()->aboutToShow();
  trigger(view, "p34");
  const QString a(200000, u'9');
  child<QPlainTextEdit>(view, "T1")->setPlainText(a);
  child<QPlainTextEdit>(view, "T3")->setPlainText(a);
  kv::testing::CpuClock timer;
  ASSERT_TRUE(calculate(view));
  QCoreApplication::processEvents();
  EXPECT_LT(timer.elapsed(), 5000);
  const QString out = view.output()->toPlainText();
  // 99…9 (200000 nines) squared is 99…9 8 00…0 1.
  EXPECT_EQ(out.size(), 200000 * 2 + 2 + 400000);
  EXPECT_TRUE(out.endsWith(QString(199999, u'0') + u'1'));
  // Wrapped, not one line to scroll sideways.
  EXPECT_EQ(view.output()->horizontalScrollBar()->maximum(), 0);
}

// A 2,000-digit product wraps inside the box: nothing to scroll sideways.
TEST(WorkbenchView, LongResultsWrap) {
  oipcl state;
  WorkbenchView view(state);
  view.resize(900, 600);
  view.show();
  emit view.bigNumberMenu()->aboutToShow();
  trigger(view, "p34");
  const QString a(1000, u'7');
  child<QPlainTextEdit>(view, "T1")->setPlainText(a);
  child<QPlainTextEdit>(view, "T3")->setPlainText(a);
  ASSERT_TRUE(calculate(view));
  QCoreApplication::processEvents();
  QPlainTextEdit* out = view.output();
  EXPECT_GT(out->toPlainText().size(), 2000);
  EXPECT_EQ(out->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(out->document()->documentLayout()->documentSize().height(), 5);  // more than one line
}

// The progress dialog of a long computation shows after its short delay, not after Qt's default
// four seconds, and its Cancel reaches the computation's flag.
TEST(WorkbenchView, ProgressDialogShowsSoonAndCancels) {
  QWidget parent;
  parent.show();
  auto flag = std::make_shared<std::atomic<bool>>(false);
  QProgressDialog* dlg = progressDialog(&parent, flag);
  EXPECT_FALSE(dlg->isVisible());
  // Its own delay, well short of the default; the clock only stops the wait should it never show.
  EXPECT_LT(dlg->minimumDuration(), 1000);
  QElapsedTimer timer;
  timer.start();
  while (!dlg->isVisible() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("数学官能团"));
  QPushButton* cancel = dlg->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
  cancel->click();
  EXPECT_TRUE(flag->load());
}

// One row of controls above the output box, in 宋体 (a Song face standing in where it is
// missing): 12 points for the row, 15.75 for the output.
TEST(WorkbenchView, RowAboveOutputInSongFaces) {
  oipcl state;
  WorkbenchView view(state);
  view.show();
  QCoreApplication::processEvents();
  const char* row[] = {"L1", "T1", "L2", "T3", "L3", "T4", "Command1"};
  int left = -1;
  for (const char* name : row) {
    QWidget* w = child<QWidget>(view, name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_GT(w->x(), left) << name;
    left = w->x();
    EXPECT_LT(w->y() + w->height(), view.output()->y()) << name;
    EXPECT_EQ(w->font().families().value(0), QStringLiteral("宋体")) << name;
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 12) << name;
  }
  EXPECT_EQ(view.output()->font().families().value(0), QStringLiteral("宋体"));
  EXPECT_DOUBLE_EQ(view.output()->font().pointSizeF(), 15.75);
  EXPECT_TRUE(view.output()->font().families().contains(QStringLiteral("Noto Serif CJK SC")));
  EXPECT_EQ(child<QPushButton>(view, "Command1")->text(), QStringLiteral("计算"));
  // Tab goes along the row and ends in the output box.
  QStringList order;
  QWidget* start = child<QWidget>(view, "T1");
  QWidget* w = start;
  do {
    if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    w = w->nextInFocusChain();
  } while (w != start);
  order.removeAll(QString());
  EXPECT_EQ(order, (QStringList{"T1", "T3", "T4", "Command1", "T2"}));
}
