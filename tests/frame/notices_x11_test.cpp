// What a paste says at its end, with her keys typed right after Ctrl+V, on an X11 display with a real
// window manager (openbox), the real clipboard and the program's own dialogs: every key a real X key
// pressed by xdotool while the window is busy in the paste.  Whatever the paste says (a table or list
// numbers kept as text, a picture on the web, one that cannot be read or found, a page too complex
// kept as its text, an RTF table), it stands in the window's notice bar at the end, whole, and no
// message box ever takes her keys: every letter she typed is at the end of the document, in her order,
// after all that the same paste alone brings (the oracle, pasted first into a window of its own).  The
// program holding the clipboard and the window are each this test program run again.
#include "frame/docdoubles.h"
#include "frame/x11paste.h"
#include "platform/clipboardoffer.h"
#include "support/hostilefiles.h"
#include "support/x11owner.h"

#include <QApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

// What another program offers; each paste of it ends by saying something.
enum class Offered {
  WorksheetTable,     // a worksheet page: a heading, a picture of its own, a 2×2 table, its text beside
  LongList,           // a numbered list longer than a document keeps as a list
  WebPicture,         // a picture named by an address on the web
  UnreadablePicture,  // a data: picture whose bytes are no picture
  MissingPicture,     // a picture named by a file that is not there
  TooComplex,         // a page of 200,000 bold runs, too complex to parse, its text beside
  RtfTable,           // a word processor's RTF holding a table
};
// What she types: 30 letters at 30 ms a key, or two sums on two lines at 40 ms a key.
enum class Typing { Letters, Sums };

struct NoticeCase {
  const char* name;
  Offered offered;
  Typing typing;
  const char* notice;  // the words standing in the notice bar at the end
};

std::vector<NoticeCase> noticeCases() {
  const char* table = "1 个表格只保留了文字，保存时表格格式将丢失。\n其余内容已经粘贴。";
  return {
      {"WorksheetTableLetters", Offered::WorksheetTable, Typing::Letters, table},
      {"WorksheetTableSums", Offered::WorksheetTable, Typing::Sums, table},
      {"LongListLetters", Offered::LongList, Typing::Letters, "100 段项目编号只保留了文字，保存时编号格式将丢失。\n其余内容已经粘贴。"},
      {"WebPictureLetters", Offered::WebPicture, Typing::Letters,
       "1 个图片是网上的图片，网上的图片无法粘贴：请先把图片保存到电脑上，再用插入对象插入。\n其余内容已经粘贴。"},
      {"UnreadablePictureLetters", Offered::UnreadablePicture, Typing::Letters,
       "1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。"},
      {"MissingPictureLetters", Offered::MissingPicture, Typing::Letters, "1 个图片的文件找不到或无法打开，无法粘贴。\n其余内容已经粘贴。"},
      {"TooComplexLetters", Offered::TooComplex, Typing::Letters,
       "粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，无法保留它的格式，只粘贴了其中的文字。"},
      {"RtfTableLetters", Offered::RtfTable, Typing::Letters, table},
  };
}

// A page as a browser offers it, with `body` between a heading and a last paragraph.
QByteArray pageWith(const QByteArray& body) {
  return "<html><body><h1>\xE7\xBB\x83\xE4\xB9\xA0\xE9\xA1\xB5</h1>" + body + "<p>end</p></body></html>";
}

QByteArray offeredBytes(Offered o) {
  const QByteArray png = test::pngOf(24, 16, Qt::darkGreen).toBase64();
  switch (o) {
    case Offered::WorksheetTable:
      return pageWith("<p><img src=\"data:image/png;base64," + png +
                      "\"></p><table border=1><tr><td>3 + 4</td><td>7</td></tr><tr><td>5 + 6</td><td>11</td></tr></table>");
    case Offered::LongList: return test::numberedList(2100).toUtf8();
    case Offered::WebPicture: return pageWith("<p>pic</p><p><img src=\"http://example.com/cat.png\"></p>");
    case Offered::UnreadablePicture:
      return pageWith("<p>pic</p><p><img src=\"data:image/png;base64," +
                      QByteArray("\x89PNG\r\n\x1a\nnot a picture at all, only words").toBase64() + "\"></p>");
    case Offered::MissingPicture: return pageWith("<p>pic</p><p><img src=\"file:///kalvimo-none/none.png\"></p>");
    case Offered::TooComplex: {
      const QByteArray paragraph = "<p>" + QByteArray("<b>\xE7\xB2\x97</b>\xE7\xBB\x86").repeated(100) + "</p>";
      return paragraph.repeated(2000);
    }
    case Offered::RtfTable:
      return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before\\par"
             "\\trowd\\cellx2000\\cellx4000 3 + 4\\cell 7\\cell\\row"
             "\\trowd\\cellx2000\\cellx4000 5 + 6\\cell 11\\cell\\row after\\par}";
  }
  return {};
}

// The owner: the page with a few words of its text beside it, as a browser offers a page; the RTF as a
// word processor offers it.  Large offers are handed over in steps.
[[noreturn]] void runOwner(Offered o) {
  const QByteArray bytes = offeredBytes(o);
  test::X11Owner owner{.form = "text/html", .textBeside = true, .besideText = "\xE7\xB2\x97\xE7\xBB\x86 words"};
  if (o == Offered::RtfTable) owner = {.form = "text/rtf"};
  if (o == Offered::LongList) owner.textBeside = false;
  if (bytes.size() > 200 * 1024) owner.announced = bytes.size();
  test::runX11Owner(owner, bytes);
}

