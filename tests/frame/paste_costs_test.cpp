// What a paste, a copy and a page cost grows in line with what they hold: the box's document is laid
// out a few times a paste, not once a picture; a page naming more pictures than a document may hold is
// refused before it is parsed; a file a page names by several spellings of its path is read once; a
// copy is made of the selection alone.
#include "frame/changingfile.h"
#include "frame/docdoubles.h"
#include "frame/documentcommands.h"
#include "frame/documentview.h"
#include "page/pagescan.h"
#include "page/pageworker.h"
#include "document/rtf.h"
#include "document/rtflimits.h"
#include "document/rtfpicture.h"
#include "support/cpuclock.h"
#include "support/hostilefiles.h"
#include "support/scripted.h"

#include "core/processortime.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

using test::FakeBox;

// What the window's own reading of a page before it is parsed may cost, a megabyte of the page.
constexpr double kPageScanMs = 40;

// A layout that lays nothing out and counts how often the document asks it to.
class CountingLayout final : public QAbstractTextDocumentLayout {
public:
  explicit CountingLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
  void draw(QPainter*, const PaintContext&) override {}
  int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return {}; }
  QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
  QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }
  void documentChanged(int, int, int) override { ++changes; }
  int changes = 0;
};

// `count` small pictures, each its own, `perParagraph` to a paragraph (0: all in one), as a file's RTF.
QByteArray smallPictures(int count, int perParagraph) {
  QByteArray rtf = "{\\rtf1\\ansi\\pard ";
  for (int i = 0; i < count; ++i) {
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(qRgb(i & 255, (i >> 8) & 255, 99));
    rtf += "{\\pict\\pngblip\\picw6\\pich6 " + test::pngOf(img).toHex() + "}";
    if (perParagraph > 0 && i % perParagraph == perParagraph - 1) rtf += "\\par ";
  }
  return rtf + "\\par}";
}

// A page naming `count` small pictures in data: addresses, all in one paragraph.
QByteArray pageOfPictures(int count) {
  QByteArray page = "<p>";
  for (int i = 0; i < count; ++i) {
    QImage img(5, 5, QImage::Format_RGB32);
    img.fill(qRgb(i & 255, 7, (i >> 8) & 255));
    page += "<img src=\"data:image/png;base64," + test::pngOf(img).toBase64() + "\">";
  }
  return page + "</p>";
}

class PasteCosts : public test::DocumentFileTest {
protected:
  // Pastes `mime` after "甲" in a box laid out by a counting layout: how often it was laid out, after
  // checking that the pictures came.
  int layoutsOfPaste(const QMimeData& mime, int pictures) {
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    box.setText(QStringLiteral("甲"));
    auto* layout = new CountingLayout(&box.document());
    box.document().setDocumentLayout(layout);
    box.select(1, 1);
    layout->changes = 0;
    EXPECT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
    EXPECT_EQ(box.text().count(QChar::ObjectReplacementCharacter), pictures);
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
    return layout->changes;
  }
};

// The window thread's processor time of `command` in `view`, the box's layout of what it made finished
// (the box lays a large document out in steps while the window is idle: all of it, as she scrolls), and
// what the window does next of its own accord (its scroll bar shown, the box laid out again narrower).
double windowMs(DocumentView& view, const std::function<void()>& command) {
  const long long start = processorNanoseconds(CLOCK_THREAD_CPUTIME_ID);
  command();
  (void)view.richTextBox()->document()->documentLayout()->documentSize();
  QApplication::processEvents();
  (void)view.richTextBox()->document()->documentLayout()->documentSize();
  return static_cast<double>(processorNanoseconds(CLOCK_THREAD_CPUTIME_ID) - start) / 1e6;
}

// A page pasted into a new window, against 打开文件 in another of what the page worker made of it, or
// (`ofPasted`) of what the paste made, saved: each the best of four tries, a paste and an opening in
// turn, so that the workers' start counts in neither, and neither is judged by a try that a busy
// machine's other programs slowed alone (the same reading of the same answer, beside sixteen busy
// processes, spends 220 or 450 ms of its thread from one try to the next).  The paste says `said`
// (none: nothing), 打开文件 nothing.
struct PasteAgainstOpen {
  double pasteMs = -1, openMs = -1;
};

