// Ctrl+V in a real document window on an X11 display, another program holding the clipboard: a letter
// it takes longer to hand over than the toolkit waits comes whole; one whose program ends before it is
// handed over is said, the document unchanged; a picture offered alone comes as a picture.  Then one
// table of what an offering program may do (trickle, never answer, answer nonsense, hand over nothing,
// offer a picture format this program does not read) and of a temporary folder that cannot hold the
// offer: every wait is shown and hers to end, and whatever does not come is said, the document as it
// was.  The display is the test's own (Xvfb); the other program and the window are this test program
// run again, each a program of its own on that display.
#include "platform/heldinput.h"
#include "frame/docdoubles.h"
#include "frame/documentview.h"
#include "support/childprocess.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"
#include "support/x11owner.h"
#include "frame/x11paste.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kv {
namespace {

using test::Child;

// What the other program offers, and how.
struct X11Offer {
  const char* name;
  const char* format;
  int answerAfterMs;    // how long it takes to hand the form over
  bool endsFirst;       // it ends before handing it over
  const char* fixture;  // a file LibreOffice wrote, offered as it offers it; none: a letter made here
};

const X11Offer kX11Offers[] = {
    // A word processor writing a letter with photos as RTF takes longer than the toolkit's 5 s.
    {"SlowLetter", "text/rtf", 6500, false, nullptr},
    {"ProgramEndsBeforeHandingOver", "text/rtf", 500, true, nullptr},
    {"PictureAlone", "image/png", 0, false, nullptr},
    // LibreOffice's own RTF: its letter with a photo (and the photo's large second copy), a photo
    // anchored to its paragraph, a photo in a styled frame.
    {"LibreOfficeLetter", "text/rtf", 0, false, "libreoffice-letter-with-photo.rtf"},
    {"LibreOfficeAnchoredPhoto", "text/rtf", 0, false, "libreoffice-photo-anchored-to-paragraph.rtf"},
    {"LibreOfficePhotoInFrame", "text/rtf", 0, false, "libreoffice-photo-in-styled-frame.rtf"},
};

// The letter: words, a photo, and a large second copy of it as a word processor writes one for older
// readers (passed over), about 30 MB.
QByteArray letter() {
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard \\u30002?\\u20057?";
  rtf += "{\\*\\shppict{\\pict\\pngblip\\picw40\\pich30 " + test::pngOf(40, 30, Qt::blue).toHex() + "}}";
  rtf += "{\\nonshppict{\\pict\\wmetafile8 " + QByteArray(30 * 1024 * 1024, 'a') + "}}";
  return rtf + "\\par}";
}

// The other program's offer: the form handed over after its time, or the program ending first.
// Its bytes are made before it holds the clipboard, as a word processor's letter already is: the
// time it takes to hand them over is its wait alone, not the making of 30 MB on a busy machine.
class SlowOffer final : public QMimeData {
public:
  explicit SlowOffer(const X11Offer& o)
      : o_(o),
        bytes_(o.fixture ? test::dataFile(o.fixture)
                         : std::strcmp(o.format, "image/png") == 0 ? test::pngOf(23, 17, Qt::red) : letter()) {}
  QStringList formats() const override { return {QString::fromLatin1(o_.format)}; }
  bool hasFormat(const QString& f) const override { return formats().contains(f); }

protected:
  QVariant retrieveData(const QString& f, QMetaType) const override {
    if (f != QString::fromLatin1(o_.format)) return {};
    QThread::msleep(static_cast<unsigned long>(o_.answerAfterMs));
    if (o_.endsFirst) std::_Exit(0);
    return bytes_;
  }

private:
  const X11Offer& o_;
  const QByteArray bytes_;
};

using test::OnX11Display;

class ClipboardOnX11 : public OnX11Display, public ::testing::WithParamInterface<X11Offer> {};

// Holds the clipboard until the test ends it.
[[noreturn]] void runOwner(const X11Offer& o) {
  QGuiApplication::clipboard()->setMimeData(new SlowOffer(o));
  std::printf("owner ready\n");
  std::fflush(stdout);
  QApplication::exec();
  std::_Exit(0);
}

// Pastes with Ctrl+V into a real document window.
void runPaster(const X11Offer& o) {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
  into.show();
  QApplication::processEvents();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(into.richTextBox(), &press);
  QApplication::processEvents();
  const QString text = into.richTextBox()->toPlainText();
  if (o.endsFirst) {
    EXPECT_EQ(text, QString());
    ASSERT_EQ(t.dlg.messages.size(), 1);
    EXPECT_TRUE(t.dlg.messages[0].startsWith(QStringLiteral("无法粘贴：复制这些内容的程序没有把内容完整地交出来"))) << t.dlg.messages[0].toStdString();
    EXPECT_TRUE(t.dlg.messages[0].endsWith(QStringLiteral("再用“打开文件”打开。"))) << t.dlg.messages[0].toStdString();
    return;
  }
  if (o.fixture) {
    // As 打开文件 opens the same file: the same text, the same photo's bytes, the same words of what the
    // document cannot keep.
    const QStringList pastedSaid = t.dlg.messages;
    t.dlg.messages.clear();
    const QString path = t.file(QStringLiteral("letter.rtf"));
    ASSERT_TRUE(test::writeFile(path, test::dataFile(o.fixture)));
    test::FakeBox opened(cls::Exercise, QStringLiteral("整数出题自动化"));
    DocumentCommands cmds(opened);
    t.common.openAnswers.push_back(path);
    cmds.rgyw_Click(t.ports);
    EXPECT_EQ(text, opened.text());
    const auto bytesOf = [](QTextDocument& doc) {
      std::vector<QByteArray> out;
      for (const QTextImageFormat& f : test::picturesIn(doc)) out.push_back(pictureBytes(doc, f.name()));
      return out;
    };
    EXPECT_EQ(bytesOf(*into.richTextBox()->document()), bytesOf(opened.document()));
    ASSERT_EQ(pastedSaid.size(), t.dlg.messages.size());
    // The same lines, but for the last: what was pasted, not what the next save will ask.
    if (!pastedSaid.isEmpty()) {
      EXPECT_EQ(pastedSaid[0].section(u'\n', 0, -2), t.dlg.messages[0].section(u'\n', 1, -2));
    }
    return;
  }
  EXPECT_TRUE(t.dlg.messages.isEmpty()) << t.dlg.messages.join(u'\n').toStdString();
  EXPECT_EQ(text, std::strcmp(o.format, "image/png") == 0 ? QStringLiteral("\uFFFC") : QStringLiteral("甲乙\uFFFC"));
  const auto pictures = test::picturesIn(*into.richTextBox()->document());
  ASSERT_EQ(pictures.size(), 1u);
  const QImage shown = into.richTextBox()->document()->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>();
  EXPECT_EQ(shown.size(), std::strcmp(o.format, "image/png") == 0 ? QSize(23, 17) : QSize(40, 30));
}

TEST_P(ClipboardOnX11, CtrlVBringsTheOfferOrSaysWhyNot) {
  const X11Offer& o = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runOwner(o);
    runPaster(o);
    return;
  }
  const auto owner = startOwner();
  ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
  const auto paster = start("paster");
  EXPECT_EQ(paster->wait(6000), std::optional<int>(0))
      << output("paster").toStdString() << "\nthe owner said:\n" << output("owner").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Offers, ClipboardOnX11, ::testing::ValuesIn(kX11Offers),
                         [](const ::testing::TestParamInfo<X11Offer>& info) { return std::string(info.param.name); });

