#include "numbertheory/register.h"
#include "numbertheory/workbenchview.h"

#include "platform/windows.h"
#include "support/scripted.h"
#include "support/childprocess.h"
#include "support/cpuclock.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include "platform/heldinput.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>
#include <QPushButton>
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

// The computation is a command as every other: what she types while it runs is held and comes after its
// result, in her order, and no modal progress dialog (under which the toolkit would throw her keys
// away) is ever made; the wait's dialog, should it show, is the program's one, not modal.
TEST(WorkbenchView, KeysTypedWhileItComputesComeAfterTheResult) {
  oipcl state;
  WorkbenchView view(state);
  view.show();
  trigger(view, "p5");
  // Primes in a range of two million high up: a few hundred milliseconds of the routine's thread.
  const QString from = QStringLiteral("999998000000");
  auto* t1 = child<QPlainTextEdit>(view, "T1");
  t1->setPlainText(from);
  child<QPlainTextEdit>(view, "T3")->setPlainText(QStringLiteral("1000000000000"));
  ASSERT_TRUE(test::awaitPolls([&] {
    QCoreApplication::processEvents();
    view.activateWindow();
    t1->setFocus();
    t1->moveCursor(QTextCursor::End);
    return t1->hasFocus();
  }, 500));
  bool typedDuring = false, modalMade = false;
  QString t1AtTheResult;
  QObject::connect(&view, &WorkbenchView::finished, &view, [&] { t1AtTheResult = t1->toPlainText(); });
  // Her keys as the platform hands them to the window, once the computation is waited for.
  QTimer::singleShot(0, &view, [&] {
    typedDuring = view.busy();
    for (const QChar c : QStringLiteral("12")) {
      QKeyEvent down(QEvent::KeyPress, static_cast<Qt::Key>(c.unicode()), Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(view.windowHandle(), &down);
      QKeyEvent up(QEvent::KeyRelease, static_cast<Qt::Key>(c.unicode()), Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(view.windowHandle(), &up);
    }
  });
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &view, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &view) modalMade = true;
    if (QDialog* d = standingWaitDialog()) modalMade = modalMade || d->isModal();
  });
  look.start(10);
  ASSERT_TRUE(calculate(view));
  ASSERT_TRUE(typedDuring) << "the keys came after the computation";
  EXPECT_EQ(t1AtTheResult, from);
  EXPECT_TRUE(view.output()->toPlainText().startsWith(QStringLiteral("质数有：999998")));
  for (int k = 0; k < 100 && t1->toPlainText() == from; ++k) QCoreApplication::processEvents();
  EXPECT_EQ(t1->toPlainText(), from + QStringLiteral("12"));
  EXPECT_FALSE(modalMade);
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