class PageAgainstOpen : public test::DocumentFileTest {
protected:
  PasteAgainstOpen measure(const QString& page, int pictures, bool ofPasted, const QStringList& said = {},
                           const std::string& what = "page", const QString& holding = {}) {
    test::ViewDialogs views(dlg);
    QMimeData mime;
    mime.setHtml(page);
    const QString path = file(QStringLiteral("pasted.rtf"));
    PasteAgainstOpen best;
    for (int k = 0; k < 4; ++k) {
      // Windows of one kind: the kinds lay their documents out alike, but for their columns.
      DocumentView into(cls::Exercise, QStringLiteral("整数出题自动化")), opened(cls::Exercise, QStringLiteral("整数出题自动化"));
      into.show();
      opened.show();
      // A window that holds a line she typed: the paste joins it after the line.
      if (!holding.isEmpty()) into.richTextBox()->insertPlainText(holding);
      QApplication::processEvents();
      const double paste = windowMs(into, [&] { EXPECT_TRUE(into.documentCommands().insertMimeData(mime, true, ports)); });
      EXPECT_EQ(dlg.messages, said);
      dlg.messages.clear();
      const QString pasted = into.richTextBox()->toPlainText();
      EXPECT_EQ(pasted.count(QChar::ObjectReplacementCharacter), pictures);
      if (ofPasted) {
        common.saveAnswers.push_back(path);
        EXPECT_TRUE(into.documentCommands().save(ports));
      } else {
        const auto answer = kv::page::pageWorker().parse(scanPage(page).html, into.richTextBox()->document()->defaultFont());
        EXPECT_TRUE(answer.has_value());
        EXPECT_TRUE(test::writeFile(path, answer ? answer->rtf : QByteArray()));
      }
      common.openAnswers.push_back(path);
      const double open = windowMs(opened, [&] { opened.documentCommands().rgyw_Click(ports); });
      EXPECT_EQ(opened.richTextBox()->toPlainText(), pasted);
      EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
      dlg.messages.clear();
      if (best.pasteMs < 0 || paste < best.pasteMs) best.pasteMs = paste;
      if (best.openMs < 0 || open < best.openMs) best.openMs = open;
    }
    RecordProperty(what + ": paste_ms", std::to_string(best.pasteMs));
    RecordProperty(what + ": open_ms", std::to_string(best.openMs));
    return best;
  }
};

// Ten thousand small pictures in one paragraph, each its own data: address: the window's paste costs
// what 打开文件 of what it made costs, give or take a fifth (its pictures are put in as the answer is
// read, it is laid out once, and no name is looked for anywhere but among its pictures).
TEST_F(PageAgainstOpen, APageOfManyPicturesCostsWhatOpeningItCosts) {
  QString page = QStringLiteral("<p>");
  for (int i = 0; i < 10000; ++i) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(qRgb(i & 255, (i >> 8) & 255, 7));
    page += QStringLiteral("<img src=\"data:image/png;base64,%1\">").arg(QString::fromLatin1(test::pngOf(img).toBase64()));
  }
  const PasteAgainstOpen c = measure(page + QStringLiteral("</p>"), 10000, true);
  EXPECT_LE(c.pasteMs, 1.2 * c.openMs + 100) << "paste " << c.pasteMs << " ms, open " << c.openMs << " ms";
}

// Many cells, and many short paragraphs: the window's reading of the page's answer costs what 打开文件
// of it costs, give or take a fifth; beyond that the window reads the page once before it is parsed
// (its bounds and its pictures), at most kPageScanMs a megabyte of it.  The table passes the worker
// with room to spare: 200 rows of 100 cells count about 0.6 s of the window's work against the
// paste's bound of 2 s (800 rows are refused before the window reads them), so that the page is
// pasted however the worker's estimate of a piece moves.
TEST_F(PageAgainstOpen, APageOfManyCellsOrParagraphsCostsWhatOpeningItCosts) {
  QString cells = QStringLiteral("<table>");
  for (int r = 0; r < 200; ++r) {
    cells += QStringLiteral("<tr>");
    for (int c = 0; c < 100; ++c) cells += QStringLiteral("<td>%1</td>").arg(r * 100 + c);
    cells += QStringLiteral("</tr>");
  }
  cells += QStringLiteral("</table>");
  QString paragraphs;
  for (int i = 0; i < 20000; ++i) paragraphs += QStringLiteral("<p>第%1段：小明有三本书。</p>").arg(i);
  // The table is kept as its cells' text, and the paste says so.
  const QStringList tableSaid{QStringLiteral("1 个表格只保留了文字，保存时表格格式将丢失。\n其余内容已经粘贴。")};
  for (const auto& [what, page, said] : {std::tuple{"200 × 100 cells", cells, tableSaid},
                                         std::tuple{"20,000 short paragraphs", paragraphs, QStringList()}}) {
    SCOPED_TRACE(what);
    const PasteAgainstOpen c = measure(page, 0, false, said, what);
    const double scan = kPageScanMs * static_cast<double>(page.toUtf8().size()) / (1 << 20);
    EXPECT_LE(c.pasteMs, 1.2 * c.openMs + scan) << "paste " << c.pasteMs << " ms, open " << c.openMs << " ms";
  }
}