// ---- what an offering program does, and what the paste shows and says of it ----

constexpr qint64 kMB = 1 << 20;

// What she does once the wait's dialog shows the words she waits for.
// CloseOtherWindow: the close of another window of the program's, beside the one that pastes.
enum class Act { Nothing, Cancel, Escape, CloseWindow, CloseOtherWindow };
// The folder of temporary files the paste finds.
enum class Temp { Usable, Missing, ReadOnly, Full };

struct OwnerCase {
  const char* name;
  test::X11Owner owner;
  qint64 size = 0;                  // the bytes of its form
  Act act = Act::Nothing;
  const char* actOn = "";           // the start of the dialog's words she acts on
  Temp temp = Temp::Usable;
  const char* said = "";            // what she is told, exactly ("%1" the folder, "%2" why it failed); "": nothing
  const char* pasted = "甲";        // the document's text after the paste (it held "甲", unsaved)
  const char* firstShown = nullptr;  // the wait dialog's first words; none: not looked at
  int silenceMs = 0;                // the silence allowed; 0: the program's own
  test::Door door = test::Door::CtrlV;  // how she pastes
  int actAtLook = 0;                // she acts at this look, whatever shows; 0: once the dialog shows `actOn`
};

// 1,000 bytes every 15 s: within the silence allowed, so the wait goes on until she ends it.
constexpr test::X11Owner kTrickling{.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 15000, .step = 1000};
constexpr const char* kWaitsForBytes = "正在等待复制这些内容的程序交出内容……";
constexpr const char* kWaitsForAnAnswer = "正在等待复制这些内容的程序回应……";
// The same, its list of forms answered only after a second.
constexpr test::X11Owner kSlowList{.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 15000, .step = 1000,
                                   .targetsAfterMs = 1000};
