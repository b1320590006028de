// A pasted page is parsed apart from the window and read as 打开文件 reads a file: the pages whose parse
// or whose answer held the window for seconds (tables nested deep, long numbered lists, tables of tens
// of thousands of cells, a table of cells spanning the rows below, lists of tables, many paragraphs,
// runs and links, a <pre> of long runs of spaces) are each decided within two seconds of the window
// thread's processor time and under a gigabyte, the wait told to the window from its first look (so
// that its dialog with 取消 shows within half a second), the same verdict idle and beside busy
// processes; a list past what 打开文件 keeps as a list comes as its text, and tables as their cells'
// text, said as 打开文件 says it; a large page's own reading holds the window no longer than a look;
// 取消 ends the worker's work, or the page's reading, and leaves the document unchanged; the copy's
// own page, pasted back, gives the document that was copied.
#include "platform/heldinput.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "page/pageworker.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "core/processortime.h"
#include "support/busymachine.h"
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

#include <fstream>
#include <string>
#include <tuple>

namespace kv {
namespace {

using test::FakeBox;

// The processor time of the window's thread, in milliseconds (at the normal build's pace).
long long windowMilliseconds() { return processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) / 1000000; }

// Counts the looks a paste gives the wait on another program or on its page's parse, with the window
// thread's time at the first; `endAt` ends the wait at that look (0: never).
class CountedWaits final : public ProgressPort {
public:
  int waits = 0;
  int endAt = 0;
  long long firstAt = -1;
  QString lastText;
  void progress(const QString&, const QString&, int, int) override {}
  bool waiting(const QString&, const QString& text, int, int) override {
    if (waits++ == 0) firstAt = windowMilliseconds();
    lastText = text;
    return waits != endAt;
  }
  void finished() override {}
};

// The process's memory at its peak since the last restartPeak, beyond what it held then, in MB.
double statusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}
double restartPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusMegabytes("VmRSS:");
}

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

// A table of `rows`, each a cell spanning the rows below it: 16 KB whose parse fills every place no
// cell covers with an empty cell, 124,750 of them for 500 rows.
QString spanTable(int rows) {
  QString page = QStringLiteral("<table>");
  for (int r = 0; r < rows; ++r) page += QStringLiteral("<tr><td rowspan=%1>x</td></tr>").arg(rows - r);
  return page + QStringLiteral("</table>");
}

// A numbered list of `items`, each a question and a table of three rows of three cells.
QString listOfTables(int items) {
  QString page = QStringLiteral("<ol>");
  for (int i = 0; i < items; ++i) {
    page += QStringLiteral("<li><table>");
    for (int r = 0; r < 3; ++r) page += QStringLiteral("<tr><td>%1</td><td>3 + 4 =</td><td>7</td></tr>").arg(i);
    page += QStringLiteral("</table></li>");
  }
  return page + QStringLiteral("</ol>");
}

// A numbered list of `items`, each holding a table of one row of ten cells, each cell a numbered list of
// one item: 20,001 lists.
QString listOfListTables(int items) {
  QString page = QStringLiteral("<ol>");
  for (int i = 0; i < items; ++i) {
    page += QStringLiteral("<li><table><tr>");
    for (int k = 0; k < 10; ++k) page += QStringLiteral("<td><ol><li>%1</li></ol></td>").arg(k);
    page += QStringLiteral("</tr></table></li>");
  }
  return page + QStringLiteral("</ol>");
}

QString paragraphs(int n) {
  QString page;
  for (int i = 0; i < n; ++i) page += QStringLiteral("<p>第%1段</p>").arg(i);
  return page;
}

// 200,000 runs of text in bold and not, 200 to a paragraph.
QString formattedRuns() {
  const QString paragraph = QStringLiteral("<p>") + QStringLiteral("<b>粗</b>细").repeated(100) + QStringLiteral("</p>");
  return paragraph.repeated(1000);
}