// 40,000 letters each under six combining marks come whole, and cost the window what 打开文件 of them
// costs, give or take a fifth and its reading of the page before it is parsed.
TEST_F(PageAgainstOpen, LettersUnderManyMarksCostWhatOpeningThemCosts) {
  const QString marked = QStringLiteral("a\u0301\u0302\u0303\u0304\u0306\u0308").repeated(100);
  QString page;
  for (int p = 0; p < 400; ++p) page += QStringLiteral("<p>") + marked + QStringLiteral("</p>");
  const PasteAgainstOpen c = measure(page, 0, false, {}, "40,000 letters under six marks");
  const double scan = kPageScanMs * static_cast<double>(page.toUtf8().size()) / (1 << 20);
  EXPECT_LE(c.pasteMs, 1.2 * c.openMs + 100 + scan) << "paste " << c.pasteMs << " ms, open " << c.openMs << " ms";
}

// A page pasted into a window that holds a line costs what 打开文件 of the result costs, give or take a
// fifth and the window's reading of the page before it is parsed: the document is not copied to be
// tried, and the box lays the result out once, not piece by piece as the paste goes in.
TEST_F(PageAgainstOpen, APageIntoALineCostsWhatOpeningTheResultCosts) {
  QString paragraphs;
  for (int i = 0; i < 20000; ++i) paragraphs += QStringLiteral("<p>第%1段：小明有三本书。</p>").arg(i);
  const PasteAgainstOpen c = measure(paragraphs, 0, true, {}, "20,000 paragraphs into a line", QStringLiteral("已有的一行。"));
  const double scan = kPageScanMs * static_cast<double>(paragraphs.toUtf8().size()) / (1 << 20);
  EXPECT_LE(c.pasteMs, 1.2 * c.openMs + 100 + scan) << "paste " << c.pasteMs << " ms, open " << c.openMs << " ms";
}

// The box's own copy (RTF), another program's RTF in many paragraphs, and a page: pasting twice as
// many pictures lays the document out no more often (each picture once laid out again, 1,000 took
// seconds).
TEST_F(PasteCosts, TwiceAsManyPicturesAreLaidOutNoMoreOften) {
  for (const auto& [what, format, make] :
       std::vector<std::tuple<const char*, QString, std::function<QByteArray(int)>>>{
           {"RTF, one paragraph", QStringLiteral("text/rtf"), [](int n) { return smallPictures(n, 0); }},
           {"RTF, a picture a paragraph", QStringLiteral("text/rtf"), [](int n) { return smallPictures(n, 1); }},
           {"a page", QStringLiteral("text/html"), pageOfPictures}}) {
    SCOPED_TRACE(what);
    std::vector<int> layouts;
    for (const int n : {150, 300}) {
      QMimeData mime;
      mime.setData(format, make(n));
      layouts.push_back(layoutsOfPaste(mime, n));
    }
    EXPECT_LE(layouts[0], 3);
    EXPECT_LE(layouts[1], layouts[0]);
  }
}