// The same, holding the desktop's selection rather than the clipboard.
constexpr test::X11Owner kTricklingSelection{.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 15000,
                                             .step = 1000, .selection = "PRIMARY"};
constexpr const char* kStopped = "粘贴已停止，文档没有改动。";
#define SAVE_ELSEWHERE "可以在那个程序中把内容保存为文件，再用“打开文件”打开。"
#define EMPTY_FORM "无法粘贴：复制这些内容的程序交出的内容是空的。文档没有改动。\n" SAVE_ELSEWHERE
#define NO_ROOM                                                                                       \
  "无法粘贴：粘贴的内容要先放进临时文件夹 %1，但放不进去：%2文档没有改动。\n可以在这个文件夹所在的磁盘上腾出空间后" \
  "再粘贴，或者" SAVE_ELSEWHERE
constexpr test::X11Owner kLetterInSteps{.form = "text/rtf", .announced = 5 * kMB};

const OwnerCase kOwnerCases[] = {
    {.name = "TricklingEndedByCancel", .owner = kTrickling, .size = kMB, .act = Act::Cancel, .actOn = kWaitsForBytes,
     .said = kStopped, .firstShown = kWaitsForBytes},
    {.name = "TricklingEndedByEscape",
     .owner = {.form = "text/rtf", .announced = 64 * kMB, .pauseMs = 200, .step = 1000},
     .size = kMB, .act = Act::Escape, .actOn = "正在接收粘贴的内容（", .said = kStopped},
    // The window's close ends the wait, and then closes the window as a close does: asking first
    // about its unsaved work (she answers 不保存).
    {.name = "TricklingEndedByClosingTheWindow", .owner = kTrickling, .size = kMB, .act = Act::CloseWindow,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForBytes},
    {.name = "ListOfFormsNeverAnswered", .owner = {.form = "text/rtf", .targets = test::X11Owner::Targets::NeverAnswered},
     .size = kMB, .said = "无法粘贴：复制这些内容的程序在 20 秒内没有交出内容。文档没有改动。\n" SAVE_ELSEWHERE,
     .firstShown = "正在等待复制这些内容的程序回应……", .silenceMs = 1500},
    // The context menu asks nothing of the owner before its paste is chosen (the toolkit's own view
    // would wait on it, and then offer no paste at all).
    {.name = "ListOfFormsNeverAnsweredPastedFromTheMenu",
     .owner = {.form = "text/rtf", .targets = test::X11Owner::Targets::NeverAnswered}, .size = kMB,
     .said = "无法粘贴：复制这些内容的程序在 20 秒内没有交出内容。文档没有改动。\n" SAVE_ELSEWHERE,
     .firstShown = "正在等待复制这些内容的程序回应……", .silenceMs = 1500, .door = test::Door::ContextMenu},
    // The window's close is taken whenever it comes in the wait: before the dialog shows, while the
    // dialog waits for the list of forms, and as the wait for the form itself begins.
    {.name = "TricklingClosedBeforeTheDialogShows", .owner = kTrickling, .size = kMB, .act = Act::CloseWindow,
     .said = kStopped, .actAtLook = 2},
    {.name = "SlowListClosedWhileItIsAwaited", .owner = kSlowList, .size = kMB, .act = Act::CloseWindow,
     .actOn = kWaitsForAnAnswer, .said = kStopped, .firstShown = kWaitsForAnAnswer},
    {.name = "SlowListClosedAsTheFormIsAskedFor", .owner = kSlowList, .size = kMB, .act = Act::CloseWindow,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForAnAnswer},
    // The close of another window is hers too: that window closes at once, asking about its unsaved
    // work, and the paste goes on until she presses 取消; the window that pasted stays as it was.
    {.name = "TricklingWhileAnotherWindowIsClosed", .owner = kTrickling, .size = kMB, .act = Act::CloseOtherWindow,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForBytes},
    {.name = "TricklingWhileAnotherWindowIsClosedLater", .owner = kTrickling, .size = kMB,
     .act = Act::CloseOtherWindow, .said = kStopped, .actAtLook = 60},
    {.name = "TricklingClosedWhileTheMenusPasteWaits", .owner = kTrickling, .size = kMB, .act = Act::CloseWindow,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForBytes, .door = test::Door::ContextMenu},
    // A middle click pastes the desktop's selection as Ctrl+V pastes the clipboard: the same reading,
    // the same wait shown, the same 取消.
    {.name = "SlowSelectionPastedByTheMiddleButton",
     .owner = {.form = "text/rtf", .firstAnswerMs = 1500, .selection = "PRIMARY"}, .size = 12,
     .pasted = "甲aaaa", .firstShown = kWaitsForBytes, .door = test::Door::MiddleClick},
    {.name = "TricklingSelectionEndedByCancel", .owner = kTricklingSelection, .size = kMB, .act = Act::Cancel,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForBytes, .door = test::Door::MiddleClick},
    {.name = "TricklingSelectionClosed", .owner = kTricklingSelection, .size = kMB, .act = Act::CloseWindow,
     .actOn = kWaitsForBytes, .said = kStopped, .firstShown = kWaitsForBytes, .door = test::Door::MiddleClick},
    {.name = "ListOfFormsOfRandomAtoms", .owner = {.form = "text/rtf", .targets = test::X11Owner::Targets::RandomAtoms},
     .size = kMB,
     .said = "无法粘贴：剪贴板上的内容不是本程序能读取的格式（文字、带格式的文字、网页或图片），文档没有改动。\n" SAVE_ELSEWHERE},
    {.name = "EmptyForm", .owner = {.form = "text/rtf"}, .said = EMPTY_FORM},
    {.name = "EmptyFirstStep", .owner = {.form = "text/rtf", .announced = 1000}, .said = EMPTY_FORM},
    {.name = "EmptyPageBesideText", .owner = {.form = "text/html", .textBeside = true},
     .said = "网页格式的内容没有粘贴：复制这些内容的程序交出的内容是空的。已粘贴它提供的文字。", .pasted = "甲plain"},
    {.name = "AvifAlone", .owner = {.form = "image/avif"}, .size = 2000,
     .said = "无法粘贴：这种图片格式（AVIF）无法粘贴，文档没有改动。\n可以在那个程序中把图片另存为 PNG 或 JPEG 文件，再用“插入对象”插入。"},
    {.name = "TempFolderMissing", .owner = kLetterInSteps, .size = 5 * kMB, .temp = Temp::Missing, .said = NO_ROOM},
    {.name = "TempFolderReadOnly", .owner = kLetterInSteps, .size = 5 * kMB, .temp = Temp::ReadOnly, .said = NO_ROOM},
    {.name = "TempFolderFull", .owner = kLetterInSteps, .size = 5 * kMB, .temp = Temp::Full, .said = NO_ROOM},
};