// 200,000 links, each to a place of its own, 100 to a paragraph.
QString links() {
  QString page;
  for (int i = 0; i < 2000; ++i) {
    page += QStringLiteral("<p>");
    for (int j = 0; j < 100; ++j) page += QStringLiteral("<a href=#%1>链</a>").arg(i * 100 + j);
    page += QStringLiteral("</p>");
  }
  return page;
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
  const QStringList tooComplex{
      QStringLiteral("无法粘贴：粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，文档没有改动。")};
  const auto tablesKept = [](int tables) {
    return QStringLiteral("%1 个表格只保留了文字，保存时表格格式将丢失。\n其余内容已经粘贴。").arg(tables);
  };
  // Refused by its paragraphs, as 打开文件 says it, and the tables that made them.
  const auto tooManyCells = [](int tables) {
    return QStringList{QStringLiteral("无法粘贴：粘贴的内容中的段落或格式变化太多，无法粘贴。文档没有改动。\n"
                                      "粘贴的网页中有 %1 个表格，表格只能保留文字，每个单元格都成为单独的一段。")
                           .arg(tables)};
  };
  QString listOfTablesText;
  for (int i = 0; i < 2000; ++i)
    for (int r = 0; r < 3; ++r) listOfTablesText += QStringLiteral("%1 3+4=7").arg(i).remove(u' ');
  QString cellsText;
  for (int r = 0; r < 400; ++r)
    for (int c = 0; c < 100; ++c) cellsText += QString::number(c);
  // As 打开文件 reads more lists than a document holds: the lists past it as their items' text, each
  // number written before it.
  QString listTablesText;
  for (int i = 0; i < 2000 * 10; ++i)
    listTablesText += (i + 1 >= kMaxDocumentLists ? QStringLiteral("1.") : QString()) + QString::number(i % 10);
  QString paragraphsText;
  for (int i = 0; i < 20000; ++i) paragraphsText += QStringLiteral("第%1段").arg(i);
  // 40,000 letters each under six combining marks, a hundred to a paragraph.
  const QString marked = QStringLiteral("a\u0301\u0302\u0303\u0304\u0306\u0308");
  QString marksPage, marksText;
  for (int p = 0; p < 400; ++p) {
    marksPage += QStringLiteral("<p>") + marked.repeated(100) + QStringLiteral("</p>");
    marksText += marked.repeated(100);
  }
  return {
      {"tables nested 18 deep", nested(18), QStringLiteral("x"), {tablesKept(18)}},
      {"tables nested 22 deep", nested(22), QStringLiteral("x"), {tablesKept(22)}},
      {"a numbered list of 8,000 items", numberedList(8000), listText(8000),
       {QStringLiteral("%1 段项目编号只保留了文字，保存时编号格式将丢失。\n其余内容已经粘贴。").arg(8000 - kMaxListItems)}},
      // Qt builds a list in time that grows with the square of its items: past the worker's bound.
      {"a numbered list of 30,000 items", numberedList(30000), {}, tooComplex},
      // Within what the window's reading of it may cost: its cells' text comes.
      {"a table of 400 rows of 100 cells", cells(400, 100), cellsText, {tablesKept(1)}},
      // Past it: refused before the window reads a byte of it.
      {"a table of 800 rows of 100 cells", cells(800, 100), {}, tooManyCells(1)},
      {"a table of one row of 80,000 cells", cells(1, 80000), {}, tooManyCells(1)},
      // 1,000 elements whose parse fills 250,000 places of a table: more than the worker parses within
      // its bound whatever the machine, said before the parse.
      {"a table of 500 rows, each a cell spanning the rows below", spanTable(500), {}, tooComplex},
      {"a numbered list of 2,000 items, each a table", listOfTables(2000), listOfTablesText, {tablesKept(2000)}},
      {"a numbered list of 2,000 items, each a table of ten lists", listOfListTables(2000), listTablesText,
       {QStringLiteral("2000 个表格只保留了文字，保存时表格格式将丢失。\n%1 段项目编号只保留了文字，保存时编号格式将丢失。\n"
                       "其余内容已经粘贴。").arg(2000 * 10 + 1 - kMaxDocumentLists)}},
      {"20,000 short paragraphs", paragraphs(20000), paragraphsText, {}},
      {"40,000 letters under six combining marks", marksPage, marksText, {}},
      // More elements than the worker parses within its bound on any machine: said before the parse.
      {"200,000 runs in bold and not", formattedRuns(), {}, tooComplex},
      {"200,000 links", links(), {}, tooComplex},
      {"a <pre> of long runs of spaces", spacesInPre(), QStringLiteral("x").repeated(40), {}},
  };
}

class PagesApart : public test::DocumentFileTest {};