// What a paste does to the pictures it brings (renamed to join a document, left out past its bounds,
// named by their data for other programs, fitted to a page) is one edit of the document however many
// pictures it holds: laid out once, not once a picture.
TEST(PictureEdits, ManyPicturesAreOneEdit) {
  for (const int n : {100, 200}) {
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 0; i < n; ++i) {
      const QString name = QStringLiteral("kvpagedata:%1").arg(i);
      addPicture(doc, name, QImage(2000, 10, QImage::Format_RGB32), test::pngOf(3, 2, Qt::red));
      QTextImageFormat f;
      f.setName(name);
      f.setWidth(2000);
      f.setHeight(10);
      c.insertImage(f);
    }
    auto* layout = new CountingLayout(&doc);
    doc.setDocumentLayout(layout);
    QTextDocument into;
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"named by their data", [&] { namePicturesInOrder(doc, QStringLiteral("kvpagepicture:")); }},
        {"fitted to a page", [&] { fitPictures(doc, QSizeF(500, 500)); }},
        {"renamed to join another document", [&] { adoptPictures(doc, into); }},
        {"half left out", [&] {
           int k = 0;
           removePictures(doc, [&k](const QString&) { return k++ % 2 == 0; });
         }},
    };
    for (const auto& [what, edit] : edits) {
      layout->changes = 0;
      edit();
      EXPECT_EQ(layout->changes, 1) << what << ", " << n << " pictures";
    }
    EXPECT_EQ(doc.toPlainText().count(QChar::ObjectReplacementCharacter), n / 2);
  }
}

// A page naming more pictures than a document may hold is refused before it is parsed, by the bound,
// counting those the document holds; the document is unchanged.
TEST_F(PasteCosts, APagePastThePictureCountIsRefusedAndSaid) {
  QByteArray tags;
  for (int i = 0; i < kMaxPictures; ++i) tags += "<img src=\"data:image/png;base64,AAAA\">";
  struct Case {
    const char* what;
    QByteArray page;
    int held;  // pictures the document holds already
    QString said;
  };
  const QString bound = QString::number(kMaxPictures);
  const std::vector<Case> cases = {
      {"one past the bound", "<p>" + tags + "<IMG SRC=x></p>", 0,
       QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个，文档没有改动。").arg(kMaxPictures + 1).arg(bound)},
      {"within it, but not beside those held", "<p>" + tags.left(tags.size() / 2) + "</p>", kMaxPictures / 2 + 1,
       QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个（文档中已有 %3 个），文档没有改动。")
           .arg(kMaxPictures / 2)
           .arg(bound)
           .arg(kMaxPictures / 2 + 1)},
      {"in paragraphs of their own", "<p>" + tags.replace("><", "></p><p><") + "</p><p><IMG\tSRC=y/>", 0,
       QStringLiteral("无法粘贴：粘贴的网页中有 %1 个图片，文档中的图片不能超过 %2 个，文档没有改动。").arg(kMaxPictures + 1).arg(bound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
    QTextCursor at(&box.document());
    at.insertText(QStringLiteral("甲"));
    QTextImageFormat held;
    held.setName(QStringLiteral("held"));
    for (int i = 0; i < c.held; ++i) at.insertImage(held);
    const QString before = box.text();
    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), c.page);
    dlg.messages.clear();
    kv::testing::CpuClock clock;
    EXPECT_FALSE(DocumentCommands(box).insertMimeData(mime, true, ports));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(dlg.messages, QStringList{c.said});
    EXPECT_EQ(box.text(), before);
  }
}

// A file a page names by several spellings of its path is read and decoded once: the pictures share
// one decoded picture.  One of 200 MB named a hundred times whose first bytes show no picture is
// judged by them, once: its head is all that is read of it.
TEST_F(PasteCosts, AFileNamedBySeveralSpellingsIsReadOnce) {
  const QString png = file(QStringLiteral("a.png"));
  ASSERT_TRUE(test::writeFile(png, test::pngOf(12, 8, Qt::red)));
  const QString folder = QDir(dir.path()).dirName();
  const QString parent = QFileInfo(dir.path()).absolutePath();
  const QStringList spellings{png, parent + QStringLiteral("/./") + folder + QStringLiteral("//a.png"),
                              QUrl::fromLocalFile(png).toString(),
                              parent + QStringLiteral("/") + folder + QStringLiteral("/../") + folder + QStringLiteral("/a.png")};
  QString page = QStringLiteral("<p>");
  for (const QString& s : spellings) page += QStringLiteral("<img src=\"%1\">").arg(s.toHtmlEscaped());
  page += QStringLiteral("</p>");
  QMimeData mime;
  mime.setHtml(page);
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  box.setText(QStringLiteral("甲"));
  box.select(1, 1);
  const ChangingFileReads before = changingFileReads();
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(mime, true, ports));
  EXPECT_EQ(changingFileReads().files - before.files, 1);
  EXPECT_EQ(changingFileReads().bytes - before.bytes, QFileInfo(png).size());
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
  const std::vector<QTextImageFormat> shown = test::picturesIn(box.document());
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(spellings.size()));
  const auto image = [&box](const QTextImageFormat& f) {
    return box.document().resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  };
  for (const QTextImageFormat& f : shown) {
    EXPECT_EQ(image(f).size(), QSize(12, 8));
    EXPECT_EQ(image(f).cacheKey(), image(shown.front()).cacheKey()) << f.name().toStdString();
  }
  // A large file named many times: its size told once, before anything is read.
  const QString large = file(QStringLiteral("large.bmp"));
  ASSERT_TRUE(test::writeFile(large, "BM"));
  ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), 200LL * 1024 * 1024), 0);
  QString many = QStringLiteral("<p>");
  for (int i = 0; i < 100; ++i) many += QStringLiteral("<img src=\"%1%2\">").arg(QStringLiteral("/.").repeated(i), large);
  many += QStringLiteral("</p>");
  QMimeData manyMime;
  manyMime.setHtml(many);
  dlg.messages.clear();
  const ChangingFileReads beforeMany = changingFileReads();
  ASSERT_TRUE(DocumentCommands(box).insertMimeData(manyMime, true, ports));
  EXPECT_EQ(changingFileReads().files - beforeMany.files, 0);
  EXPECT_EQ(changingFileReads().bytes - beforeMany.bytes, kChangingFileHead);
  EXPECT_EQ(dlg.messages, QStringList{QStringLiteral("100 个图片的数据已损坏或不是可以读取的图片，无法粘贴。\n其余内容已经粘贴。")});
}