#undef SAVE_ELSEWHERE
#undef EMPTY_FORM
#undef NO_ROOM

// The form's bytes, the same in the owner and the paster: a letter's RTF, or bytes of nothing.
QByteArray formBytes(const OwnerCase& c) {
  if (c.size == 0) return {};
  if (std::strcmp(c.owner.form, "text/rtf") != 0) return QByteArray(c.size, 'x');
  return "{\\rtf1 " + QByteArray(c.size - 8, 'a') + "}";
}

// Makes `folder` the temporary folder of case `temp` for this process: not there, read-only or full
// (a small file system of the process's own where the system lets it mount one, else the folder's
// rights and the process's bound on a file's size).  Why the paste finds it cannot hold the offer, as
// she is told; none where this process cannot make it so.
std::optional<QString> makeTempFolder(Temp temp, const QString& folder) {
  if (temp == Temp::Missing) {
    // A file stands where the folder should be.  (The toolkit names no folder at all for a path that
    // does not exist, and the message names the folder as the toolkit does.)
    if (!test::writeFile(folder, "a file")) return std::nullopt;
    return QStringLiteral("文件或它所在的文件夹不存在。");
  }
  if (!QDir().mkpath(folder)) return std::nullopt;
  const QByteArray path = QFile::encodeName(folder);
  if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      ::mount("tmpfs", path.constData(), "tmpfs", temp == Temp::ReadOnly ? MS_RDONLY : 0, "size=1m") == 0)
    return temp == Temp::ReadOnly ? QStringLiteral("磁盘是只读的。") : QStringLiteral("磁盘空间已满。");
  if (temp == Temp::Full) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit most{kMB, kMB};
    if (::setrlimit(RLIMIT_FSIZE, &most) != 0) return std::nullopt;
    return QStringLiteral("磁盘空间已满。");
  }
  // A folder's rights bind no one who has every right.
  if (::geteuid() == 0 || ::chmod(path.constData(), 0555) != 0) return std::nullopt;
  return QStringLiteral("没有读写这个文件或它所在文件夹的权限。");
}

