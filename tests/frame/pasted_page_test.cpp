// A pasted web page is bounded before it is parsed, and its own text comes as it was written: a picture
// is what Qt's parser would make a picture of, however the tag is spelt; a page past a bound (its
// pictures, its size in UTF-16) is refused before the parse, and one past a document's characters once
// parsed is refused at a small share of the window's time; the charset a page declares is honoured,
// UTF-16 without a mark is recognised and a UTF-8 page with stray zero bytes is not taken for it, the
// page's own private-use characters and the text of a text area stay as they were; a data: address
// whose end is not found is said damaged without being decoded.
#include "frame/clipboardpaste.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "support/utf16bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace kv {
namespace {

using namespace Qt::StringLiterals;
using test::FakeBox;

using test::utf16;

QByteArray dataPng() { return "data:image/png;base64," + test::pngOf(3, 2, Qt::red).toBase64(); }

const QString kDamaged = QStringLiteral("1 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。");

struct PageCase {
  const char* what;
  QByteArray page;
  bool pictureBeside;
  QString text;  // the box's text afterwards (empty: the paste changed nothing)
  QStringList said;
  long long mostMs;  // the paste's processor time at most (0: not bounded here)
};

std::vector<PageCase> pageCases() {
  std::vector<PageCase> cases;
  const QString refusedPictures =
      QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个，文档没有改动。").arg(kMaxPictures + 1).arg(kMaxPictures);
  {
    // Each spelling the parser takes for a picture, past the bound together.
    const QStringList forms{QStringLiteral("<img\u00A0src=a.png>"), QStringLiteral("<img\u3000src='a.png'>"),
                            QStringLiteral("<img\tsrc=\"a.png\">"), QStringLiteral("<IMG SRC=a.png>"),
                            QStringLiteral("< iMg\nalt=x src=a.png/>")};
    QString page = QStringLiteral("<p>");
    for (int i = 0; i <= kMaxPictures; ++i) page += forms[i % forms.size()];
    cases.push_back({"pictures spelt every way, one past the bound", page.toUtf8(), false, {}, {refusedPictures}, 500});
    cases.push_back({"the same beside a picture", page.toUtf8(), true, {}, {refusedPictures}, 500});
  }
  {
    QString text = QStringLiteral("<p>");
    const QString sentence = QStringLiteral("小明有 3 本书，小红比他多 5 本。");
    while (text.size() < 40 * 1024 * 1024) text += sentence;
    cases.push_back({"UTF-16 past a document's size", utf16(text, false, true), false, {},
                     {QStringLiteral("无法粘贴：粘贴的网页太大（图片以外的内容超过 32 MB），文档没有改动。")}, 500});
  }
  {
    QByteArray page;
    for (int i = 0; i < 100000; ++i) page += QStringLiteral("<p>第%1段：小明有三本书。</p>").arg(i).toUtf8();
    // Past a document's characters once parsed: said as pasted RTF past them is said.
    const QStringList tooMuch{QStringLiteral("无法粘贴：") + rtfPasteFaultText(RtfFault::TooMuchText)};
    cases.push_back({"100,000 short paragraphs, past the characters", page, false, {}, tooMuch, 500});
    cases.push_back({"the same beside a picture", page, true, {}, tooMuch, 500});
  }
  // Parsed apart, in moments there: the window only waits.
  cases.push_back({"20,000 elements one inside another", "<p>" + QByteArray("<span>").repeated(20000) + "x", false,
                   QStringLiteral("x"), {}, 500});
  cases.push_back({"GBK declared by <meta charset>",
                   "<html><head><meta charset=\"gbk\"></head><body><p>\xD6\xD0\xCE\xC4</p><p>\xCA\xFD\xD1\xA7</p>", false,
                   QStringLiteral("中文\n数学"), {}, 0});
  cases.push_back({"Big5 declared by its Content-Type",
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"><p>\xA4\xA4\xA4\xE5\xBC\xC6\xBE\xC7</p>",
                   false, QStringLiteral("中文數學"), {}, 0});
  cases.push_back({"UTF-16 without a mark, starting with Chinese",
                   utf16(QStringLiteral("小明有<b>3</b>本书"), false, false), false, QStringLiteral("小明有3本书"), {}, 0});
  cases.push_back({"UTF-8 with two stray zero bytes on one side",
                   QByteArray("<p>\xE5\xB0\x8F\0\xE6\x98\x8E</p><p>\xE6\x9C\x89\0\xE4\xB9\x9F</p>", 28), false,
                   QStringLiteral("小\uFFFD明\n有\uFFFD也"),
                   {QStringLiteral("2 个字符无法按网页的字符编码（UTF-8）读取，无法显示。\n其余内容已经粘贴。")}, 0});
  cases.push_back({"UTF-16 big-endian without a mark, starting with Chinese",
                   utf16(QStringLiteral("小红<i>有</i>书"), true, false), false, QStringLiteral("小红有书"), {}, 0});
  cases.push_back({"the page's own characters of the marks' kind",
                   "<p>\xEF\xA3\xA0\xEF\xA3\xB0" "a\xEF\xA3\xB1&#xF8F2;<img src=\"" + dataPng() + "\">&#63727;\xEF\xA3\xB2</p>",
                   false, QStringLiteral("\uF8E0\uF8F0a\uF8F1\uF8F2\uFFFC\uF8EF\uF8F2"), {}, 0});
  cases.push_back({"a picture's tag in a text area is its text",
                   "<p>\xE7\x9C\x8B<textarea><img src=\"a.png\">&amp;</textarea></p>", false,
                   QStringLiteral("看<img src=\"a.png\">&"), {}, 0});
  cases.push_back({"a picture's tag in a title, a style sheet, a script, a comment, a CDATA section",
                   "<title><img src=a.png></title><style>p{}<img src=a.png></style><script>if(a<b)<img src=a.png>"
                   "</script><!-- <img src=a.png> --><p>\xE6\x96\x87<![CDATA[<img src=a.png>]]></p>",
                   false, QStringLiteral("文<img src=a.png>"), {}, 0});
  {
    QByteArray bare = "<p>\xE4\xB8\x81<img src=data:image/png;base64,iVBORw0KGgo";
    bare.append(300 * 1024 * 1024, 'A');
    cases.push_back({"a data: address without quotes that never ends", bare, false, QStringLiteral("丁"), {kDamaged}, 600});
    QByteArray quoted = "<p>\xE4\xB8\x81<img alt='>' src='data:image/png;base64,iVBORw0KGgo";
    quoted.append(100 * 1024 * 1024, 'A');
    cases.push_back({"a quoted one that never ends", quoted, false, QStringLiteral("丁"), {kDamaged}, 600});
  }
  cases.push_back({"bytes that are no UTF-8 in a page that declares nothing", "<p>\xE4\xB8\xAD\xFF\xFE\xE6\x96\x87</p>", false,
                   QStringLiteral("中\uFFFD\uFFFD文"),
                   {QStringLiteral("2 个字符无法按网页的字符编码（UTF-8）读取，无法显示。\n其余内容已经粘贴。")}, 0});
  cases.push_back({"a charset nothing reads", "<meta charset=\"x-klingon\"><p>\xE4\xB8\xAD\xFF</p>", false,
                   QStringLiteral("中\uFFFD"),
                   {QStringLiteral("网页声明的字符编码（x-klingon）无法识别，1 个字符无法显示。\n其余内容已经粘贴。")}, 0});
  cases.push_back({"pictures spelt with other spaces, within the bounds",
                   "<p>\xE7\x94\xB2<img\xC2\xA0src=\"" + dataPng() + "\"><img\xE3\x80\x80src='" + dataPng() + "'/>\xE4\xB9\x99</p>",
                   false, QStringLiteral("甲\uFFFC\uFFFC乙"), {}, 0});
  cases.push_back({"a browser's fragment on Windows",
                   "<html><body><p>\xE5\xA4\x96</p><!--StartFragment--><p>\xE5\x86\x85<img src=\"" + dataPng() +
                       "\"></p><!--EndFragment--><p>\xE5\xA4\x96</p></body></html>",
                   false, QStringLiteral("内\uFFFC"), {}, 0});
  return cases;
}

class PastedPages : public test::DocumentFileTest {};

TEST_F(PastedPages, EachPageIsBoundedAsItWillBeParsedAndKeepsItsOwnText) {
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(c.what);
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), c.page);
    if (c.pictureBeside) mime.setData(QStringLiteral("image/png"), test::pngOf(20, 10, Qt::blue));
    dlg.messages.clear();
    // The window's own thread: the page's reading before the parse runs on a thread of its own.
    kv::testing::CpuClock clock(CLOCK_THREAD_CPUTIME_ID);
    const bool pasted = DocumentCommands(box).insertMimeData(mime, true, ports);
    const long long ms = clock.elapsed();
    EXPECT_EQ(pasted, !c.text.isEmpty());
    EXPECT_EQ(box.text(), c.text);
    EXPECT_EQ(dlg.messages, c.said);
    if (c.mostMs > 0) {
      EXPECT_LT(ms, c.mostMs);
    }
  }
}


}  // namespace
}  // namespace kv
