// Her closes in her order among her keys, on an X11 display with a real window manager (openbox) and
// the program's own dialogs, every key a real X key pressed by xdotool and every close the window
// manager's own:
// - 保存文件 of a changed document of twenty phone photos, "abc" typed at once and Alt+F4 (openbox's
//   close) 0.3 s later, during the save: the letters are in the window when the close asks whether to
//   save it, since it now holds unsaved typing; 取消 keeps the window with them, 不保存 closes it.
// - Another document window closed during a trickling offer's wait in the first one, through the
//   window manager (a taskbar's close, or her click on the title bar's close button): it closes (asking
//   where it holds unsaved work), and the paste in the first window is not stopped by it.
// The window is this test program run again, and so is the program holding the clipboard.
#include "frame/docdoubles.h"
#include "frame/x11paste.h"
#include "document/rtfpicture.h"
#include "platform/clipboardoffer.h"
#include "platform/commondialog.h"
#include "support/picturekinds.h"
#include "support/x11owner.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace kv {
namespace {

// The program's own question about unsaved work answered as the case says, by its button's words;
// what it asked, and what the window it asks about held at that moment.
class AnswersTheCloseWith {
public:
  AnswersTheCloseWith(const QString& answer, QTextEdit* box) {
    QObject::connect(&look_, &QTimer::timeout, [this, answer, box = QPointer<QTextEdit>(box)] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!question || !question->isVisible()) return;
      for (QPushButton* b : question->findChildren<QPushButton*>()) {
        if (b->text() != answer) continue;
        asked << question->text();
        heldWhenAsked << (box ? box->toPlainText() : QString());
        b->click();
        return;
      }
    });
    look_.start(20);
  }
  QStringList asked, heldWhenAsked;

private:
  QTimer look_;
};

// Twenty phone photos (4000 × 3000, at the quality a phone saves them, within what a document keeps) put into `doc` as 插入对象 puts them, each keeping
// its own bytes, with a line of text after them.
void putTwentyPhotos(QTextDocument& doc) {
  QTextCursor c(&doc);
  for (unsigned i = 0; i < 20; ++i) {
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    test::photoImage(QSize(4000, 3000), 100 + i).save(&buf, "JPEG", 85);
    const QImage image = QImage::fromData(jpeg);
    const QString name = QStringLiteral("p%1").arg(i);
    addPicture(doc, name, image, jpeg);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(image.width() / 10.0);
    f.setHeight(image.height() / 10.0);
    c.insertImage(f);
  }
  c.insertText(QStringLiteral("相册。"));
}

struct SaveCase {
  const char* name;
  const char* answer;  // to the close's question
};

