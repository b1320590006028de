// Her keys typed right after Ctrl+V, on an X11 display with a real window manager (openbox) and the real
// clipboard: every key, Ctrl+V among them, a real X key pressed by xdotool, a program of its own that
// types on while the window is busy in the paste (the other program's offer read, the page parsed by
// the page worker, the pictures decoded by the picture workers).  None of her keys is lost: each comes
// after the paste has ended, in her order, where the paste left the caret, as the same keys typed once
// the paste is over give (typed into a second window, the oracle).  The program holding the clipboard
// and the window are each this test program run again.
#include "frame/docdoubles.h"
#include "frame/x11paste.h"
#include "platform/clipboardoffer.h"
#include "platform/closerequests.h"
#include "support/hostilefiles.h"
#include "support/testdata.h"
#include "support/x11owner.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace kv {
namespace {

// What another program offers: a page (the first of the window's run, its page worker not yet started,
// or a later one), its RTF of a letter with a photo, a photo alone, text alone, a list of 5,000 items.
enum class Offer { FirstPage, LaterPage, RtfWithPicture, Photo, Text, LongList };
// What she types: letters, or letters with Return, BackSpace and Ctrl+Z among them.
enum class Keys { Letters, Editing };

struct TypingCase {
  Offer offer;
  Keys keys;
};

std::string caseName(const TypingCase& c) {
  static const char* offers[] = {"FirstPage", "LaterPage", "RtfWithPicture", "Photo", "Text", "LongList"};
  return std::string(offers[static_cast<int>(c.offer)]) + (c.keys == Keys::Letters ? "Letters" : "Editing");
}

std::vector<TypingCase> typingCases() {
  std::vector<TypingCase> out;
  for (Keys k : {Keys::Letters, Keys::Editing})
    for (Offer o : {Offer::FirstPage, Offer::LaterPage, Offer::RtfWithPicture, Offer::Photo, Offer::Text, Offer::LongList})
      out.push_back({o, k});
  return out;
}

// A page as a browser offers it: a heading, bold and coloured words, a list, a picture of its own and
// 600 short paragraphs of exercises, enough for its parse to take a while once the page worker runs.
QByteArray smallPage() {
  const QByteArray png = test::pngOf(24, 16, Qt::darkGreen).toBase64();
  QByteArray exercises;
  for (int i = 1; i <= 600; ++i)
    exercises += "<p><b>" + QByteArray::number(i) + ".</b> <span style=\"color:blue\">" + QByteArray::number(i % 9 + 1) +
                 " + " + QByteArray::number(i % 7 + 2) + " =</span></p>";
  return "<html><body><h1>\xE5\x8D\x95\xE5\x85\x83\xE6\xB5\x8B\xE9\xAA\x8C</h1>"
         "<p><b>bold</b> and <span style=\"color:#c00000\">red</span></p>"
         "<ul><li>one</li><li>two</li></ul><p><img src=\"data:image/png;base64," + png + "\"></p>" + exercises +
         "<p>last</p></body></html>";
}

test::X11Owner ownerOf(Offer o) {
  switch (o) {
    case Offer::FirstPage:
    case Offer::LaterPage: return {.form = "text/html", .textBeside = true, .besideText = "bold and red"};
    case Offer::RtfWithPicture: return {.form = "text/rtf"};
    case Offer::Photo: return {.form = "image/jpeg"};
    // Its offer comes slowly: the wait's dialog stands while she types.
    case Offer::Text: return {.form = "UTF8_STRING", .firstAnswerMs = 600};
    case Offer::LongList: return {.form = "text/html"};
  }
  return {.form = ""};
}

QByteArray bytesOf(Offer o) {
  switch (o) {
    case Offer::FirstPage:
    case Offer::LaterPage: return smallPage();
    case Offer::RtfWithPicture: return test::dataFile("libreoffice-letter-with-photo.rtf");
    case Offer::Photo: return test::photoJpeg(QSize(2400, 1800), 11);
    case Offer::Text: return QStringLiteral("老师粘贴的一行字。").toUtf8();
    case Offer::LongList: return test::numberedList(5000).toUtf8();
  }
  return {};
}

// The owner as the case offers, its large offers handed over in steps as programs hand them.
[[noreturn]] void runOwner(Offer o) {
  const QByteArray bytes = bytesOf(o);
  test::X11Owner owner = ownerOf(o);
  if (bytes.size() > 200 * 1024) owner.announced = bytes.size();
  test::runX11Owner(owner, bytes);
}

// `count` letters, a to z and again.
std::vector<std::string> letters(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  return out;
}

std::vector<std::string> keysOf(const TypingCase& c) {
  if (c.keys == Keys::Letters) return letters(c.offer == Offer::LongList || c.offer == Offer::LaterPage ? 36 : 30);
  return {"a", "b", "c", "Return", "d", "e", "f", "BackSpace", "g", "ctrl+z", "h", "i", "Return", "j", "BackSpace", "k"};
}

QString joined(const std::vector<std::string>& keys) {
  QString out;
  for (const std::string& k : keys) out += QString::fromStdString(k);
  return out;
}

// When she types: right after Ctrl+V, 2 s after it, 3 s after it once she has made the window the
// active one again (through the window manager, as a click on its taskbar entry does), or once the paste
// has ended (the oracle).
enum class When { RightAfter, TwoSecondsAfter, ActivatedAgain, AfterThePaste };

// Her key presses as the display hands them to this program, and how many of them came while a
// command was underway: a measure that her keys did come during the paste, beside the verdict.
class KeysFromTheDisplay final : public QAbstractNativeEventFilter {
public:
  KeysFromTheDisplay() { qApp->installNativeEventFilter(this); }
  ~KeysFromTheDisplay() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    if ((static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    ++all;
    if (commandUnderway()) ++during;
    return false;
  }
  int all = 0, during = 0;
};

struct Typed {
  int keysDuring = 0, keys = 0;  // her key presses that came while the paste was underway, of all
  QString pasted;  // the box once the paste has ended (AfterThePaste only)
  QString text;
  int caret = -1;
  int end = -1;    // the caret's place at the end of the document
  QStringList said;
};

// Runs the window's events until `came`, the typist has ended, no command is underway, no dialog stands
// and the box has not changed for 25 looks in a row; whether that came (within 3,000 looks: a guard
// against a hang, whatever the machine's load).
bool settle(QTextEdit* box, test::Child* typist, const std::function<bool()>& came) {
  return test::settledAfterTyping(box, typist, came);
}

std::vector<std::string> withArgs(std::vector<std::string> head, const std::vector<std::string>& keys) {
  head.insert(head.end(), keys.begin(), keys.end());
  return head;
}

// A new window holding `line`, given the keyboard; Ctrl+V, and `keys` typed as `when` says, 30 ms
// apart (150 ms once the window is activated again, with `away` the window activated meanwhile).  What
// the window then holds and said; the window is let go.
Typed pasteAndType(const std::vector<std::string>& keys, When when, test::DocumentTestPorts& t, const QString& line,
                   WId away = 0) {
  t.dlg.messages.clear();
  auto* w = new test::PastingWindow;
  QPointer<DocumentView> window = w;
  w->setGeometry(test::kPastingWindow);
  test::showManaged(w);
  QTextEdit* box = w->richTextBox();
  if (!line.isEmpty()) box->insertPlainText(line);
  EXPECT_TRUE(test::takeTheKeyboard(*w)) << "the window never took the keyboard";
  const QString before = box->toPlainText();
  const auto came = [&] { return box->toPlainText() != before || !t.dlg.messages.isEmpty(); };
  const QString log = t.file(QStringLiteral("typist.log"));
  std::unique_ptr<test::Child> typist;
  Typed out;
  KeysFromTheDisplay pressed;
  switch (when) {
    case When::RightAfter: typist = test::xdotool(withArgs({"key", "--delay", "30", "ctrl+v"}, keys), log); break;
    case When::TwoSecondsAfter: {
      std::string script = "xdotool key ctrl+v && sleep 2 && xdotool key --delay 30";
      for (const std::string& k : keys) script += ' ' + k;
      typist = test::shellOnTheDisplay(script, log);
      break;
    }
    case When::ActivatedAgain: {
      // Her pointer rests over the text, as it does once she has clicked into it; she makes another
      // window the active one and hers again once the paste has settled, and types.
      const QPoint middle = box->viewport()->mapToGlobal(box->viewport()->rect().center());
      EXPECT_TRUE(test::fromTheMouse(test::kMove, 0, middle.x(), middle.y())) << "the display puts in no mouse input";
      EXPECT_NE(away, WId{0}) << "no other window to make the active one";
      std::string script = "xdotool key ctrl+v && sleep 3 && " + test::activateAwayAndBack(away, w->winId()) +
                           " && xdotool key --delay 150";
      for (const std::string& k : keys) script += ' ' + k;
      typist = test::shellOnTheDisplay(script, log);
      break;
    }
    case When::AfterThePaste:
      typist = test::xdotool({"key", "ctrl+v"}, log);
      EXPECT_TRUE(settle(box, typist.get(), came)) << "the paste never ended";
      out.pasted = box->toPlainText();
      if (!keys.empty()) typist = test::xdotool(withArgs({"key", "--delay", "30"}, keys), log);
      break;
  }
  EXPECT_TRUE(typist) << "xdotool is not installed (scripts/setup installs it)";
  EXPECT_TRUE(settle(box, typist.get(), came)) << "the paste or her typing never ended";
  EXPECT_FALSE(typist && typist->running()) << "xdotool never ended";
  out.text = box->toPlainText();
  out.caret = box->textCursor().position();
  out.end = box->document()->characterCount() - 1;
  out.said = t.dlg.messages;
  out.keysDuring = pressed.during;
  out.keys = pressed.all;
  delete window.data();
  QApplication::processEvents();
  return out;
}

// The end of `s` on one line, for the test's log.
std::string shown(const QString& s) { return s.right(80).replace(u'\n', u'|').toStdString(); }

// The window's part of a typing case: her keys right after Ctrl+V into a new window, and the same keys
// typed once the paste has ended into another (before it where the paste is a later page of the run).
void typeRightAfterCtrlV(const TypingCase& c) {
  test::DocumentTestPorts t;
  test::ViewDialogs dialogs(t.dlg);
  ASSERT_TRUE(test::clipboardTakenByTheOwner()) << "the other program never took the clipboard";
  const std::vector<std::string> keys = keysOf(c);
  Typed typed, oracle;
  if (c.offer == Offer::LaterPage) {
    oracle = pasteAndType(keys, When::AfterThePaste, t, {});
    typed = pasteAndType(keys, When::RightAfter, t, {});
  } else {
    typed = pasteAndType(keys, When::RightAfter, t, {});
    oracle = pasteAndType(keys, When::AfterThePaste, t, {});
  }
  std::printf("case %s: %d of her %d key presses came during the paste; typed during it \"%s\", after it \"%s\"\n",
              caseName(c).c_str(), typed.keysDuring, typed.keys, shown(typed.text).c_str(), shown(oracle.text).c_str());
  std::fflush(stdout);
  ASSERT_FALSE(oracle.pasted.isEmpty()) << "the paste brought nothing: " << oracle.said.join(u'\n').toStdString();
  EXPECT_EQ(typed.said, oracle.said);
  EXPECT_EQ(typed.text, oracle.text);
  EXPECT_EQ(typed.caret, oracle.caret);
  if (c.keys == Keys::Letters) {
    // Every letter, in her order, after all that was pasted, the caret after them.
    EXPECT_EQ(typed.text, oracle.pasted + joined(keys));
    EXPECT_EQ(typed.caret, typed.end);
  }
}

class TypingDuringPasteOnX11 : public test::OnX11DisplayWithAWindowManager,
                               public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingDuringPasteOnX11, HerKeysComeAfterThePasteInHerOrder) {
  const TypingCase& c = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runOwner(c.offer);
    typeRightAfterCtrlV(c);
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  runTheWindowBesideTheOwner();
}

INSTANTIATE_TEST_SUITE_P(Offers, TypingDuringPasteOnX11, ::testing::ValuesIn(typingCases()),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return caseName(info.param); });

