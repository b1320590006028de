// Her close of a window at moments of a paste by the wall clock, on an X11 display with a real window
// manager (openbox): Ctrl+V pressed with the keyboard (xdotool), and the window manager's close (the
// title-bar button's WM_DELETE_WINDOW, or a taskbar's _NET_CLOSE_WINDOW) sent by the test's own process
// so many milliseconds later, whatever the window is doing then: at 600, 1,000, 1,400 and 1,800 ms of a
// paste of another program's page (a list of 8,000 items, parsed by the page worker), and at 500 to
// 800 ms of an offer another program trickles (1,000 bytes every 15 s, for ever).  The window she
// closes goes every time, its question about unsaved work answered as she answers it (不保存); the
// main window's close closes the main window; another document window closed during the wait closes
// at once, the paste going on (where the offer trickles for ever, until she presses the wait's 取消).
// No close waits for the other program: the only bound on the clock is that the window goes within a
// minute, which fails only where her close was lost.
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "frame/mainwindow.h"
#include "frame/x11paste.h"
#include "platform/clipboardoffer.h"
#include "platform/closerequests.h"
#include "platform/heldinput.h"
#include "support/x11owner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

// The paste she closes a window during: another program's page of 8,000 items, or its trickling offer.
enum class Wait { Page, Trickling };
// The window she closes: the one that pastes, another document window holding unsaved work, the main window.
enum class Closed { Pasting, Other, Main };
// How: as the window manager's title-bar button does, or as a taskbar asks the window manager to.
enum class How { TitleBar, Taskbar };

struct MomentCase {
  Wait wait;
  Closed closed;
  How how;
  int atMs;  // after her Ctrl+V, by the wall clock
};

std::string caseName(const MomentCase& c) {
  static const char* closed[] = {"", "Other", "Main"};
  return std::string(c.wait == Wait::Page ? "Page" : "Trickling") + closed[static_cast<int>(c.closed)] +
         (c.how == How::TitleBar ? "TitleBar" : "Taskbar") + "At" + std::to_string(c.atMs) + "ms";
}

std::vector<MomentCase> momentCases() {
  std::vector<MomentCase> out;
  for (How how : {How::TitleBar, How::Taskbar}) {
    for (int ms : {600, 1000, 1400, 1800}) out.push_back({Wait::Page, Closed::Pasting, how, ms});
    for (int ms : {500, 600, 700, 800}) out.push_back({Wait::Trickling, Closed::Pasting, how, ms});
    for (Closed closed : {Closed::Other, Closed::Main}) {
      out.push_back({Wait::Page, closed, how, 1000});
      out.push_back({Wait::Trickling, closed, how, 600});
    }
  }
  return out;
}

constexpr qint64 kMB = 1 << 20;

// The other program: the page whole, or 1,000 bytes of its 64 MB of RTF every 15 s.
[[noreturn]] void runOwner(Wait wait) {
  if (wait == Wait::Page) test::runX11Owner({.form = "text/html"}, test::numberedList(8000).toUtf8());
  test::runX11Owner({.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 15000, .step = 1000},
                    "{\\rtf1 " + QByteArray(kMB - 8, 'a') + "}");
}

