// Her close of any of the program's windows during any wait of a command, on an X11 display with a real
// window manager (openbox): the close the window manager sends for the title-bar button
// (WM_DELETE_WINDOW) and the close a taskbar asks of the window manager (_NET_CLOSE_WINDOW), of the
// window that waits, of another document window and of the main window, at many moments of each kind of
// wait: another program trickling its offer to Ctrl+V, the same holding the selection a middle click
// pastes, the page worker parsing an 8,000-item list, the picture workers decoding for 插入对象.  Her
// close of the window that waits ends the wait as 取消 ends it (the picture workers' work, which has no
// 取消, goes on to its end); her close of another window closes that window at once and the command goes
// on (where another program trickles for ever, until she presses the wait's 取消).  Each window she
// closed closes as a close does, asking about its unsaved work.  A moment is a count
// of the wait's own looks, never a time.  The display, the window manager, the offering program and the
// window are each a program of their own; the last two are this test program run again.
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "frame/mainwindow.h"
#include "page/pageworker.h"
#include "platform/closerequests.h"
#include "platform/commondialog.h"
#include "platform/heldinput.h"
#include "support/childprocess.h"
#include "support/hostilefiles.h"
#include "support/x11owner.h"
#include "frame/x11paste.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

// The wait she closes a window in; OfferedPage: another program offers the 8,000-item list, and its
// page worker's wait follows the waits on that program.
enum class Wait { Trickling, MiddleClick, PageWorker, Pictures, OfferedPage };
// The window she closes: the one that waits, another document window holding unsaved work, the main window.
enum class Closed { Waiting, Other, Main };
// How: as the window manager's title-bar button does, or as a taskbar asks the window manager to.
enum class How { TitleBar, Taskbar };

struct CloseCase {
  Wait wait;
  Closed closed;
  How how;
  int atLook;  // she closes at this look of the command's waits (20 ms apart at most, counted)
  bool realDialogs = false;  // the program's own message boxes, answered as she answers them
};

std::string caseName(const CloseCase& c) {
  static const char* waits[] = {"Trickling", "MiddleClick", "PageWorker", "Pictures", "OfferedPage"};
  static const char* closed[] = {"", "Other", "Main"};
  return std::string(waits[static_cast<int>(c.wait)]) + closed[static_cast<int>(c.closed)] +
         (c.how == How::TitleBar ? "TitleBar" : "Taskbar") + "Look" + std::to_string(c.atLook) +
         (c.realDialogs ? "RealDialogs" : "");
}

// Every moment of every wait that matters, each closed both ways: the first looks (before the wait's
// dialog shows), the look its dialog shows at and those around it, and well into the wait (a trickling
// offer's looks come every 20 ms, the page worker's every 25 ms, the picture workers' every 100 ms).
std::vector<CloseCase> closeCases() {
  std::vector<CloseCase> out;
  const auto both = [&out](Wait w, Closed c, int look) {
    out.push_back({w, c, How::TitleBar, look});
    out.push_back({w, c, How::Taskbar, look});
  };
  for (int look : {1, 3, 15, 20, 25, 30, 35, 40, 45, 50, 60, 75}) both(Wait::Trickling, Closed::Waiting, look);
  for (int look : {1, 8, 16, 24, 32, 40, 56}) both(Wait::PageWorker, Closed::Waiting, look);
  for (int look : {1, 8, 24, 40, 56}) both(Wait::OfferedPage, Closed::Waiting, look);
  for (int look : {1, 20, 35}) both(Wait::MiddleClick, Closed::Waiting, look);
  for (int look : {1, 3}) both(Wait::Pictures, Closed::Waiting, look);
  for (Closed c : {Closed::Other, Closed::Main}) {
    for (int look : {1, 35}) both(Wait::Trickling, c, look);
    both(Wait::PageWorker, c, 24);
    both(Wait::Pictures, c, 2);
  }
  // As the program runs for her: its own boxes say that the paste stopped and ask about unsaved work.
  for (How how : {How::TitleBar, How::Taskbar}) {
    out.push_back({Wait::Trickling, Closed::Waiting, how, 35, true});
    out.push_back({Wait::OfferedPage, Closed::Waiting, how, 40, true});
    out.push_back({Wait::Trickling, Closed::Main, how, 35, true});
    out.push_back({Wait::PageWorker, Closed::Other, how, 24, true});
  }
  return out;
}

constexpr qint64 kMB = 1 << 20;
constexpr const char* kStopped = "粘贴已停止，文档没有改动。";