// Each heavy page, idle and beside sixteen busy processes: a case of its own, so that the cases run
// side by side.
class HeavyPagesApart : public PagesApart, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Each page decided within two seconds of the window thread's processor time and under a gigabyte,
// the wait told, the same verdict beside sixteen busy processes as idle.
TEST_P(HeavyPagesApart, EachHeavyPageIsDecidedWithinTheWindowsBound) {
  const auto [index, busy] = GetParam();
  const HeavyPage c = heavyPages().at(static_cast<std::size_t>(index));
  const test::BusyMachine others(busy);
  SCOPED_TRACE(std::string(c.what) + (busy ? ", beside busy processes" : ", idle"));
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData mime;
  mime.setHtml(c.page);
  CountedWaits waits;
  ports.progress = &waits;
  dlg.messages.clear();
  const double before = restartPeak();
  const int asked = page::pageWorker().pagesAsked();
  const long long start = windowMilliseconds();
  const bool pasted = DocumentCommands(box).insertMimeData(mime, true, ports);
  const long long ms = windowMilliseconds() - start;
  const double peak = statusMegabytes("VmHWM:") - before;
  ports.progress = nullptr;
  // The worker's time is this page's only where the worker was asked for it: a page decided before
  // the parse leaves the time of the page an earlier test pasted.
  const long long workerMicros = page::pageWorker().pagesAsked() > asked ? page::pageWorker().lastParseMicros() : 0;
  std::printf("%s%s: %lld ms of the window's processor time, %lld ms of the worker's, %.0f MB, %d looks\n", c.what,
              busy ? " (16 busy)" : "", ms, workerMicros / 1000, peak, waits.waits);
  EXPECT_LE(ms, 2000);
  EXPECT_LT(peak, 1000);
  EXPECT_EQ(pasted, !c.text.isEmpty());
  EXPECT_EQ(withoutBlanks(box.text()), c.text);
  EXPECT_EQ(dlg.messages, c.said);
  // The wait is told from its first look whenever the worker took a moment.
  if (workerMicros > 100000) {
    EXPECT_GT(waits.waits, 0);
  }
}
INSTANTIATE_TEST_SUITE_P(EachPage, HeavyPagesApart,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(heavyPages().size())), ::testing::Values(0, 16)));

// A table of exercises comes as its cells' text, one paragraph a cell, and she is told that the table
// kept only its text, in 打开文件's words.
TEST_F(PagesApart, ATableOfExercisesComesAsItsCellsTextAndIsSaid) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QMimeData mime;
  mime.setHtml(QStringLiteral("<p>口算：</p><table border=1><tr><td>3 + 4 =</td><td>5 + 2 =</td><td>9 - 6 =</td></tr>"
                              "<tr><td>8 - 1 =</td><td>2 + 7 =</td><td>6 + 3 =</td></tr></table><p>做完请检查。</p>"));
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  QStringList lines = box.text().split(u'\n');
  lines.removeAll(QString());
  EXPECT_EQ(lines, (QStringList{QStringLiteral("口算："), QStringLiteral("3 + 4 ="), QStringLiteral("5 + 2 ="),
                                QStringLiteral("9 - 6 ="), QStringLiteral("8 - 1 ="), QStringLiteral("2 + 7 ="),
                                QStringLiteral("6 + 3 ="), QStringLiteral("做完请检查。")}));
  EXPECT_EQ(dlg.messages,
            QStringList{QStringLiteral("1 个表格只保留了文字，保存时表格格式将丢失。\n其余内容已经粘贴。")});
}

// A page of ten megabytes (in GBK, its paragraphs in spans) is read apart: the wait is told before the
// window's thread has spent half a second on it, and her 取消 at that look ends the paste at once,
// the document unchanged and no worker left started for it.
TEST_F(PagesApart, ALargePagesReadingIsUnderTheWait) {
  QByteArray page = "<meta charset=\"gbk\">";
  const QByteArray paragraph = "<p><span class=\"q\">\xD0\xA1\xC3\xF7\xD3\xD0\xC8\xFD\xB1\xBE\xCA\xE9\xA1\xA3</span>&nbsp;</p>";
  page.reserve(10 * 1024 * 1024 + paragraph.size());
  while (page.size() < 10 * 1024 * 1024) page += paragraph;
  for (const int endAt : {0, 1}) {
    SCOPED_TRACE(endAt ? "ended at the first look" : "waited for");
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("甲"));
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), page);
    CountedWaits waits;
    waits.endAt = endAt;
    ports.progress = &waits;
    dlg.messages.clear();
    const long long start = windowMilliseconds();
    const bool pasted = DocumentCommands(box).insertMimeData(mime, true, ports);
    const long long ms = windowMilliseconds() - start;
    ports.progress = nullptr;
    ASSERT_GT(waits.waits, 0);
    EXPECT_LT(waits.firstAt - start, 500);
    EXPECT_EQ(waits.lastText, QStringLiteral("正在读取粘贴的网页……"));
    ASSERT_EQ(dlg.messages.size(), 1);
    if (endAt) {
      EXPECT_FALSE(pasted);
      EXPECT_EQ(dlg.messages.front(), QStringLiteral("粘贴已停止，文档没有改动。"));
      EXPECT_EQ(box.text(), QStringLiteral("甲"));
      EXPECT_LT(ms, 500);
      // The worker started for the paste while the page was read is gone with it.
      EXPECT_EQ(page::pageWorker().runningWorker(), -1);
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
    auto* dialog = standingWaitDialog();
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