// The box's copy is made of the selection alone, and only once something asks for it or it is kept on
// the clipboard: each change of a selection in a long book, as the desktop's primary selection takes
// it, costs a small share of one copy of the whole.  A kept copy is what was selected whatever the
// document does next; one not kept offers nothing once the document has changed under it.
TEST_F(PasteCosts, ACopyIsMadeOfTheSelectionAloneWhenAsked) {
  FakeBox box(cls::Exercise, QStringLiteral("整数出题自动化"));
  QString book;
  for (int i = 0; i < 20000; ++i) book += QStringLiteral("第%1行：小明有 %2 本书，小红比他多 3 本。\n").arg(i).arg(i % 97);
  box.setText(book);
  DocumentCommands cmds(box);
  const int end = box.document().characterCount() - 1;
  const QString all = box.text();
  box.select(0, end);
  kv::testing::CpuClock clock;
  for (int k = 0; k < 20; ++k) (void)cmds.selectionMimeData();
  const long long offered = clock.restart();
  const std::unique_ptr<QMimeData> whole = cmds.selectionMimeData();
  keepCopy(whole.get());
  const long long kept = clock.elapsed();
  EXPECT_LT(offered, std::max(kept, 20LL)) << "20 selections offered: " << offered << " ms, one kept: " << kept << " ms";
  box.select(5000, 5040);
  const std::unique_ptr<QMimeData> part = cmds.selectionMimeData(), stale = cmds.selectionMimeData();
  keepCopy(part.get());
  const QString selected = box.text().mid(5000, 40);
  // The document changes: what was kept stays as it was, what was not is gone.
  QTextCursor(&box.document()).insertText(QStringLiteral("新的一行\n"));
  EXPECT_EQ(part->text(), selected);
  EXPECT_EQ(whole->text(), all);
  EXPECT_TRUE(stale->formats().isEmpty());
  FakeBox into(cls::Paper, QStringLiteral("试卷出题自动化"));
  EXPECT_FALSE(DocumentCommands(into).insertMimeData(*stale, true, ports));
  EXPECT_TRUE(DocumentCommands(into).insertMimeData(*part, true, ports));
  EXPECT_EQ(into.text(), selected);
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join(u'\n').toStdString();
}

}  // namespace
}  // namespace kv