// A page as a teacher copies it from a school's site: headings, bold and coloured runs, three pictures
// (named by a file:// address, by a plain path, and a data: address of its own), two lists, and last
// paragraphs after its third picture.  Its text is offered beside it.
QByteArray richPage(const QString& folder) {
  const QByteArray own = test::pngOf(20, 14, Qt::blue).toBase64();
  const QByteArray at = QFile::encodeName(folder);
  return "<html><body><h1>第三单元 练习</h1>"
         "<p>这是<b>加粗的字</b>、<span style=\"color:#c00000\">红色的字</span>和"
         "<span style=\"color:blue\"><b>蓝色的粗字</b></span>。</p>"
         "<p><img src=\"file://" + at + "/one.png\"></p>"
         "<h2>一、计算</h2><ol><li>3 + 4 = </li><li>5 × 6 = </li><li>8 - 2 = </li></ol>"
         "<p><img src=\"" + at + "/two.png\"></p>"
         "<h2>二、要求</h2><ul><li>认真审题</li><li>书写<span style=\"color:green\">工整</span></li></ul>"
         "<p><img src=\"data:image/png;base64," + own + "\"></p>"
         "<p>最后一段：<b>加油</b>！</p><p>第二个末段。</p></body></html>";
}

constexpr const char* kRichPageText = "第三单元 练习\n这是加粗的字、红色的字和蓝色的粗字。\n一、计算\n3 + 4 =\n5 × 6 =\n8 - 2 =\n"
                                      "二、要求\n认真审题\n书写工整\n最后一段：加油！\n第二个末段。";

