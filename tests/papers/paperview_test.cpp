// The two paper windows under the offscreen platform: opened from the main menu, their menus,
// the number mode read when a command starts, and printing a paper and its key to PDF.
#include "frame/mainwindow.h"
#include "papers/paperviews.h"
#include "papers/register.h"
#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commondialog.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  registerMainWindow();
  registerPaperWindows();
}

QStringList menuCaptions(QWidget* w) {
  QStringList captions;
  for (QAction* a : qobject_cast<QMainWindow*>(w)->menuBar()->actions()) captions << a->text();
  return captions;
}

void trigger(QWidget* w, const QString& control) {
  auto* action = w->findChild<QAction*>(control);
  ASSERT_NE(action, nullptr) << control.toStdString();
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  QApplication::processEvents();
}

TEST(PaperWindows, OpenFromTheMainMenuWithTheirMenusAndDrawInTheModeOfTheMenu) {
  registerOnce();
  WindowRegistry& reg = WindowRegistry::instance();
  struct Case {
    const char* control;
    QString cls;
    const char* caption;
    std::optional<NumberMode> mode;
  };
  const Case cases[] = {
      {"整数试卷出题自动化", cls::Paper, "整数试卷出题自动化", NumberMode::Whole},
      {"小数试卷出题自动化", cls::Paper, "小数试卷出题自动化", NumberMode::Decimal},
      {"分数试卷出题自动化", cls::FractionPaper, "分数试卷出题自动化", std::nullopt},
  };
  for (const Case& c : cases) {
    reg.show(cls::MainWindow);
    QApplication::processEvents();
    QWidget* main = reg.view(cls::MainWindow);
    ASSERT_NE(main, nullptr);
    trigger(main, QString::fromUtf8(c.control));
    EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
    QWidget* w = reg.view(c.cls);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(menuCaptions(w), (QStringList{"文件", "试卷", "计算", "编辑"}));
    auto* box = w->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->toPlainText().isEmpty());

    trigger(w, QStringLiteral("bmjg"));
    const QString paper = box->toPlainText();
    EXPECT_TRUE(paper.startsWith(withLineFeeds(paperHeaderLine() + "\r\n\r\n一、口算下面各题")));
    if (c.mode) {
      EXPECT_EQ(试卷出题::defaultWindow().paper.paperMode, c.mode);
      // Whole numbers in whole-number mode, tenths otherwise, as the first cell of 三 shows.
      const ItemSlots& s = 试卷出题::defaultWindow().paper.itemSlots;
      EXPECT_EQ(s.shown[s.order[41]].contains(u'.'), !isWhole(*c.mode));
      // The key keeps the paper's mode, whatever the menu sets meanwhile.
      numberMode() = *c.mode == NumberMode::Whole ? "小数" : "整数";
      trigger(w, QStringLiteral("yfth"));
      EXPECT_EQ(试卷出题::defaultWindow().paper.paperMode, c.mode);
    } else {
      trigger(w, QStringLiteral("yfth"));
    }
    EXPECT_TRUE(box->toPlainText().startsWith("                编号:\n参考答案：\n一、口算下面各题：\n"));
    // The key was never saved: closing asks about it (不保存).
    test::ScriptedDialogs closing;
    test::ViewDialogs asked(closing);
    closing.saveAnswers = {SaveAnswer::Discard};
    w->close();
    EXPECT_EQ(closing.prompts, QStringList{QString("是否保存对%1的修改？").arg(QString::fromUtf8(c.caption))});
    QApplication::processEvents();
    EXPECT_FALSE(reg.isLoaded(c.cls));
    EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  }
}

TEST(PaperWindows, NewDocumentMakesAFurtherWindowWithAStateOfItsOwn) {
  registerOnce();
  auto* made = documentWindowMaker().makeWindow(cls::FractionPaper);
  auto* view = dynamic_cast<FractionPaperView*>(made);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(&view->state(), &分数试卷::defaultWindow());
  view->runCommand(QStringLiteral("yfth"));
  EXPECT_TRUE(view->richTextBox()->toPlainText().startsWith("                编号:\n参考答案：\n列式求解下面各题："));
  delete view;
}

