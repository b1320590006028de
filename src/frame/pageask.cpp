// A pasted page up to the page worker's answer: its reading by a thread of its own under the wait,
// its refusals before it is parsed (too large, too complex, too many pictures), the parse apart and
// the worker's verdict.
#include "frame/pageask.h"

#include "frame/clipboardpaste.h"
#include "page/pageworker.h"
#include "worker/workerwait.h"

#include "document/rtf.h"

#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace kv {

namespace {

const QString kQtRichTextHeader = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");

// Why a page's parse apart gave no document, as she is told it.
QString pageFaultText(page::PageFault fault) {
  const QString cannot = QStringLiteral("无法粘贴：");
  switch (fault) {
    case page::PageFault::TooSlow:
      return cannot + QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的时间太长，文档没有改动。");
    case page::PageFault::TooLarge:
      return cannot + QStringLiteral("粘贴的网页太复杂（标记太多或层层嵌套），读取它需要的内存太多，文档没有改动。");
    case page::PageFault::TooMuchText: return cannot + rtfPasteFaultText(RtfFault::TooMuchText);
    case page::PageFault::NoWorker:
      return cannot + QStringLiteral("读取网页的程序无法启动，请重新安装本程序。文档没有改动。");
    case page::PageFault::Cancelled: return offerFaultText(OfferFailure(OfferFault::Cancelled), 0, false);
    case page::PageFault::Crashed:
    case page::PageFault::BadReply: break;
  }
  return cannot + QStringLiteral("读取粘贴的网页时出错，已停止，文档没有改动。");
}

// The pictures `doc` shows, counted where they stand.
qsizetype pictureCount(const QTextDocument& doc) {
  qsizetype n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
        n += f.text().count(QChar::ObjectReplacementCharacter);
  return n;
}

// The page's own reading, before anything of it is parsed.
struct PageReading {
  PastedPage page;
  PageScan scan;
};

// Bounded before it is read: its data: pictures taken out by their length, the rest no more than a
// document keeps, and only then converted; then read once as the parser will read it, its pictures
// taken out and counted.
PageReading readPage(QByteArray offered, bool qtRichText) {
  PageReading r;
  r.page = withoutPageData(std::move(offered), qtRichText);
  if (r.page.tooLarge) return r;
  std::vector<qsizetype> dataAt = r.page.dataAt;
  if (qtRichText)
    for (qsizetype& at : dataAt) at += kQtRichTextHeader.size();
  const QString html = fragmentAsParsed(qtRichText ? kQtRichTextHeader + r.page.html : r.page.html, &dataAt);
  r.scan = scanPage(html, [&page = r.page](qsizetype n) { return pageDataText(page, n); }, dataAt);
  // What is read of the page from here on stands in its source, by the places its reading found.
  r.page.html = QString();
  return r;
}

// The page read by a thread of its own while the window waits, `look` told at the wait's looks; none
// once she ended the wait.  The thread then finishes by itself and lets go of what it read; where no
// thread can be started, the page is read by the caller's.
std::optional<PageReading> readPageApart(QByteArray offered, bool qtRichText, const page::PageLook& look) {
  struct Shared {
    worker::ThreadDone done;
    QByteArray offered;
    std::optional<PageReading> read;
  };
  auto shared = std::make_shared<Shared>();
  shared->offered = std::move(offered);
  try {
    std::thread([shared, qtRichText] {
      shared->read = readPage(std::move(shared->offered), qtRichText);
      shared->done.done();
    }).detach();
  } catch (const std::system_error&) {
    return readPage(std::move(shared->offered), qtRichText);
  }
  if (!worker::waitForThread(shared->done, look)) return std::nullopt;
  return std::move(shared->read);
}

}  // namespace

QString pageTablesRefusedText(int tables) {
  return QStringLiteral("粘贴的网页中有 %1 个表格，表格只能保留文字，每个单元格都成为单独的一段。").arg(tables);
}

QString pageEmptyCellsText(int cells) {
  return QStringLiteral("表格中的空白单元格太多，%1 个空白单元格没有粘贴。").arg(cells);
}