// The runs: 30 where KALVIMO_TEST_SOAK asks for the soak, else few enough to keep the test within a
// minute.
int besideALineRuns() { return std::getenv("KALVIMO_TEST_SOAK") ? 30 : 6; }

const char* whenName(When w) {
  switch (w) {
    case When::RightAfter: return "right after";
    case When::TwoSecondsAfter: return "2 s after";
    case When::ActivatedAgain: return "3 s after, the window activated again";
    case When::AfterThePaste: return "after the paste";
  }
  return "";
}

// The window's part: into windows holding a line, the page pasted with Ctrl+V and her `keys` typed as
// `whenOf` says for each run, run after run (the first the page worker's first page); the page pasted
// once without her typing is the oracle.  Her keys stand at the very end, all of them, every run.  The
// program's own dialogs where `ownDialogs` (what they say answered as she answers it), else the test's.
void typeBesideALine(const char* name, const std::vector<std::string>& keys, const std::function<When(int)>& whenOf,
                     bool ownDialogs) {
  test::DocumentTestPorts t;
  std::optional<test::ViewDialogs> scripted;
  std::optional<test::AnswersAsSheDoes> answers;
  if (ownDialogs)
    answers.emplace();
  else
    scripted.emplace(t.dlg);
  ASSERT_TRUE(test::clipboardTakenByTheOwner()) << "the other program never took the clipboard";
  // Another program's window, for her to make the active one in between where she does.
  std::unique_ptr<QWidget> away;
  if (whenOf(0) == When::ActivatedAgain) {
    away = std::make_unique<QWidget>();
    away->setWindowTitle(QStringLiteral("另一个程序"));
    away->setGeometry(0, 420, 200, 40);
    test::showManaged(away.get());
  }
  const QString line = QStringLiteral("已有的文字。");
  std::vector<Typed> runs;
  std::optional<Typed> oracle;
  for (int run = 0; run < besideALineRuns(); ++run) {
    runs.push_back(pasteAndType(keys, whenOf(run), t, line, away ? away->winId() : WId{0}));
    if (!oracle) oracle = pasteAndType({}, When::AfterThePaste, t, line);
  }
  ASSERT_TRUE(oracle->pasted.startsWith(line)) << shown(oracle->pasted);
  ASSERT_TRUE(oracle->pasted.endsWith(QString::fromUtf8("第二个末段。"))) << shown(oracle->pasted);
  EXPECT_EQ(oracle->pasted.count(QChar(0xFFFC)), 3) << "the page's three pictures";
  int atTheEnd = 0;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const Typed& r = runs[run];
    const bool ok = r.text == oracle->pasted + joined(keys) && r.caret == r.end;
    atTheEnd += ok;
    std::printf("run %zu (%s, %d of %d key presses during the paste): %s \"%s\"\n", run,
                whenName(whenOf(static_cast<int>(run))), r.keysDuring, r.keys, ok ? "at the end" : "ELSEWHERE",
                shown(r.text).c_str());
    EXPECT_EQ(r.text, oracle->pasted + joined(keys)) << "run " << run;
    EXPECT_EQ(r.caret, r.end) << "run " << run;
    EXPECT_EQ(r.said, oracle->said) << "run " << run;
  }
  if (answers) {
    EXPECT_TRUE(answers->asked.isEmpty()) << answers->asked.join(u'\n').toStdString();
  }
  std::printf("case %s: her typing at the end in %d of %zu runs\n", name, atTheEnd, runs.size());
  std::fflush(stdout);
}