// For every paragraph of 82-character cells of `doc` (sections 一 to 四), where its lines begin,
// in characters into the paragraph, the layout being brought up to date first.
std::vector<std::vector<int>> cellLineStarts(QTextDocument& doc) {
  QApplication::processEvents();
  std::vector<std::vector<int>> blocks;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.length() - 1 != 20 * 82) continue;
    doc.documentLayout()->blockBoundingRect(b);
    std::vector<int> starts;
    for (int i = 0; i < b.layout()->lineCount(); ++i) starts.push_back(b.layout()->lineAt(i).textStart());
    blocks.push_back(starts);
  }
  return blocks;
}

// The cells of one line, from where the lines start.
std::vector<int> cellsPerLine(const std::vector<int>& starts, int cells) {
  std::vector<int> out;
  for (std::size_t i = 0; i < starts.size(); ++i)
    out.push_back(((i + 1 < starts.size() ? starts[i + 1] : cells * 82) - starts[i]) / 82);
  return out;
}

TEST(PaperWindows, TheBoxSetsEverySectionInColumnsNeverSplittingAnItem) {
  registerOnce();
  numberMode() = "小数";
  PaperView whole(std::make_unique<试卷出题>());
  FractionPaperView fraction(std::make_unique<分数试卷>());
  for (DocumentView* view : {static_cast<DocumentView*>(&whole), static_cast<DocumentView*>(&fraction)}) {
    view->show();
    view->resize(900, 640);  // the windows' first size
    if (auto* w = dynamic_cast<PaperView*>(view)) w->runCommand(QStringLiteral("bmjg"));
    if (auto* f = dynamic_cast<FractionPaperView*>(view)) f->runCommand(QStringLiteral("bmjg"));
    const QString text = view->richTextBox()->toPlainText();
    for (const int width : {900, 1500, 600}) {
      view->resize(width, 640);
      const auto blocks = cellLineStarts(*view->richTextBox()->document());
      ASSERT_EQ(blocks.size(), 4u) << view->windowClass().toStdString();
      for (const auto& starts : blocks) {
        for (int at : starts) EXPECT_EQ(at % 82, 0) << view->windowClass().toStdString() << " at width " << width;
        // Every line but the last of a section is full: the columns stand aligned.
        const std::vector<int> perLine = cellsPerLine(starts, 20);
        for (std::size_t i = 0; i + 1 < perLine.size(); ++i) EXPECT_EQ(perLine[i], perLine.front());
        if (width >= 900) {
          EXPECT_GE(perLine.front(), 2) << view->windowClass().toStdString() << " at width " << width;
        }
      }
      // The header stands on one line.
      QTextBlock header = view->richTextBox()->document()->begin();
      view->richTextBox()->document()->documentLayout()->blockBoundingRect(header);
      EXPECT_EQ(header.layout()->lineCount(), 1) << width;
    }
    // The layout changes nothing of the text.
    EXPECT_EQ(view->richTextBox()->toPlainText(), text);
  }
}

// Prints to a PDF file instead of showing the print dialog.
class PdfPrinter final : public CommonDialogPort {
public:
  explicit PdfPrinter(QString path, QPageSize size) : path_(std::move(path)), size_(std::move(size)) {}
  QString openFileName(const QString&) override { return {}; }
  QString saveFileName(const QString&) override { return {}; }
  std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
  bool print(const QTextDocument& doc, bool) override {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path_);
    setUpPage(printer);
    printer.setPageSize(size_);
    printDocument(doc, printer);
    return true;
  }

private:
  QString path_;
  QPageSize size_;
};

struct Pdf {
  QByteArray bytes;
  int pages() const {
    int n = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1))
      if (bytes.mid(at + 11, 1) != "s") ++n;
    return n;
  }
};

Pdf printToPdf(DocumentView& view, const QString& path, QPageSize size) {
  setCommonDialogFactory([&](QWidget*) { return std::make_unique<PdfPrinter>(path, size); });
  view.runDocumentCommand(QStringLiteral("rqyw"));
  setCommonDialogFactory({});
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return {f.readAll()};
}

// A printer on A4 as the print command sets it up, writing nowhere.
QPrinter& a4Printer() {
  static QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  setUpPage(printer);
  return printer;
}

