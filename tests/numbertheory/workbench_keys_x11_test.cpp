// The workbench's long work on an X11 display with a real window manager (openbox): a list of the primes
// in a range of two and a half million high up, and her keys typed into T1 meanwhile as real X keys (xdotool, a
// program of its own).  They land in T1 after the result, in her order; the result is in T2; no modal
// dialog is ever made (under which the toolkit would throw her keys away), and the wait's dialog, where
// it shows, is the program's one and not modal.  The window is this test program run again.
#include "frame/x11paste.h"
#include "numbertheory/workbenchview.h"
#include "platform/heldinput.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include <xcb/xcb.h>

namespace kv {
namespace {

// Her key presses as the display hands them to the program, and how many came while the work ran.
class KeysDuringTheWork final : public QAbstractNativeEventFilter {
public:
  explicit KeysDuringTheWork(const WorkbenchView& view) : view_(view) { qApp->installNativeEventFilter(this); }
  ~KeysDuringTheWork() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    if ((static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    ++all;
    if (view_.busy()) ++during;
    return false;
  }
  int all = 0, during = 0;

private:
  const WorkbenchView& view_;
};

// The window's part.
void typeWhileItWorks() {
  oipcl state;
  WorkbenchView view(state);
  test::showManaged(&view);
  view.findChild<QAction*>(QStringLiteral("p5"))->trigger();
  auto* t1 = view.findChild<QPlainTextEdit*>(QStringLiteral("T1"));
  const QString from = QStringLiteral("999997500000");
  t1->setPlainText(from);
  view.findChild<QPlainTextEdit*>(QStringLiteral("T3"))->setPlainText(QStringLiteral("1000000000000"));
  ASSERT_TRUE(test::awaitPolls([&] {
    QApplication::processEvents();
    view.activateWindow();
    t1->setFocus();
    t1->moveCursor(QTextCursor::End);
    return view.isActiveWindow() && t1->hasFocus();
  }, 500)) << "T1 never took the keyboard";
  test::MessageBoxWatch boxes;
  KeysDuringTheWork keys(view);
  bool modalMade = false, waitDialogShown = false;
  QString t1AtTheResult;
  QObject::connect(&view, &WorkbenchView::finished, &view, [&] { t1AtTheResult = t1->toPlainText(); });
  std::unique_ptr<test::Child> typist;
  QTimer look;
  // Once the work runs her keys come, 30 ms apart; every look watches for a modal dialog.
  QObject::connect(&look, &QTimer::timeout, &view, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) modalMade = modalMade || modal != &view;
    if (QDialog* d = standingWaitDialog()) {
      waitDialogShown = true;
      modalMade = modalMade || d->isModal();
    }
    if (!typist && view.busy())
      typist = test::xdotool({"key", "--delay", "30", "1", "2", "3", "4", "5", "6"}, QStringLiteral("/dev/null"));
  });
  look.start(10);
  view.calculate();
  EXPECT_TRUE(test::awaitPolls([&] {
    QApplication::processEvents();
    return typist && !typist->running() && !holdingInput() && t1->toPlainText().size() >= from.size() + 6;
  }, 3000)) << "her keys never came: T1 holds " << t1->toPlainText().toStdString();
  std::printf("the workbench: %d of her %d key presses came during the work; the wait's dialog %s; T1 holds %s\n",
              keys.during, keys.all, waitDialogShown ? "shown" : "not shown", t1->toPlainText().toStdString().c_str());
  std::fflush(stdout);
  EXPECT_GT(keys.during, 0) << "no key came during the work: the work was too short to show anything";
  EXPECT_EQ(t1AtTheResult, from);
  EXPECT_EQ(t1->toPlainText(), from + QStringLiteral("123456"));
  EXPECT_TRUE(view.output()->toPlainText().startsWith(QStringLiteral("质数有：999997")))
      << view.output()->toPlainText().left(80).toStdString();
  EXPECT_FALSE(modalMade);
  EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join(u'\n').toStdString();
}

class WorkbenchOnX11 : public test::OnX11DisplayWithAWindowManager {};

TEST_F(WorkbenchOnX11, KeysTypedDuringTheLongWorkLandAfterItInHerOrder) {
  if (role()) {
    typeWhileItWorks();
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const auto window = start("window");
  EXPECT_EQ(window->wait(6000), std::optional<int>(0)) << output("window").toStdString();
  for (const QByteArray& line : output("window").split('\n'))
    if (line.startsWith("the workbench")) std::printf("%s\n", line.constData());
}

}  // namespace
}  // namespace kv