struct Keys {
  std::vector<std::string> names;  // as xdotool names them
  QString text;                    // what they type
  int delayMs;
};

Keys keysOf(Typing t) {
  if (t == Typing::Letters) {
    Keys k{{}, {}, 30};
    for (int i = 0; i < 30; ++i) {
      k.names.push_back(std::string(1, static_cast<char>('a' + i % 26)));
      k.text += QChar(u'a' + i % 26);
    }
    return k;
  }
  Keys k{{}, QStringLiteral("23 + 45 = 68\n67 + 18 = 85"), 40};
  for (const QChar c : k.text) {
    switch (c.unicode()) {
      case u' ': k.names.push_back("space"); break;
      case u'+': k.names.push_back("plus"); break;
      case u'=': k.names.push_back("equal"); break;
      case u'\n': k.names.push_back("Return"); break;
      default: k.names.push_back(std::string(1, static_cast<char>(c.unicode())));
    }
  }
  return k;
}

struct Pasted {
  QString text, notice;
  int caret = -1, end = -1;
};

// A new window given the keyboard; Ctrl+V and `keys` right after it, as xdotool presses them.  What the
// window holds and says once all is over; the window is let go.
Pasted pasteAndType(const Keys& keys, const QString& log) {
  auto* w = new test::PastingWindow;
  QPointer<DocumentView> window = w;
  w->setGeometry(test::kPastingWindow);
  test::showManaged(w);
  QTextEdit* box = w->richTextBox();
  EXPECT_TRUE(test::takeTheKeyboard(*w)) << "the window never took the keyboard";
  std::vector<std::string> args{"key", "--delay", std::to_string(keys.delayMs), "ctrl+v"};
  args.insert(args.end(), keys.names.begin(), keys.names.end());
  const auto typist = test::xdotool(args, log);
  EXPECT_TRUE(typist) << "xdotool is not installed (scripts/setup installs it)";
  EXPECT_TRUE(test::settledAfterTyping(box, typist.get(), [&] { return !box->toPlainText().isEmpty(); }))
      << "the paste or her typing never ended";
  Pasted out{box->toPlainText(), w->notice(), box->textCursor().position(), box->document()->characterCount() - 1};
  delete window.data();
  QApplication::processEvents();
  return out;
}

std::string shown(const QString& s) { return s.right(60).replace(u'\n', u'|').toStdString(); }

// The window's part: the paste alone (the oracle), then twice the paste with her keys right after it.
void pasteThenType(const NoticeCase& c, const QString& folder) {
  test::AnswersAsSheDoes answers;
  test::MessageBoxWatch boxes;
  ASSERT_TRUE(test::clipboardTakenByTheOwner()) << "the other program never took the clipboard";
  const Keys keys = keysOf(c.typing);
  const QString log = folder + QStringLiteral("/typist.log");
  const Pasted oracle = pasteAndType({{}, {}, 30}, log);
  ASSERT_FALSE(oracle.text.isEmpty()) << "the paste brought nothing: " << oracle.notice.toStdString();
  EXPECT_EQ(oracle.notice, QString::fromUtf8(c.notice));
  for (int run = 0; run < 2; ++run) {
    const Pasted typed = pasteAndType(keys, log);
    std::printf("case %s run %d: \"%s\"; notice \"%s\"\n", c.name, run, shown(typed.text).c_str(),
                shown(typed.notice).c_str());
    std::fflush(stdout);
    EXPECT_EQ(typed.text, oracle.text + keys.text) << "run " << run;
    EXPECT_EQ(typed.caret, typed.end) << "run " << run;
    EXPECT_EQ(typed.notice, QString::fromUtf8(c.notice)) << "run " << run;
  }
  EXPECT_TRUE(boxes.seen.isEmpty()) << "a message box stood: " << boxes.seen.join(u'\n').toStdString();
  EXPECT_TRUE(answers.said.isEmpty()) << answers.said.join(u'\n').toStdString();
}

class NoticesOnX11 : public test::OnX11DisplayWithAWindowManager, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticesOnX11, HerKeysReachTheDocumentAndTheNoticeStands) {
  const NoticeCase& c = GetParam();
  if (const char* as = role()) {
    if (std::strcmp(as, "owner") == 0) runOwner(c.offered);
    pasteThenType(c, QString::fromLocal8Bit(std::getenv("KALVIMO_TEST_FOLDER")));
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  const auto owner = startOwner({{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(ownerReady()) << output("owner").toStdString();
  const auto window = start("window", {{"KALVIMO_TEST_FOLDER", dir_.path().toStdString()}});
  EXPECT_EQ(window->wait(9000), std::optional<int>(0)) << output("window").toStdString();
  for (const QByteArray& line : output("window").split('\n'))
    if (line.startsWith("case ")) std::printf("%s\n", line.constData());
}

INSTANTIATE_TEST_SUITE_P(Pastes, NoticesOnX11, ::testing::ValuesIn(noticeCases()),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