TEST(PaperWindows, AWholeNumberPaperPrintsOnTwoA4PagesInColumns) {
  registerOnce();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  numberMode() = "整数";
  for (int paper = 0; paper < 5; ++paper) {
    PaperView view(std::make_unique<试卷出题>());
    view.resize(900, 640);
    view.runCommand(QStringLiteral("bmjg"));
    const auto pages = layOutForPages(*view.richTextBox()->document(), a4Printer());
    EXPECT_LE(pages->pageCount(), 2);
    // Every paragraph is laid out, the last section's too, within those pages.
    for (QTextBlock b = pages->begin(); b.isValid(); b = b.next()) ASSERT_GT(b.layout()->lineCount(), 0);
    const QRectF last = pages->documentLayout()->blockBoundingRect(pages->lastBlock());
    EXPECT_LE(last.bottom(), pages->pageCount() * pages->pageSize().height());
    // Sections 一 to 四 stand at least two items to a line, in full lines.
    const auto blocks = cellLineStarts(*pages);
    ASSERT_EQ(blocks.size(), 4u);
    for (const auto& starts : blocks) {
      for (int at : starts) EXPECT_EQ(at % 82, 0);
      const std::vector<int> perLine = cellsPerLine(starts, 20);
      EXPECT_GE(perLine.front(), 2);
      for (std::size_t i = 0; i + 1 < perLine.size(); ++i) EXPECT_EQ(perLine[i], perLine.front());
    }
    QTextBlock header = pages->begin();
    EXPECT_EQ(header.layout()->lineCount(), 1);
    EXPECT_EQ(pages->toPlainText(), view.richTextBox()->toPlainText());
    if (paper == 0) {
      // What is printed is what was laid out.
      const Pdf pdf = printToPdf(view, dir.filePath("paper.pdf"), QPageSize(QPageSize::A4));
      EXPECT_EQ(pdf.pages(), pages->pageCount());
    }
  }
}

TEST(PaperWindows, PrintingAPaperAndItsKeyToPdf) {
  registerOnce();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  numberMode() = "整数";
  PaperView view(std::make_unique<试卷出题>());
  view.resize(900, 640);
  view.runCommand(QStringLiteral("bmjg"));
  const Pdf a4 = printToPdf(view, dir.filePath("paper-a4.pdf"), QPageSize(QPageSize::A4));
  const Pdf a5 = printToPdf(view, dir.filePath("paper-a5.pdf"), QPageSize(QPageSize::A5));
  ASSERT_TRUE(a4.bytes.startsWith("%PDF"));
  // The CJK face is embedded, so the Chinese text is printed as glyphs.
  EXPECT_TRUE(a4.bytes.contains("CJK")) << "no CJK font in the PDF";
  // A smaller page takes more pages.
  EXPECT_GE(a4.pages(), 1);
  EXPECT_GT(a5.pages(), a4.pages());

  // Twice the text takes about twice the pages: the pages follow the text, none is cut off.
  view.setBoxText(view.state().docText + view.state().docText);
  const Pdf twice = printToPdf(view, dir.filePath("twice-a4.pdf"), QPageSize(QPageSize::A4));
  EXPECT_GE(twice.pages(), 2 * a4.pages() - 1);
  EXPECT_LE(twice.pages(), 2 * a4.pages() + 1);

  view.runCommand(QStringLiteral("yfth"));
  const Pdf key = printToPdf(view, dir.filePath("key-a4.pdf"), QPageSize(QPageSize::A4));
  const auto keyPages = layOutForPages(*view.richTextBox()->document(), a4Printer());
  EXPECT_EQ(key.pages(), keyPages->pageCount());
  // The key's lines stand in columns too, and each section's heading starts a line of its own.
  static const QRegularExpression heading(QStringLiteral("[一二三四五六]、[^ ]*："));
  int headings = 0;
  for (QTextBlock b = keyPages->begin(); b.isValid(); b = b.next()) {
    for (auto it = heading.globalMatch(b.text()); it.hasNext();) {
      const int at = static_cast<int>(it.next().capturedStart());
      ++headings;
      bool starts = false;
      for (int i = 0; i < b.layout()->lineCount(); ++i) starts = starts || b.layout()->lineAt(i).textStart() == at;
      EXPECT_TRUE(starts) << b.text().mid(at, 10).toStdString();
    }
  }
  EXPECT_EQ(headings, 6);
  EXPECT_TRUE(key.bytes.contains("CJK"));
  EXPECT_GE(key.pages(), 1);
}

}  // namespace
}  // namespace kv
