// What a pasted web page holds the window for, in the real document windows, after the page
// benchmarks of bench_pictures.cpp (linked into the same program): a page's own data: picture of
// 100 MB, a data: address that never closes, a page in UTF-16 of hundreds of megabytes, a page past
// the document's characters (in short paragraphs, and in GBK), and one naming more pictures than a
// document holds, some alone and beside a picture offered as a picture (a browser's copy).  Each line
// gives the window thread's processor time and the memory the paste took at its peak beyond what the
// offer itself holds; and the pages whose parse or whose answer once held the window, parsed and judged
// in the page worker.
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "page/pageanswer.h"
#include "page/pagedocument.h"
#include "page/pageworker.h"
#include "support/hostilefiles.h"
#include "support/scripted.h"

#include "core/processortime.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

#include <fstream>
#include <string>
#include <unordered_set>

namespace {

long long threadNanoseconds() { return kv::processorNanoseconds(CLOCK_THREAD_CPUTIME_ID); }

// The worker's processor time for the page just pasted, in milliseconds: none where the page was
// decided before the worker was asked for it (`asked`: its count of pages before the paste), rather
// than the time of the page before.
double thisPagesWorkerMs(int asked) {
  const kv::page::PageWorker& worker = kv::page::pageWorker();
  return worker.pagesAsked() > asked ? static_cast<double>(worker.lastParseMicros()) / 1e3 : 0;
}

// The process's resident memory now and at its peak, in megabytes; the peak starts again from now.
double statusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}
void restartPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A PNG of noise, `side` pixels square in RGB: its bytes are as many as its pixels' (a photo's
// picture data the compressor cannot shrink).
QByteArray noisePng(int side) {
  QImage img(side, side, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
  }
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  img.save(&out, "PNG", 100);
  return png;
}

QByteArray utf16le(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes;
}

enum PageKind {
  kDataPicture100MB, kUnclosedBare300MB, kUnclosedQuoted300MB, kUtf16Page300MB, kUtf16Page700MB,
  kLongPage, kNbspImages, kGbkText30MB
};

// The page of each kind, as the program offering it hands it over.
QByteArray pageOf(PageKind kind) {
  switch (kind) {
    case kDataPicture100MB: {
      const QByteArray png = noisePng(5000);
      return "<p>\xE7\x94\xB2<img src=\"data:image/png;base64," + png.toBase64() + "\">\xE4\xB9\x99</p>";
    }
    case kUnclosedBare300MB:
    case kUnclosedQuoted300MB: {
      QByteArray page = kind == kUnclosedBare300MB ? "<p>\xE4\xB8\x81<img src=data:image/png;base64,iVBORw0KGgo"
                                                   : "<p>\xE4\xB8\x81<img src=\"data:image/png;base64,iVBORw0KGgo";
      page.append(300 * 1024 * 1024, 'A');
      return page;
    }
    case kUtf16Page300MB:
    case kUtf16Page700MB: {
      const QString sentence = QStringLiteral("小明有 3 本书，小红比他多 5 本。");
      const qsizetype units = (kind == kUtf16Page300MB ? 300LL : 700LL) * 1024 * 1024 / 2;
      QString text = QStringLiteral("<p>");
      text.reserve(units + 8);
      while (text.size() + sentence.size() < units) text += sentence;
      return utf16le(text);
    }
    case kLongPage: {
      QByteArray page;
      for (int i = 0; i < 100000; ++i)
        page += QStringLiteral("<p>第%1段：小明有三本书。</p>").arg(i).toUtf8();
      return page;
    }
    case kNbspImages: {
      const QByteArray png = kv::test::pngOf(4, 4, Qt::red).toBase64();
      QByteArray page = "<p>";
      for (int i = 0; i < 20000; ++i) page += "<img\xC2\xA0src=\"data:image/png;base64," + png + "\">";
      return page + "</p>";
    }
    case kGbkText30MB: {
      // A page in GBK that says so, its text past a document's characters many times over.
      QByteArray page = "<meta charset=\"gbk\"><p>";
      const QByteArray sentence = "\xD0\xA1\xC3\xF7\xD3\xD0\xC8\xFD\xB1\xBE\xCA\xE9\xA1\xA3";  // 小明有三本书。
      page.reserve(30 * 1024 * 1024 + 64);
      while (page.size() < 30 * 1024 * 1024) page += sentence;
      return page;
    }
  }
  return {};
}