// The window's part: the document of twenty photos, changed; 保存文件 (its name answered by the file
// dialog), "abc" at once and Alt+F4 0.3 s after them, pressed by xdotool while the save runs.
void saveTypeAndClose(const SaveCase& c, const QString& folder) {
  test::ScriptedCommonDialog common;
  const QString path = folder + QStringLiteral("/相册.rtf");
  common.saveAnswers.push_back(path);
  setCommonDialogFactory([&common](QWidget*) { return std::make_unique<ForwardCommonDialog>(common); });
  auto* w = new test::PastingWindow;
  w->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> window = w;
  w->setGeometry(test::kPastingWindow);
  putTwentyPhotos(*w->richTextBox()->document());
  w->richTextBox()->moveCursor(QTextCursor::End);
  test::showManaged(w);
  ASSERT_TRUE(test::takeTheKeyboard(*w)) << "the window never took the keyboard";
  const QString before = w->richTextBox()->toPlainText();
  AnswersTheCloseWith answers(QString::fromUtf8(c.answer), w->richTextBox());
  test::MessageBoxWatch boxes;
  const auto typist = test::shellOnTheDisplay("xdotool key --delay 30 a b c; sleep 0.3; xdotool key alt+F4",
                                              folder + QStringLiteral("/typist.log"));
  w->runDocumentCommand(QStringLiteral("wdyw"));
  const QString noticeAfterTheSave = w->notice();
  const QStringList dialogsAsked = common.asked;
  const bool saved = QFileInfo(path).size() > 100 * 1024 * 1024;
  const bool discard = std::strcmp(c.answer, "不保存") == 0;
  EXPECT_TRUE(test::awaitPolls(
      [&] {
        QApplication::processEvents();
        return !typist->running() && !commandUnderway() && !QApplication::activeModalWidget() && !answers.asked.isEmpty() &&
               (discard ? window.isNull() : true);
      },
      3000))
      << "the close never asked, or the window never went";
  std::printf("case %s: saved %s; asked \"%s\" holding \"%s\"; the window %s\n", c.name, saved ? "yes" : "NO",
              answers.asked.join(u'|').toStdString().c_str(), answers.heldWhenAsked.join(u'|').right(12).toStdString().c_str(),
              window ? "stands" : "closed");
  std::fflush(stdout);
  EXPECT_TRUE(saved) << "the save never wrote the file; it said: " << noticeAfterTheSave.toStdString()
                     << "; the file dialog was asked: " << dialogsAsked.join(u',').toStdString();
  ASSERT_EQ(answers.asked.size(), 1) << "the close was not asked about once: " << boxes.seen.join(u'\n').toStdString();
  EXPECT_EQ(answers.asked.front(), saveChangesPrompt(QStringLiteral("相册.rtf")));
  // Her letters came before her close: the window held them when it asked.
  EXPECT_EQ(answers.heldWhenAsked.front(), before + QStringLiteral("abc"));
  if (discard) {
    EXPECT_TRUE(window.isNull()) << "不保存 did not close the window";
  } else {
    ASSERT_FALSE(window.isNull()) << "取消 closed the window";
    EXPECT_EQ(window->richTextBox()->toPlainText(), before + QStringLiteral("abc"));
    EXPECT_TRUE(window->richTextBox()->document()->isModified());
  }
  delete window.data();
  setCommonDialogFactory({});
}