// Runs the window's events until `done`, for at most `looks` looks (each takes what came and sleeps
// 5 ms): a count, so that a busy machine only makes the looks slower; false once they are used up (her
// close was lost).
bool runUntil(const std::function<bool()>& done, int looks = 12000) {
  for (int k = 0; !done(); ++k) {
    if (k >= looks) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The window's part: a document window holding unsaved "甲" (beside another holding unsaved "乙", or the
// main window, as the case says) waits for her Ctrl+V; it says which window she will close, and then
// runs until that window has gone and the paste is over.
void pasteAndBeClosed(const MomentCase& c) {
  test::DocumentTestPorts t;
  test::AnswersAsSheDoes answers;
  QPointer<MainWindowView> main;
  QPointer<DocumentView> other;
  if (c.closed == Closed::Main) {
    main = new MainWindowView(t.windows);
    main->setAttribute(Qt::WA_DeleteOnClose);
    test::showManaged(main);
  }
  if (c.closed == Closed::Other) {
    other = new test::PastingWindow;
    other->setAttribute(Qt::WA_DeleteOnClose);
    test::showManaged(other);
    other->richTextBox()->insertPlainText(QStringLiteral("乙"));
  }
  auto* into = new test::PastingWindow;
  into->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> pasting = into;
  test::showManaged(into);
  into->richTextBox()->insertPlainText(QStringLiteral("甲"));
  ASSERT_TRUE(test::takeTheKeyboard(*into)) << "the window never took the keyboard";
  ASSERT_TRUE(test::clipboardTakenByTheOwner()) << "the other program never took the clipboard";
  QWidget* target = c.closed == Closed::Main ? static_cast<QWidget*>(main) : c.closed == Closed::Other ? other : into;
  std::printf("ready %llu\n", static_cast<unsigned long long>(target->winId()));
  std::fflush(stdout);

  // Whether the paste was seen underway, looked at from within its waits too.
  bool started = false;
  // Another window than the pasting one goes without ending the paste: where the offer trickles for
  // ever, once that window has gone (seen from within the paste's wait) she presses the wait's 取消.
  const bool pastingClosed = c.closed == Closed::Pasting;
  const auto closedWindowGone = [&] {
    const QWidget* w = pastingClosed ? static_cast<QWidget*>(pasting) : c.closed == Closed::Other ? static_cast<QWidget*>(other) : main;
    return !w || !w->isVisible();
  };
  bool pasteWentOn = false, cancelled = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    started = started || commandUnderway();
    if (pastingClosed || c.wait != Wait::Trickling || cancelled || !closedWindowGone()) return;
    QDialog* d = standingWaitDialog();
    if (!d || QApplication::activeModalWidget()) return;
    pasteWentOn = commandUnderway();
    cancelled = true;
    d->reject();
  });
  look.start(10);
  const auto gone = [&] {
    const bool closed = pastingClosed ? pasting.isNull() : c.closed == Closed::Other ? other.isNull() : main.isNull();
    return closed && !commandUnderway() && !QApplication::activeModalWidget();
  };
  EXPECT_TRUE(runUntil(gone)) << "the window she closed did not go: her close was lost";
  if (!pastingClosed && c.wait == Wait::Trickling) {
    EXPECT_TRUE(cancelled) << "the paste's wait was gone before the window she closed";
    EXPECT_TRUE(pasteWentOn) << "her close of another window ended the paste";
  }
  std::printf("case %s: the paste %s; said: %s; asked: %s\n", caseName(c).c_str(), started ? "started" : "never started",
              answers.said.join(u'|').toStdString().c_str(), answers.asked.join(u'|').toStdString().c_str());
  std::fflush(stdout);
  // Where work would be lost (甲, or 乙 in the other window), she was asked, once; the main window holds none.
  EXPECT_EQ(answers.asked.size(), c.closed == Closed::Main ? 0 : 1) << answers.asked.join(u'\n').toStdString();
  if (c.closed != Closed::Pasting) {
    // The window that pasted stands, with what it held before.
    ASSERT_FALSE(pasting.isNull());
    EXPECT_TRUE(pasting->richTextBox()->toPlainText().startsWith(QStringLiteral("甲")));
  }
  delete pasting.data();
  delete other.data();
  delete main.data();
}

class ClosesAtMomentsOfAPaste : public test::OnX11DisplayWithAWindowManager,
                                public ::testing::WithParamInterface<MomentCase> {};

TEST_P(ClosesAtMomentsOfAPaste, TheWindowSheClosesGoesEveryTime) {
  const MomentCase& c = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runOwner(c.wait);
    pasteAndBeClosed(c);
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const auto owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
  const auto window = start("window");
  ASSERT_TRUE(test::awaitPolls([&] { return output("window").contains("ready ") || !window->running(); }, 1500));
  const QByteArray said = output("window");
  const WId target = said.mid(said.indexOf("ready ") + 6).split('\n').first().toULongLong();
  ASSERT_NE(target, 0u) << said.toStdString();
  // Her Ctrl+V; the moment is counted from when the keys were pressed (xdotool has ended).
  const auto ctrlV = test::xdotool({"key", "ctrl+v"}, dir_.filePath(QStringLiteral("xdotool.log")), display_->name);
  while (ctrlV->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The moment she closes comes that long after the keys: a pause, no bound on anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(c.atMs));
  if (c.how == How::TitleBar)
    test::closeAsTheWindowManagerDoes(target, display_->name.c_str());
  else
    test::closeAsATaskbarDoes(target, display_->name.c_str());
  // A minute at least: the window goes within it unless her close was lost.
  EXPECT_EQ(window->wait(3000), std::optional<int>(0))
      << "the window did not go: her close was lost\n" << output("window").toStdString();
  std::printf("closed %d ms after Ctrl+V\n", c.atMs);
  for (const QByteArray& line : output("window").split('\n'))
    if (line.startsWith("case ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Moments, ClosesAtMomentsOfAPaste, ::testing::ValuesIn(momentCases()),
                         [](const ::testing::TestParamInfo<MomentCase>& info) { return caseName(info.param); });

}  // namespace
}  // namespace kv