// The page pasted into a paper window (beside a picture offered as a picture with `picture`): the
// window thread's time, the box's own layout of the result included, and the memory beyond the offer.
void BM_PastePageCost(benchmark::State& state) {
  const auto kind = static_cast<PageKind>(state.range(0));
  const bool picture = state.range(1) != 0;
  double ms = 0, peak = 0;
  QString said;
  for (auto _ : state) {
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), pageOf(kind));
    if (picture) mime.setData(QStringLiteral("image/png"), kv::test::pngOf(20, 10, Qt::blue));
    kv::test::DocumentTestPorts t;
    kv::test::ViewDialogs dialogs(t.dlg);
    kv::DocumentView into(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
    into.show();
    QApplication::processEvents();
    const double before = statusMegabytes("VmRSS:");
    restartPeak();
    const long long start = threadNanoseconds();
    into.documentCommands().insertMimeData(mime, true, t.ports);
    (void)into.richTextBox()->document()->documentLayout()->documentSize();
    ms = static_cast<double>(threadNanoseconds() - start) / 1e6;
    peak = statusMegabytes("VmHWM:") - before;
    said = t.dlg.messages.join(u' ');
    if (said.isEmpty())
      said = QStringLiteral("pasted %1 characters").arg(into.richTextBox()->document()->characterCount() - 1);
  }
  state.SetLabel(said.left(48).toStdString());
  state.counters["paste_ms"] = ms;
  state.counters["peak_extra_MB"] = peak;
}
BENCHMARK(BM_PastePageCost)
    ->ArgNames({"page", "beside_png"})
    ->Args({kDataPicture100MB, 0})
    ->Args({kUnclosedBare300MB, 0})
    ->Args({kUnclosedQuoted300MB, 0})
    ->Args({kUtf16Page300MB, 0})
    ->Args({kUtf16Page700MB, 0})
    ->Args({kLongPage, 0})
    ->Args({kLongPage, 1})
    ->Args({kNbspImages, 0})
    ->Args({kNbspImages, 1})
    ->Args({kGbkText30MB, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The pages whose parse, or whose answer, once held the window for seconds, and an ordinary page (a few
// paragraphs, a table, a picture), as a browser's copy offers them.
QByteArray heavyPage(int kind) {
  QString page;
  const auto nested = [](int depth) {
    return QStringLiteral("<table><tr><td>").repeated(depth) + u'x' + QStringLiteral("</td></tr></table>").repeated(depth);
  };
  // `rows` rows of `columns` cells, each holding its column's number.
  const auto table = [](int rows, int columns) {
    QString t = QStringLiteral("<table>");
    for (int r = 0; r < rows; ++r) {
      t += QStringLiteral("<tr>");
      for (int c = 0; c < columns; ++c) t += QStringLiteral("<td>%1</td>").arg(c);
      t += QStringLiteral("</tr>");
    }
    return t + QStringLiteral("</table>");
  };
  const auto list = [](int items) {
    QString l = QStringLiteral("<ol>");
    for (int i = 1; i <= items; ++i) l += QStringLiteral("<li>第%1题：3 + 4 = 7</li>").arg(i);
    return l + QStringLiteral("</ol>");
  };
  switch (kind) {
    case 0: page = nested(18); break;
    case 1: page = nested(22); break;
    case 2: page = list(8000); break;
    case 3: page = list(30000); break;
    case 4: page = table(400, 100); break;
    case 5:
      page = QStringLiteral("<pre>");
      for (int i = 0; i < 40; ++i) page += QString(20000, u' ') + QStringLiteral("x\n");
      page += QStringLiteral("</pre>");
      break;
    case 7:
      page = QStringLiteral("<table>");
      for (int r = 0; r < 500; ++r) page += QStringLiteral("<tr><td rowspan=%1>x</td></tr>").arg(500 - r);
      page += QStringLiteral("</table>");
      break;
    case 8:
      page = QStringLiteral("<ol>");
      for (int i = 0; i < 2000; ++i) {
        page += QStringLiteral("<li><table>");
        for (int r = 0; r < 3; ++r) page += QStringLiteral("<tr><td>%1</td><td>3 + 4 =</td><td>7</td></tr>").arg(i);
        page += QStringLiteral("</table></li>");
      }
      page += QStringLiteral("</ol>");
      break;
    case 9:
    case 10: page = kind == 9 ? table(1, 60000) : table(600, 100); break;
    case 11:
      for (int i = 0; i < 20000; ++i) page += QStringLiteral("<p>第%1段</p>").arg(i);
      break;
    case 12: page = (QStringLiteral("<p>") + QStringLiteral("<b>粗</b>细").repeated(100) + QStringLiteral("</p>")).repeated(1000); break;
    case 13:
      for (int i = 0; i < 2000; ++i) {
        page += QStringLiteral("<p>");
        for (int j = 0; j < 100; ++j) page += QStringLiteral("<a href=#%1>链</a>").arg(i * 100 + j);
        page += QStringLiteral("</p>");
      }
      break;
    case 6:
      page = QStringLiteral("<html><body><h2>第三单元 练习</h2><p>小明有 3 本书，小红比他多 5 本。<b>一共有几本？</b></p>"
                            "<p>请把算式写在下面的表格里。</p><table border=1><tr><th>题号</th><th>算式</th><th>得数</th></tr>");
      for (int r = 1; r <= 6; ++r) page += QStringLiteral("<tr><td>%1</td><td>%1 + 4</td><td>%2</td></tr>").arg(r).arg(r + 4);
      page += QStringLiteral("</table><p>看图写算式：<img src=\"data:image/png;base64,") +
              QString::fromLatin1(kv::test::pngOf(120, 80, Qt::darkGreen).toBase64()) +
              QStringLiteral("\"></p><p>做完后请检查一遍。</p></body></html>");
      break;
  }
  return page.toUtf8();
}
const char* const kHeavyPages[] = {"tables nested 18 deep", "tables nested 22 deep", "a list of 8,000 items",
                                   "a list of 30,000 items", "a table of 400 x 100 cells", "a <pre> of long runs of spaces",
                                   "an ordinary page", "a table of 500 rows, each a cell spanning the rows below",
                                   "a list of 2,000 items, each a table", "a table of one row of 60,000 cells",
                                   "a table of 600 x 100 cells", "20,000 short paragraphs", "200,000 runs in bold and not",
                                   "200,000 links"};

// Each page pasted into a paper window through the page worker: the window thread's processor time
// (its own layout of the result included), the worker's, and the verdict.
void BM_PastePageApart(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const QByteArray page = heavyPage(kind);
  double ms = 0, workerMs = 0;
  QString said;
  for (auto _ : state) {
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), page);
    kv::test::DocumentTestPorts t;
    kv::test::ViewDialogs dialogs(t.dlg);
    kv::DocumentView into(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
    into.show();
    QApplication::processEvents();
    const int asked = kv::page::pageWorker().pagesAsked();
    const long long start = threadNanoseconds();
    into.documentCommands().insertMimeData(mime, true, t.ports);
    (void)into.richTextBox()->document()->documentLayout()->documentSize();
    ms = static_cast<double>(threadNanoseconds() - start) / 1e6;
    workerMs = thisPagesWorkerMs(asked);
    said = t.dlg.messages.join(u' ').replace(u'\n', u' ');
    if (said.isEmpty())
      said = QStringLiteral("pasted %1 characters").arg(into.richTextBox()->document()->characterCount() - 1);
  }
  state.SetLabel(std::string(kHeavyPages[kind]) + ": " + said.left(40).toStdString());
  state.counters["window_ms"] = ms;
  state.counters["worker_ms"] = workerMs;
}
BENCHMARK(BM_PastePageApart)->DenseRange(0, 13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {

// The pages a teacher's report measured, at `n` of their units: short paragraphs of text, paragraphs
// of a number, right-to-left paragraphs, lines whose alignment changes every line, list items each
// holding a table of ten lists, the table of rows each a cell spanning the rows below, one numbered
// list, paragraphs of 40 runs, lists of one item each; and a page for each weight of the count it
// holds little but: letters under six combining marks, emoji, lists of lists and small tables.
QString reportPage(int kind, int n) {
  QString page;
  static const char* const aligns[] = {"left", "center", "right", "justify"};
  for (int i = 0; i < n; ++i) {
    switch (kind) {
      case 0: page += QStringLiteral("<p>第%1段 some text of the page, 一些文字。</p>").arg(i); break;
      case 1: page += QStringLiteral("<p>%1</p>").arg(i); break;
      case 2: page += QStringLiteral("<p dir=\"rtl\">שלום עולם %1 مرحبا بالعالم</p>").arg(i); break;
      case 3: page += QStringLiteral("<p align=\"%1\">第%2行 3 + 4 = 7</p>").arg(QLatin1String(aligns[i % 4])).arg(i); break;
      case 4:
        page += QStringLiteral("<li><table><tr>");
        for (int k = 0; k < 10; ++k) page += QStringLiteral("<td><ol><li>%1</li></ol></td>").arg(k);
        page += QStringLiteral("</tr></table></li>");
        break;
      case 5: page += QStringLiteral("<tr><td rowspan=%1>x</td></tr>").arg(n - i); break;
      case 6: page += QStringLiteral("<li>第%1题：3 + 4 = 7</li>").arg(i); break;
      case 7: page += QStringLiteral("<p>") + QStringLiteral("<b>粗</b>细").repeated(20) + QStringLiteral("</p>"); break;
      case 8: page += QStringLiteral("<ol><li>%1</li></ol><p>x</p>").arg(i); break;
      // A letter under six combining marks, a hundred to a paragraph.
      case 9:
        page += QStringLiteral("a\u0301\u0302\u0303\u0304\u0306\u0308");
        if (i % 100 == 99) page += QStringLiteral("</p><p>");
        break;
      // Emoji: faces, a skin tone, a family joined by zero-width joiners, a flag, twenty to a paragraph.
      case 10:
        page += QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x91\xA8\xE2\x80\x8D"
                                  "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");
        if (i % 5 == 4) page += QStringLiteral("</p><p>");
        break;
      // A list of lists three deep.
      case 11: page += QStringLiteral("<ul><li>甲%1<ul><li>乙<ol><li>丙</li><li>丁</li></ol></li></ul></li></ul>").arg(i); break;
      // A small table of two rows of two cells.
      case 12: page += QStringLiteral("<table><tr><td>%1</td><td>+</td></tr><tr><td>3</td><td>=</td></tr></table>").arg(i); break;
    }
  }
  if (kind == 9 || kind == 10) page = QStringLiteral("<p>") + page + QStringLiteral("</p>");
  if (kind == 4) page = QStringLiteral("<ol>") + page + QStringLiteral("</ol>");
  if (kind == 5) page = QStringLiteral("<table>") + page + QStringLiteral("</table>");
  if (kind == 6) page = QStringLiteral("<ol>") + page + QStringLiteral("</ol>");
  return page;
}
const char* const kReportPages[] = {"short paragraphs", "paragraphs of a number", "right-to-left paragraphs",
                                    "alignment changing every line", "list items each a table of ten lists",
                                    "rows each a cell spanning the rows below", "one numbered list", "paragraphs of 40 runs",
                                    "lists of one item each", "letters under six combining marks", "emoji",
                                    "lists of lists", "small tables"};

// Each page at its size pasted into a paper window through the page worker beside 打开文件 of what
// was pasted (the worker's answer as a file): the verdict, the window thread's processor time for the
// paste and for the opening (each with the box's layout), the worker's, and the worker's count of the
// paste (pastedPageWork, what the verdict is by) beside the paste's real cost.
void BM_PastedPageCount(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const QByteArray page = reportPage(kind, n).toUtf8();
  double pasteMs = 0, openMs = 0, workerMs = 0, countedMs = 0, lists = 0, asText = 0;
  QString said;
  for (auto _ : state) {
    // The count, as the worker makes it of what the window will read.
    {
      kv::page::PageDocument parsed;
      parsed.setHtml(QString::fromUtf8(page));
      const QByteArray rtf = kv::writeRtf(parsed);
      kv::page::PageDocument read;
      if (const auto losses = kv::readRtf(rtf, read)) {
        countedMs = kv::page::pastedPageWork(read, losses->lists) / 1000;
        asText = losses->lists;
        std::unordered_set<const QTextList*> held;
        for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
          if (b.textList()) held.insert(b.textList());
        lists = static_cast<double>(held.size());
      }
    }
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), page);
    kv::test::DocumentTestPorts t;
    kv::test::ViewDialogs dialogs(t.dlg);
    {
      kv::DocumentView into(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
      into.show();
      QApplication::processEvents();
      const int asked = kv::page::pageWorker().pagesAsked();
      const long long start = threadNanoseconds();
      into.documentCommands().insertMimeData(mime, true, t.ports);
      (void)into.richTextBox()->document()->documentLayout()->documentSize();
      pasteMs = static_cast<double>(threadNanoseconds() - start) / 1e6;
      workerMs = thisPagesWorkerMs(asked);
      said = t.dlg.messages.join(u' ').replace(u'\n', u' ');
      if (said.isEmpty()) said = QStringLiteral("pasted");
    }
    // 打开文件 of the same content: the worker's answer, read in as the window reads it, saved as a file.
    openMs = 0;
    const auto answer = kv::page::pageWorker().parse(QString::fromUtf8(page), QFont());
    if (answer && !answer->refused) {
      const QString path = t.file(QStringLiteral("pasted.rtf"));
      QFile out(path);
      if (out.open(QIODevice::WriteOnly)) out.write(answer->rtf);
      out.close();
      kv::DocumentView opened(kv::cls::Paper, QStringLiteral("试卷出题自动化"));
      opened.show();
      QApplication::processEvents();
      t.common.openAnswers.push_back(path);
      const long long start = threadNanoseconds();
      opened.documentCommands().rgyw_Click(t.ports);
      (void)opened.richTextBox()->document()->documentLayout()->documentSize();
      openMs = static_cast<double>(threadNanoseconds() - start) / 1e6;
    }
  }
  state.SetLabel(std::string(kReportPages[kind]) + ": " + said.left(40).toStdString());
  state.counters["paste_ms"] = pasteMs;
  state.counters["open_ms"] = openMs;
  state.counters["worker_ms"] = workerMs;
  state.counters["counted_ms"] = countedMs;
  state.counters["counted_per_paste"] = pasteMs > 0 ? countedMs / pasteMs : 0;
  state.counters["lists"] = lists;
  state.counters["numbered_as_text"] = asText;
}
BENCHMARK(BM_PastedPageCount)
    ->ArgNames({"page", "n"})
    ->Args({0, 20000})
    ->Args({1, 40000})
    ->Args({2, 20000})
    ->Args({3, 30000})
    ->Args({4, 2000})
    ->Args({5, 500})
    ->Args({0, 5000})
    ->Args({1, 10000})
    ->Args({2, 5000})
    ->Args({3, 5000})
    ->Args({4, 500})
    ->Args({4, 1000})
    ->Args({6, 2000})
    ->Args({7, 2000})
    ->Args({8, 2000})
    ->Args({8, 4000})
    ->Args({8, 8000})
    ->Args({8, 16000})
    ->Args({9, 40000})
    ->Args({10, 20000})
    ->Args({11, 3000})
    ->Args({12, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