AskedPage askPastedPage(QByteArray offered, bool qtRichText, bool pictureBeside, const QTextDocument& box,
                        const QFont& font, DocumentPorts& p) {
  AskedPage asked;
  // One wait from the page's reading to the worker's answer, shown from its first look on.
  const page::PageLook look = [&p] {
    return !p.progress || p.progress->waiting(QStringLiteral("粘贴"), QStringLiteral("正在读取粘贴的网页……"), 0, 0);
  };
  const auto refuse = [&p, &asked](const QString& said) {
    if (p.progress) p.progress->finished();
    p.dlg.notice(said);
    asked.verdict = AskedPage::Verdict::Refused;
    return std::move(asked);
  };
  // Its size or its complexity: the caller says it, with the text offered beside it where there is.
  const auto tooComplex = [&p, &asked](const QString& said) {
    if (p.progress) p.progress->finished();
    asked.refusal = said;
    asked.verdict = AskedPage::Verdict::TooComplex;
    return std::move(asked);
  };
  // The worker starts while the page is read.
  page::pageWorker().prepare();
  std::optional<PageReading> read = readPageApart(std::move(offered), qtRichText, look);
  if (!read) {
    page::pageWorker().release();
    return refuse(pageFaultText(page::PageFault::Cancelled));
  }
  asked.page = std::move(read->page);
  asked.scan = std::move(read->scan);
  read.reset();
  PageScan& scan = asked.scan;
  if (asked.page.tooLarge)
    return tooComplex(
        QStringLiteral("无法粘贴：粘贴的网页太大（图片以外的内容超过 %1 MB），文档没有改动。").arg(kMaxRtfBytes >> 20));
  if (scan.tooComplex) return tooComplex(pageFaultText(page::PageFault::TooSlow));
  if (scan.tooMuchText) return tooComplex(QStringLiteral("无法粘贴：") + rtfPasteFaultText(RtfFault::TooMuchText));
  if (const qsizetype pictures = std::ssize(scan.images), held = pictureCount(box); pictures + held > kMaxPictures)
    return refuse(QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个%3，文档没有改动。")
                      .arg(pictures)
                      .arg(kMaxPictures)
                      .arg(held > 0 ? QStringLiteral("（文档中已有 %1 个）").arg(held) : QString()));
  // A page that holds nothing but a picture offered beside it as a picture (a browser's copy of a
  // picture names it by its web address) brings the picture from its data.
  if (pictureBeside && scan.images.size() <= 1 && !scan.text) {
    if (p.progress) p.progress->finished();
    asked.verdict = AskedPage::Verdict::ThePicture;
    return asked;
  }
  // Parsed apart, under the same wait; the worker sends what the parse made only once it has judged
  // it as 打开文件 judges a file, and otherwise says why not.
  auto answer = page::pageWorker().parse(scan.html, font, look);
  scan.html = QString();
  if (!answer) {
    // Too slow, too large or too much text: the page's size or its complexity, not a fault.
    const page::PageFault fault = answer.error();
    if (fault == page::PageFault::TooSlow || fault == page::PageFault::TooLarge || fault == page::PageFault::TooMuchText)
      return tooComplex(pageFaultText(fault));
    return refuse(pageFaultText(fault));
  }
  // Counts that cannot be true of the answer or of the page are a worker gone wrong, whatever it sent.
  if (!page::answerCountsHold(*answer, scan.tables, scan.tablePlaces))
    return refuse(pageFaultText(page::PageFault::BadReply));
  if (answer->refused) {
    QString why = QStringLiteral("无法粘贴：") + rtfPasteFaultText(*answer->refused);
    // Its tables are what made it so many paragraphs: she sees a table, not paragraphs.
    if (answer->tables > 0 && (*answer->refused == RtfFault::TooManyPieces || *answer->refused == RtfFault::SlowLayout ||
                               *answer->refused == RtfFault::TooTall))
      why += u'\n' + pageTablesRefusedText(answer->tables);
    return tooComplex(why);
  }
  if (p.progress) p.progress->finished();
  asked.page.tables = answer->tables;
  asked.page.emptyCells = answer->emptyCells;
  asked.rtf = std::move(answer->rtf);
  asked.verdict = AskedPage::Verdict::Answered;
  return asked;
}

}  // namespace kv