// What she saw of the wait's dialog, and did.
struct Watched {
  QString firstWords;
  int looksBeforeShown = -1;
  bool acted = false;
  // CloseOtherWindow: the look at which the other window had gone, whether the paste still went on
  // then, and whether she has pressed 取消 since.
  int looksBeforeOtherWent = -1;
  bool pasteWentOn = false, cancelled = false;
  // For the test's output only: the look at which she acted.
  int looksBeforeActed = -1;
};

// Pastes through the case's door into a real document window holding unsaved text, looking for the wait's dialog
// 50 times a second meanwhile, and acting on it as the case says.
void pasteWatching(const OwnerCase& c, const QString& tempFolder) {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  t.dlg.saveAnswers.push_back(SaveAnswer::Discard);
  auto* into = new test::PastingWindow;
  into->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<DocumentView> window = into;
  QPointer<DocumentView> other;
  if (c.act == Act::CloseOtherWindow) {
    other = new test::PastingWindow;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    other->richTextBox()->insertPlainText(QStringLiteral("乙"));
  }
  into->show();
  QApplication::processEvents();
  into->richTextBox()->insertPlainText(QStringLiteral("甲"));
  QString said = QString::fromUtf8(c.said);
  if (c.temp != Temp::Usable) {
    const auto why = makeTempFolder(c.temp, tempFolder);
    if (!why) GTEST_SKIP() << "this process cannot make its temporary folder so";
    qputenv("TMPDIR", QFile::encodeName(tempFolder));
    said = said.arg(QDir::toNativeSeparators(tempFolder), *why);
  }
  Watched seen;
  int looks = 0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    ++looks;
    auto* dialog = standingWaitDialog();
    const QLabel* words = dialog ? dialog->findChild<QLabel*>() : nullptr;
    if (words && seen.looksBeforeShown < 0) {
      seen.looksBeforeShown = looks;
      seen.firstWords = words->text();
    }
    if (seen.acted && c.act == Act::CloseOtherWindow && !seen.cancelled && (!other || !other->isVisible()) && dialog &&
        !QApplication::activeModalWidget()) {
      seen.looksBeforeOtherWent = looks;
      seen.pasteWentOn = commandUnderway();
      seen.cancelled = true;
      dialog->reject();
    }
    if (seen.acted || c.act == Act::Nothing) return;
    if (c.actAtLook > 0 ? looks < c.actAtLook : !words || !words->text().startsWith(QString::fromUtf8(c.actOn))) return;
    seen.acted = true;
    seen.looksBeforeActed = looks;
    if (c.act == Act::Cancel) {
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消")) b->click();
    } else if (c.act == Act::Escape) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dialog, &escape);
    } else if (c.act == Act::CloseOtherWindow) {
      test::closeAsTheWindowManagerDoes(other->winId());
    } else {
      test::closeAsTheWindowManagerDoes(window->winId());
    }
  });
  look.start(20);
  test::pasteThrough(c.door, *into, [&] {
    return !window || !t.dlg.messages.isEmpty() || window->richTextBox()->toPlainText() != QStringLiteral("甲");
  });
  look.stop();
  std::printf("case %s: the dialog showed after %d looks of 20 ms; she acted at look %d; the paste was over at look %d\n",
              c.name, seen.looksBeforeShown, seen.looksBeforeActed, looks);
  std::fflush(stdout);

  EXPECT_EQ(t.dlg.messages, said.isEmpty() ? QStringList() : QStringList{said});
  // The window she closed may have closed already; any other stands, holding what the case says.
  ASSERT_TRUE(window || c.act == Act::CloseWindow);
  if (window) {
    EXPECT_EQ(window->richTextBox()->toPlainText(), QString::fromUtf8(c.pasted));
  }
  if (c.act == Act::CloseOtherWindow) {
    // The other window went at once, the paste going on; her 取消 then ended it.
    EXPECT_GE(seen.looksBeforeOtherWent, 0);
    EXPECT_LE(seen.looksBeforeOtherWent - seen.looksBeforeActed, 50);
    EXPECT_TRUE(seen.pasteWentOn);
  }
  if (c.act != Act::Nothing) {
    EXPECT_TRUE(seen.acted);
    // Her act ends the wait at once: within a second's worth of looks.
    EXPECT_LE(looks - seen.looksBeforeActed, 50);
  }
  if (c.firstShown) {
    EXPECT_EQ(seen.firstWords, QString::fromUtf8(c.firstShown));
    // Shown at once: within a second's worth of looks (the dialog shows within half a second).
    EXPECT_GE(seen.looksBeforeShown, 0);
    EXPECT_LE(seen.looksBeforeShown, 50);
  }
  // Nothing of the offer stays in the temporary folder.
  if (c.temp == Temp::ReadOnly || c.temp == Temp::Full) {
    EXPECT_TRUE(QDir(tempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  }
  // The window closes once the paste is over only when she closed it, asked about its unsaved work.
  test::awaitPolls([&] {
    QApplication::processEvents();
    return (!window || c.act != Act::CloseWindow) && !other;
  }, 500);
  EXPECT_EQ(window.isNull(), c.act == Act::CloseWindow);
  EXPECT_TRUE(other.isNull());
  const bool closed = c.act == Act::CloseWindow || c.act == Act::CloseOtherWindow;
  EXPECT_EQ(t.dlg.prompts.size(), closed ? 1 : 0) << t.dlg.prompts.join(u'\n').toStdString();
  delete window.data();
}

class PasteOnX11 : public OnX11Display, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(PasteOnX11, ShowsEveryWaitAndSaysWhatDidNotCome) {
  const OwnerCase& c = GetParam();
  const QString tempFolder = dir_.filePath(QStringLiteral("temporary"));
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) test::runX11Owner(c.owner, formBytes(c));
    pasteWatching(c, QString::fromLocal8Bit(std::getenv("KALVIMO_TEST_TEMP_FOLDER")));
    return;
  }
  const auto owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
  std::vector<std::pair<std::string, std::string>> env{{"KALVIMO_TEST_TEMP_FOLDER", tempFolder.toStdString()}};
  if (c.silenceMs > 0) env.emplace_back("KALVIMO_OFFER_SILENCE_MS", std::to_string(c.silenceMs));
  const auto paster = start("paster", env);
  EXPECT_EQ(paster->wait(6000), std::optional<int>(0)) << output("paster").toStdString();
  for (const QByteArray& line : output("paster").split('\n'))
    if (line.startsWith("case ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Owners, PasteOnX11, ::testing::ValuesIn(kOwnerCases),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
