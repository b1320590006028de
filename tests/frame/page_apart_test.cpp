// A pasted page is parsed apart from the window and read as 打开文件 reads a file: the pages whose parse
// held the window for seconds (tables nested deep, long numbered lists, a table of 40,000 cells, a
// <pre> of long runs of spaces) are each decided within two seconds of the window's own processor
// time, the wait told to the window from its first look (so that its dialog with 取消 shows within
// half a second), the same verdict idle and beside busy processes; a list past what 打开文件 keeps as
// a list comes as its text, said as 打开文件 says it; 取消 ends the worker's work and leaves the
// document unchanged; the copy's own page, pasted back, gives the document that was copied.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "page/pageworker.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "support/busymachine.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/scripted.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FakeBox;

// Counts the looks a paste gives the wait on another program or on its page's parse.
class CountedWaits final : public ProgressPort {
public:
  int waits = 0;
  QString lastText;
  void progress(const QString&, const QString&, int, int) override {}
  bool waiting(const QString&, const QString& text, int, int) override {
    ++waits;
    lastText = text;
    return true;
  }
  void finished() override {}
};

QString nested(int depth) {
  return QStringLiteral("<table><tr><td>").repeated(depth) + u'x' + QStringLiteral("</td></tr></table>").repeated(depth);
}

QString numberedList(int items) {
  QString page = QStringLiteral("<ol>");
  for (int i = 1; i <= items; ++i) page += QStringLiteral("<li>第%1题：3 + 4 = 7</li>").arg(i);
  return page + QStringLiteral("</ol>");
}

QString cells(int rows, int columns) {
  QString table = QStringLiteral("<table>");
  for (int r = 0; r < rows; ++r) {
    table += QStringLiteral("<tr>");
    for (int c = 0; c < columns; ++c) table += QStringLiteral("<td>%1</td>").arg(c);
    table += QStringLiteral("</tr>");
  }
  return table + QStringLiteral("</table>");
}

QString spacesInPre() {
  QString pre = QStringLiteral("<pre>");
  for (int i = 0; i < 40; ++i) pre += QString(20000, u' ') + QStringLiteral("x\n");
  return pre + QStringLiteral("</pre>");
}

struct HeavyPage {
  const char* what;
  QString page;
  QString text;  // the box's text afterwards, blanks and line breaks left out (empty: not pasted)
  QStringList said;
};

QString withoutBlanks(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (!c.isSpace()) out += c;
  return out;
}

std::vector<HeavyPage> heavyPages() {
  // As 打开文件 reads a list past what it keeps as a list: the items beyond it as text, each number
  // written before it.
  const auto listText = [](int items) {
    QString text;
    for (int i = 1; i <= items; ++i)
      text += (i > kMaxListItems ? QStringLiteral("%1.").arg(i) : QString()) + QStringLiteral("第%1题：3+4=7").arg(i);
    return text;
  };
  QString cellsText;
  for (int r = 0; r < 400; ++r)
    for (int c = 0; c < 100; ++c) cellsText += QString::number(c);
  const QStringList tooComplex{
      QStringLiteral("无法粘贴：粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，文档没有改动。")};
  return {
      {"tables nested 18 deep", nested(18), QStringLiteral("x"), {}},
      {"tables nested 22 deep", nested(22), QStringLiteral("x"), {}},
      {"a numbered list of 8,000 items", numberedList(8000), listText(8000),
       {QStringLiteral("%1 段项目编号只保留了文字，保存时编号格式将丢失。\n其余内容已经粘贴。").arg(8000 - kMaxListItems)}},
      // Qt builds a list in time that grows with the square of its items: past the worker's bound.
      {"a numbered list of 30,000 items", numberedList(30000), {}, tooComplex},
      {"a table of 400 rows of 100 cells", cells(400, 100), cellsText, {}},
      {"a <pre> of long runs of spaces", spacesInPre(), QStringLiteral("x").repeated(40), {}},
  };
}

class PagesApart : public test::DocumentFileTest {};

// Each page decided within two seconds of the window's processor time, the wait told, the same verdict
// beside sixteen busy processes as idle.
TEST_F(PagesApart, EachHeavyPageIsDecidedWithinTheWindowsBound) {
  const std::vector<HeavyPage> pages = heavyPages();
  for (const int busy : {0, 16}) {
    const test::BusyMachine others(busy);
    for (const HeavyPage& c : pages) {
      SCOPED_TRACE(std::string(c.what) + (busy ? ", beside busy processes" : ", idle"));
      FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
      QMimeData mime;
      mime.setHtml(c.page);
      CountedWaits waits;
      ports.progress = &waits;
      dlg.messages.clear();
      kv::testing::CpuClock clock;
      const bool pasted = DocumentCommands(box).insertMimeData(mime, true, ports);
      const long long ms = clock.elapsed();
      ports.progress = nullptr;
      std::printf("%s%s: %lld ms of the window's processor time, %lld ms of the worker's, %d looks\n", c.what,
                  busy ? " (16 busy)" : "", ms, page::pageWorker().lastParseMicros() / 1000, waits.waits);
      EXPECT_LE(ms, 2000);
      EXPECT_EQ(pasted, !c.text.isEmpty());
      EXPECT_EQ(withoutBlanks(box.text()), c.text);
      EXPECT_EQ(dlg.messages, c.said);
      // The wait is told from its first look whenever the worker took a moment.
      if (page::pageWorker().lastParseMicros() > 100000) {
        EXPECT_GT(waits.waits, 0);
      }
    }
  }
}