// The page's owner and the window, each this test program run again: the window's part is `typing`.
class TypingBesideALineOnX11 : public test::OnX11DisplayWithAWindowManager {
protected:
  void pasteBesideALine(const std::function<void()>& typing) {
    if (const char* as = role()) {
      if (std::strcmp(as, "owner") == 0)
        test::runX11Owner({.form = "text/html", .textBeside = true, .besideText = kRichPageText},
                          richPage(QString::fromLocal8Bit(std::getenv("KALVIMO_TEST_FOLDER"))));
      typing();
      return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    ASSERT_TRUE(test::writeFile(dir_.filePath(QStringLiteral("one.png")), test::pngOf(40, 30, Qt::red)));
    ASSERT_TRUE(test::writeFile(dir_.filePath(QStringLiteral("two.png")), test::pngOf(30, 40, Qt::darkYellow)));
    const auto owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}, {"KALVIMO_TEST_FOLDER", dir_.path().toStdString()}});
    ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
    const auto window = start("window");
    EXPECT_EQ(window->wait(30000), std::optional<int>(0)) << output("window").toStdString();
    for (const QByteArray& line : output("window").split('\n'))
      if (line.startsWith("case ") || line.startsWith("run ")) std::printf("%s\n", line.constData());
  }
};

TEST_F(TypingBesideALineOnX11, HerTypingFollowsThePageEveryRun) {
  pasteBesideALine([] {
    typeBesideALine("PageBesideALine", letters(30),
                    [](int run) { return run % 2 ? When::TwoSecondsAfter : When::RightAfter; }, false);
  });
}

// The paste left to settle, another window made the active one and hers again, and then two letters
// typed as she types them, with the program's own dialogs: they follow the page, and the caret after
// them, every run.
TEST_F(TypingBesideALineOnX11, HerTypingFollowsThePageAfterTheWindowIsActivatedAgain) {
  pasteBesideALine([] {
    typeBesideALine("PageBesideALineActivatedAgain", letters(2), [](int) { return When::ActivatedAgain; }, true);
  });
}

}  // namespace
}  // namespace kv