// Another program that hands over 1,000 bytes every 15 s of its 64 MB: the wait goes on until she ends it.
test::X11Owner trickling(const CloseCase& c) {
  return {.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 15000, .step = 1000,
          .selection = c.wait == Wait::MiddleClick ? "PRIMARY" : "CLIPBOARD"};
}
QByteArray tricklingBytes() { return "{\\rtf1 " + QByteArray(kMB - 8, 'a') + "}"; }

// Asks the window `w` to close as the case says.
void closeAsSheDoes(How how, QWidget* w) {
  if (how == How::TitleBar)
    test::closeAsTheWindowManagerDoes(w->winId());
  else
    test::closeAsATaskbarDoes(w->winId());
}

using test::numberedList;
using test::showManaged;

// Whether the case's wait lasts until she ends it (another program trickling for ever).
bool waitsForEver(const CloseCase& c) { return c.wait == Wait::Trickling || c.wait == Wait::MiddleClick; }

// After her close: how the wait ended, what was said of it and asked about unsaved work (`messages`,
// `prompts`), and which window went.
void expectClosedAsAClose(const CloseCase& c, const QStringList& messages, const QStringList& prompts,
                          const QPointer<DocumentView>& window, const QPointer<DocumentView>& other,
                          const QPointer<MainWindowView>& main) {
  // The picture workers' work has no 取消: the picture comes.  Her close of the waiting window ended the
  // wait as 取消 ends it, and so did her 取消 of a wait for ever after another window went: the paste
  // stopped, the document as it was.  Another window's close left the page worker's paste to its end.
  // With the program's own dialogs the words stand in the window's notice, which goes with the window
  // she closed.
  if (c.realDialogs && c.closed == Closed::Waiting) {
  } else if (c.wait == Wait::Pictures) {
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  } else if (c.closed == Closed::Waiting || waitsForEver(c)) {
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kStopped)});
  } else {
    EXPECT_FALSE(messages.contains(QString::fromUtf8(kStopped))) << messages.join(u'\n').toStdString();
  }
  // The window she closed closes, asking about its unsaved work; any other stands as it was.
  test::awaitPolls([&] {
    QApplication::processEvents();
    return c.closed == Closed::Waiting ? window.isNull() : c.closed == Closed::Other ? other.isNull() : main.isNull();
  }, 500);
  switch (c.closed) {
    case Closed::Waiting:
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(prompts.size(), 1) << prompts.join(u'\n').toStdString();
      break;
    case Closed::Other:
    case Closed::Main:
      EXPECT_TRUE(c.closed == Closed::Other ? other.isNull() : main.isNull());
      ASSERT_FALSE(window.isNull());
      if (waitsForEver(c)) {
        EXPECT_EQ(window->richTextBox()->toPlainText(), QStringLiteral("甲"));
      } else if (c.wait == Wait::PageWorker) {
        const QString text = window->richTextBox()->toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("甲")) && text.size() > 1) << "the paste did not come";
      }
      // Only the document window holding 乙 has unsaved work to ask about.
      EXPECT_EQ(prompts.size(), c.closed == Closed::Other ? 1 : 0) << prompts.join(u'\n').toStdString();
      break;
  }
}