// The page's own private-use characters of the marks' kind, and its pictures, come through the
// worker's RTF where they stood.
TEST_F(PagesApart, MarksAndThePagesOwnCharactersComeThroughTheWorker) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData mime;
  const QByteArray png = "data:image/png;base64," + test::pngOf(3, 2, Qt::red).toBase64();
  mime.setData(QStringLiteral("text/html"),
               "<p>\xEF\xA3\xB0\xE7\x94\xB2<img src=\"" + png + "\">&#xF8F2;<b>\xE4\xB9\x99</b><img src='" + png + "'></p>");
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(box.text(), QStringLiteral("\uF8F0甲\uFFFC\uF8F2乙\uFFFC"));
  EXPECT_EQ(test::picturesIn(box.document()).size(), 2u);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// What a document holds of each character, as a reader would see it on the page.
QStringList fingerprint(QTextDocument& doc) {
  QStringList out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QString line = QStringLiteral("[%1]").arg(static_cast<int>(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat c = f.charFormat();
      if (c.isImageFormat()) {
        const QTextImageFormat image = c.toImageFormat();
        line += QStringLiteral("<picture %1x%2>").arg(image.width()).arg(image.height());
        continue;
      }
      line += QStringLiteral("{%1%2%3 %4}%5")
                  .arg(c.fontWeight() >= QFont::Bold ? u'b' : u'-')
                  .arg(c.fontItalic() ? u'i' : u'-')
                  .arg(c.fontUnderline() ? u'u' : u'-')
                  .arg(c.fontPointSize())
                  .arg(f.text());
    }
    out << line;
  }
  return out;
}

// The copy's own page (what other programs read of it), pasted back into an empty window, gives the
// document that was copied: its text, its formats, its paragraphs' alignment and its pictures.
TEST_F(PagesApart, TheCopysOwnPagePastedBackGivesTheDocumentCopied) {
  FakeBox from(cls::Exercise, QStringLiteral("整数出题自动化"));
  {
    QTextCursor c(&from.document());
    QTextCharFormat plain;
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    c.insertText(QStringLiteral("一、计算题"), bold);
    c.insertBlock();
    c.insertText(QStringLiteral("3 + 4 = "), plain);
    c.insertText(QStringLiteral("7"), italic);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("图："), plain);
    from.setTextCursor(c);
    const QString path = file(QStringLiteral("p.png"));
    ASSERT_TRUE(test::writeFile(path, test::pngOf(40, 30, Qt::red)));
    common.openAnswers.push_back(path);
    DocumentCommands(from).rtcq_Click(ports);
  }
  from.select(0, from.document().characterCount() - 1);
  const auto copied = DocumentCommands(from).selectionMimeData();
  QMimeData page;
  page.setHtml(copied->html());
  FakeBox into(cls::Exercise, QStringLiteral("整数出题自动化"));
  ASSERT_TRUE(DocumentCommands(into).insertMimeData(page, true, ports));
  EXPECT_EQ(into.text(), from.text());
  EXPECT_EQ(fingerprint(into.document()), fingerprint(from.document()));
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

// Through the real window: Ctrl+V of a page whose parse takes its worker seconds shows the wait's
// dialog with 取消 within half a second; 取消 ends the worker and the document stays as it was.
TEST_F(PagesApart, HerCancelEndsTheParseAndLeavesTheDocumentUnchanged) {
  test::ViewDialogs viewDialogs(dlg);
  DocumentView into(cls::Paper, QStringLiteral("试卷出题自动化"));
  into.show();
  QApplication::processEvents();
  into.richTextBox()->insertPlainText(QStringLiteral("甲"));
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<p>") + QStringLiteral("<span>").repeated(60000) + QStringLiteral("x"));
  QApplication::clipboard()->setMimeData(mime);
  int looks = 0, shownAt = -1;
  QString words;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    ++looks;
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const QLabel* label = dialog ? dialog->findChild<QLabel*>() : nullptr;
    if (!label || shownAt >= 0) return;
    shownAt = looks;
    words = label->text();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("取消")) b->click();
  });
  look.start(20);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(into.richTextBox(), &press);
  look.stop();
  QApplication::clipboard()->clear();
  EXPECT_EQ(words, QStringLiteral("正在读取粘贴的网页……"));
  // Shown within a second's worth of looks (it shows at half a second).
  EXPECT_GE(shownAt, 0);
  EXPECT_LE(shownAt, 50);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("粘贴已停止，文档没有改动。")});
  EXPECT_EQ(into.richTextBox()->toPlainText(), QStringLiteral("甲"));
  EXPECT_EQ(page::pageWorker().runningWorker(), -1);
}

}  // namespace
}  // namespace kv