class SaveTypeAndCloseOnX11 : public test::OnX11DisplayWithAWindowManager,
                              public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTypeAndCloseOnX11, HerLettersAreInTheWindowWhenItsCloseAsks) {
  if (role()) {
    saveTypeAndClose(GetParam(), QString::fromLocal8Bit(std::getenv("KALVIMO_TEST_FOLDER")));
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const auto window = start("window", {{"KALVIMO_TEST_FOLDER", dir_.path().toStdString()}});
  EXPECT_EQ(window->wait(12000), std::optional<int>(0)) << output("window").toStdString();
  for (const QByteArray& line : output("window").split('\n'))
    if (line.startsWith("case ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveTypeAndCloseOnX11,
                         ::testing::Values(SaveCase{"Cancelled", "取消"}, SaveCase{"Discarded", "不保存"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// How she closes the other window through the window manager: as a taskbar asks it to, or with her
// click on the close button at the right end of the window's title bar.
enum class How { Taskbar, TitleBarButton };

struct OtherCase {
  const char* name;
  How how;
  bool changed;  // the other window holds unsaved work
};

constexpr qint64 kTrickled = 8000;

// The other program: RTF of 8,000 letters a, handed over 1,000 bytes at a time, 400 ms apart.
[[noreturn]] void runTricklingOwner() {
  test::runX11Owner({.form = "text/rtf", .announced = kTrickled + 8, .pauseMs = 400, .step = 1000},
                    "{\\rtf1 " + QByteArray(kTrickled, 'a') + "}");
}

// Her click, through the display, on the close button of `w`'s title bar as openbox draws it: at the
// right end of the frame above the window.
void clickTheCloseButton(QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  const int x = frame.right() - 10, y = frame.top() + std::max(1, (inner.top() - frame.top()) / 2);
  ASSERT_TRUE(test::fromTheMouse(test::kMove, 0, x, y)) << "the display puts in no mouse input";
  ASSERT_TRUE(test::fromTheMouse(test::kPress, 1, x, y));
  ASSERT_TRUE(test::fromTheMouse(test::kRelease, 1, x, y));
}

// The window's part: two document windows; Ctrl+V in the first (the trickling offer's wait), and about
// a second into the wait her close of the second.
void closeTheOtherDuringAWait(const OtherCase& c) {
  test::AnswersAsSheDoes answers;
  auto* other = new test::PastingWindow;
  other->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> closed = other;
  other->setGeometry(360, 60, 260, 200);
  test::showManaged(other);
  if (c.changed) other->richTextBox()->insertPlainText(QStringLiteral("乙"));
  auto* w = new test::PastingWindow;
  QPointer<DocumentView> pasting = w;
  w->setGeometry(0, 40, 340, 300);
  test::showManaged(w);
  w->richTextBox()->insertPlainText(QStringLiteral("甲"));
  ASSERT_TRUE(test::takeTheKeyboard(*w)) << "the window never took the keyboard";
  ASSERT_TRUE(test::clipboardTakenByTheOwner()) << "the other program never took the clipboard";
  int looks = 0;
  bool sent = false, duringTheWait = false, goneDuringTheWait = false;
  QTimer look;
  // Her close comes once the wait has gone on for 50 looks of 20 ms, from within the wait.
  QObject::connect(&look, &QTimer::timeout, [&] {
    goneDuringTheWait = goneDuringTheWait || (sent && closed.isNull() && commandUnderway());
    if (sent || !commandUnderway() || ++looks < 50) return;
    sent = true;
    duringTheWait = commandUnderway();
    if (c.how == How::Taskbar)
      test::closeAsATaskbarDoes(other->winId());
    else
      clickTheCloseButton(other);
  });
  look.start(20);
  const auto typist = test::xdotool({"key", "ctrl+v"}, QStringLiteral("/dev/null"));
  EXPECT_TRUE(test::awaitPolls(
      [&] {
        QApplication::processEvents();
        return sent && closed.isNull() && !commandUnderway() && !QApplication::activeModalWidget();
      },
      3000))
      << "the other window did not close";
  const QString pasted = pasting ? pasting->richTextBox()->toPlainText() : QString();
  std::printf("case %s: her close came %s the wait, the window went %s it; asked: %s; said: %s; the first window "
              "holds %lld letters\n",
              c.name, duringTheWait ? "during" : "after", goneDuringTheWait ? "during" : "after", answers.asked.join(u'|').toStdString().c_str(),
              answers.said.join(u'|').toStdString().c_str(), static_cast<long long>(pasted.count(u'a')));
  std::fflush(stdout);
  EXPECT_TRUE(duringTheWait);
  EXPECT_EQ(answers.asked.size(), c.changed ? 1 : 0) << answers.asked.join(u'\n').toStdString();
  // The paste went on to its end: the close of another window is no 取消 of it.
  EXPECT_EQ(pasted, QStringLiteral("甲") + QString(kTrickled, u'a'));
  EXPECT_TRUE(answers.said.isEmpty()) << answers.said.join(u'\n').toStdString();
  delete pasting.data();
  delete closed.data();
}

class OtherWindowClosedDuringAWaitOnX11 : public test::OnX11DisplayWithAWindowManager,
                                          public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherWindowClosedDuringAWaitOnX11, ItClosesAndThePasteGoesOn) {
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runTricklingOwner();
    closeTheOtherDuringAWait(GetParam());
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  runTheWindowBesideTheOwner();
}

INSTANTIATE_TEST_SUITE_P(Closes, OtherWindowClosedDuringAWaitOnX11,
                         ::testing::Values(OtherCase{"TaskbarUnchanged", How::Taskbar, false},
                                           OtherCase{"TaskbarChanged", How::Taskbar, true},
                                           OtherCase{"TitleBarButtonUnchanged", How::TitleBarButton, false},
                                           OtherCase{"TitleBarButtonChanged", How::TitleBarButton, true}),
                         [](const ::testing::TestParamInfo<OtherCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