// The window that waits: a document window holding unsaved "甲" starts the case's command, and she closes
// the case's window at the case's look of its waits.
void waitAndClose(const CloseCase& c, const QString& folder) {
  test::DocumentTestPorts t;
  std::optional<test::ViewDialogs> dialogs;
  if (!c.realDialogs) dialogs.emplace(t.dlg);
  // The program's own boxes, answered as she answers them.
  std::optional<test::AnswersAsSheDoes> answers;
  if (c.realDialogs) answers.emplace();
  setCommonDialogFactory([&t](QWidget*) { return std::make_unique<ForwardCommonDialog>(t.common); });
  t.dlg.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
  QPointer<MainWindowView> main;
  if (c.closed == Closed::Main) {
    main = new MainWindowView(t.windows);
    main->setAttribute(Qt::WA_DeleteOnClose);
    showManaged(main);
  }
  QPointer<DocumentView> other;
  if (c.closed == Closed::Other) {
    other = new test::PastingWindow;
    other->setAttribute(Qt::WA_DeleteOnClose);
    showManaged(other);
    other->richTextBox()->insertPlainText(QStringLiteral("乙"));
  }
  auto* into = new test::PastingWindow;
  into->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> window = into;
  showManaged(into);
  into->richTextBox()->insertPlainText(QStringLiteral("甲"));
  QPointer<QWidget> target = c.closed == Closed::Main ? static_cast<QWidget*>(main) : c.closed == Closed::Other ? other : into;
  if (c.wait == Wait::PageWorker) {
    auto* mime = new QMimeData;
    mime->setHtml(numberedList(8000));
    QApplication::clipboard()->setMimeData(mime);
  }
  if (c.wait == Wait::Pictures) {
    // A GIF whose codes stand for 250 million pixels: its worker takes most of a second over it.
    const QString gif = folder + QStringLiteral("/long.gif");
    ASSERT_TRUE(test::writeFile(gif, test::gifWithFrame(QSize(16, 16), QSize(16, 16), 250000000LL)));
    t.common.openAnswers.push_back(gif);
  }

  // Her looks, counted only while the command is underway: each is one of its waits' looks.  As she
  // closes, the page worker is held, as a loaded machine may hold it, until her close has had 25 looks
  // to be seen: whether the parse would have ended first is no part of the verdict.
  int looks = 0, closedAt = -1;
  pid_t held = -1;
  bool started = false;
  // Another window gone while a wait for ever goes on: she then presses its 取消.
  bool pasteWentOn = false, cancelled = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!commandUnderway()) return;
    started = true;
    ++looks;
    if (closedAt > 0 && c.closed != Closed::Waiting && waitsForEver(c) && !cancelled && (!target || !target->isVisible()) &&
        !QApplication::activeModalWidget()) {
      if (QDialog* d = standingWaitDialog()) {
        pasteWentOn = true;
        cancelled = true;
        d->reject();
      }
    }
    if (held > 0 && looks == c.atLook + 25 && page::pageWorker().runningWorker() == held) ::kill(held, SIGCONT);
    if (looks != c.atLook) return;
    closedAt = looks;
    if (c.wait == Wait::PageWorker || c.wait == Wait::OfferedPage) {
      held = page::pageWorker().runningWorker();
      if (held > 0) ::kill(held, SIGSTOP);
    }
    closeAsSheDoes(c.how, target);
  });
  look.start(20);
  const auto over = [&] { return started && !commandUnderway(); };
  switch (c.wait) {
    case Wait::Trickling:
    case Wait::OfferedPage:
    case Wait::PageWorker: test::pasteThrough(test::Door::CtrlV, *into, over); break;
    case Wait::MiddleClick: test::pasteThrough(test::Door::MiddleClick, *into, over); break;
    case Wait::Pictures: {
      QEventLoop loop;
      QTimer::singleShot(0, into, [&] {
        into->runDocumentCommand(QStringLiteral("rtcq"));
        loop.quit();
      });
      loop.exec();
      break;
    }
  }
  look.stop();
  if (held > 0 && page::pageWorker().runningWorker() == held) ::kill(held, SIGCONT);
  std::printf("case %s: she closed at look %d of %d looks of the command's waits\n", caseName(c).c_str(), closedAt,
              looks);
  std::fflush(stdout);
  ASSERT_EQ(closedAt, c.atLook) << "the command was over before the moment came";
  if (c.closed != Closed::Waiting && waitsForEver(c)) {
    EXPECT_TRUE(pasteWentOn) << "her close of another window ended the wait";
  }

  QStringList said = t.dlg.messages;
  if (c.realDialogs) {
    // What the program says at a command's end is its window's notice, never a box her keys could close.
    EXPECT_TRUE(answers->said.isEmpty()) << answers->said.join(u'\n').toStdString();
    said.clear();
    if (window && !window->notice().isEmpty()) said << window->notice();
  }
  expectClosedAsAClose(c, said, c.realDialogs ? answers->asked : t.dlg.prompts, window, other, main);
  answers.reset();
  delete window.data();
  delete other.data();
  delete main.data();
  setCommonDialogFactory({});
}

class ClosesDuringWaits : public test::OnX11DisplayWithAWindowManager,
                          public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosesDuringWaits, EndTheWaitAndCloseTheWindowAsAClose) {
  const CloseCase& c = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) {
      if (c.wait == Wait::OfferedPage) test::runX11Owner({.form = "text/html"}, numberedList(8000).toUtf8());
      test::runX11Owner(trickling(c), tricklingBytes());
    }
    waitAndClose(c, QString::fromLocal8Bit(std::getenv("KALVIMO_TEST_FOLDER")));
    return;
  }
  std::unique_ptr<test::Child> owner;
  if (c.wait == Wait::Trickling || c.wait == Wait::MiddleClick || c.wait == Wait::OfferedPage) {
    owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
  }
  const auto window = start("window", {{"KALVIMO_TEST_FOLDER", dir_.path().toStdString()}});
  EXPECT_EQ(window->wait(6000), std::optional<int>(0)) << output("window").toStdString();
  for (const QByteArray& line : output("window").split('\n'))
    if (line.startsWith("case ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Moments, ClosesDuringWaits, ::testing::ValuesIn(closeCases()),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return caseName(info.param); });

}  // namespace
}  // namespace kv
