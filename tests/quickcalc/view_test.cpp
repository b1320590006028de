// The window Tallyvo under the offscreen platform: opened from the main menu, its menu bar, the
// two commands on the box, 退出 and closing.
#include "frame/mainmenu.h"
#include "frame/mainwindow.h"
#include "platform/appstate.h"
#include "document/cellcolumns.h"
#include "platform/commondialog.h"
#include "quickcalc/cellwrap.h"
#include "quickcalc/register.h"
#include "quickcalc/tallyvoview.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kv::test {
namespace {

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  registerMainWindow();
  registerQuickCalcWindows();
}

QStringList barTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  return titles;
}

TEST(TallyvoWindow, OpensFromTheMainMenuDrawsAndKeysAndClosesBackToTheMainWindow) {
  registerOnce();
  numberMode() = kWhole;  // as the main menu leaves it
  auto& reg = WindowRegistry::instance();
  MDIForm1 form(reg);
  reg.show(cls::MainWindow);
  EXPECT_TRUE(form.toolAvailable(QStringLiteral("小数速算出题自动化")));
  form.runTool(QStringLiteral("小数速算出题自动化"));
  QApplication::processEvents();
  EXPECT_EQ(numberMode(), kDecimal);
  EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
  auto* view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("小数速算出题自动化"));
  EXPECT_EQ(barTitles(view->menuBar()),
            (QStringList{QStringLiteral("文件"), QStringLiteral("出题"), QStringLiteral("计算"), QStringLiteral("编辑")}));

  view->findChild<QAction*>(QStringLiteral("bmjg"))->trigger();
  const QString sheet = view->richTextBox()->toPlainText();
  EXPECT_TRUE(sheet.startsWith(QStringLiteral("速算下面各题：\n")));
  EXPECT_EQ(sheet.size(), 8 + 100 * 82);
  EXPECT_EQ(Tallyvo::defaultWindow().sheetMode, NumberMode::Decimal);

  view->findChild<QAction*>(QStringLiteral("yfth"))->trigger();
  EXPECT_TRUE(view->richTextBox()->toPlainText().startsWith(QStringLiteral("参考答案：\n")));
  const QString key = Tallyvo::defaultWindow().docText;

  // 退出 shows the main window and leaves the sheet window open.
  view->findChild<QAction*>(QStringLiteral("vebm"))->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  EXPECT_TRUE(reg.isLoaded(cls::QuickCalc));

  // Closing (the key not saved: 不保存) shows the main window; reopened in the other mode, the
  // window keeps its document and its key still follows the sheet's mode.
  ScriptedDialogs closing;
  ViewDialogs asked(closing);
  closing.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
  reg.unload(cls::MainWindow);
  view->close();
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::QuickCalc));
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  form.runTool(QStringLiteral("整数速算出题自动化"));
  QApplication::processEvents();
  view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("整数速算出题自动化"));
  EXPECT_EQ(Tallyvo::defaultWindow().docText, key);
  view->findChild<QAction*>(QStringLiteral("yfth"))->trigger();
  EXPECT_EQ(Tallyvo::defaultWindow().docText, key);
  view->close();
  QApplication::processEvents();
}

TEST(TallyvoWindow, ANewWindowHasItsOwnSheet) {
  registerOnce();
  numberMode() = kWhole;  // as the main menu leaves it
  auto& reg = WindowRegistry::instance();
  reg.show(cls::QuickCalc);
  auto* view = qobject_cast<TallyvoView*>(reg.view(cls::QuickCalc));
  ASSERT_NE(view, nullptr);
  view->runCommand(QStringLiteral("bmjg"));
  const ItemSlots before = Tallyvo::defaultWindow().items;

  DocumentBox* made = documentWindowMaker().makeWindow(cls::QuickCalc);
  auto* other = dynamic_cast<TallyvoView*>(made);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->windowTitle(), QStringLiteral("中国Tallyvo"));
  other->runCommand(QStringLiteral("bmjg"));
  EXPECT_EQ(other->state().docText.size(), 9 + 100 * 82);
  EXPECT_NE(&other->state(), &Tallyvo::defaultWindow());
  EXPECT_EQ(Tallyvo::defaultWindow().items.order, before.order);
  EXPECT_EQ(Tallyvo::defaultWindow().items.shown, before.shown);
  ScriptedDialogs closing;
  ViewDialogs asked(closing);
  closing.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
  other->close();
  view->close();
  EXPECT_EQ(closing.prompts.size(), 2);
  QApplication::processEvents();
}

// Where each line of the box's first block of cells begins on screen (characters into the
// block), the layout being brought up to date first.
std::vector<int> cellLineStarts(QTextEdit& box) {
  QApplication::processEvents();
  QTextDocument& doc = *box.document();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.length() - 1 < 2 * kCellWidth) continue;
    doc.documentLayout()->blockBoundingRect(b);
    std::vector<int> starts;
    for (int i = 0; i < b.layout()->lineCount(); ++i) starts.push_back(b.layout()->lineAt(i).textStart());
    return starts;
  }
  return {};
}

// How many cells each line of the first block of cells holds.
std::vector<int> cellsPerLine(QTextEdit& box, int cells) {
  const std::vector<int> starts = cellLineStarts(box);
  std::vector<int> out;
  for (std::size_t i = 0; i < starts.size(); ++i)
    out.push_back(((i + 1 < starts.size() ? starts[i + 1] : cells * kCellWidth) - starts[i]) / kCellWidth);
  return out;
}

TEST(TallyvoWindow, TheBoxSetsTheCellsInColumnsNeverSplittingAnItem) {
  registerOnce();
  TallyvoView view(std::make_unique<Tallyvo>());
  // Short items and long ones with three signs "×" each: at the window's first size a long item
  // in the second place of a line ran past the box's edge and was split over two lines.
  QString sheet = QStringLiteral("速算下面各题：\r\n");
  for (int i = 0; i < 20; ++i)
    sheet += itemCell(i % 2 ? QStringLiteral("3.2 ×11 + 3.2 ×18 + 3.2 ×71") : QStringLiteral("58 ×89 + 58 ×32 - 58 ×21"));
  view.show();
  view.setBoxText(sheet);
  // Laying the cells out anew is no edit of the document.
  int edits = 0;
  QObject counting;  // the count's connection ends before `edits` does, whatever ends the test
  QObject::connect(view.richTextBox(), &QTextEdit::textChanged, &counting, [&edits] { ++edits; });
  view.richTextBox()->document()->setModified(false);
  int before = 0;
  for (const int width : {900, 1000, 1500, 2200, 400}) {
    view.resize(width, 640);
    const std::vector<int> starts = cellLineStarts(*view.richTextBox());
    ASSERT_FALSE(starts.empty()) << width;
    for (int at : starts) EXPECT_EQ(at % kCellWidth, 0) << "a line starts inside a cell at width " << width;
    const std::vector<int> perLine = cellsPerLine(*view.richTextBox(), 20);
    ASSERT_FALSE(perLine.empty());
    for (std::size_t i = 0; i + 1 < perLine.size(); ++i) EXPECT_EQ(perLine[i], perLine.front()) << width;
    // Two long items to a line at the first size, more in a wider box, at most four.
    if (width == 900) {
      EXPECT_GE(perLine.front(), 2);
    }
    if (width != 400) {
      EXPECT_GE(perLine.front(), before) << width;
    }
    EXPECT_LE(perLine.front(), 4);
    before = perLine.front();
  }
  EXPECT_EQ(view.richTextBox()->toPlainText(), withLineFeeds(sheet));
  EXPECT_EQ(edits, 0);
  EXPECT_FALSE(view.richTextBox()->document()->isModified());
}

TEST(TallyvoWindow, ASheetPrintsOnAtMostThreeA4PagesInColumns) {
  registerOnce();
  QBuffer nowhere;
  QPdfWriter printer(&nowhere);
  setUpPage(printer);
  for (const NumberMode mode : {NumberMode::Whole, NumberMode::Decimal}) {
    TallyvoView view(std::make_unique<Tallyvo>());
    view.show();
    view.resize(900, 640);
    numberMode() = isWhole(mode) ? kWhole : kDecimal;
    view.runCommand(QStringLiteral("bmjg"));
    ASSERT_EQ(view.state().docText.size(), 9 + 100 * kCellWidth);
    const std::vector<int> onScreen = cellsPerLine(*view.richTextBox(), 100);
    ASSERT_FALSE(onScreen.empty());
    EXPECT_GE(onScreen.front(), 2);
    const auto pages = layOutForPages(*view.richTextBox()->document(), printer);
    EXPECT_LE(pages->pageCount(), 3);
    QTextBlock cells = pages->begin().next();
    ASSERT_EQ(cells.length() - 1, 100 * kCellWidth);
    const QTextLayout* lines = cells.layout();
    ASSERT_GT(lines->lineCount(), 1);
    const int perLine = lines->lineAt(1).textStart() / kCellWidth;
    EXPECT_GE(perLine, 2);
    for (int i = 0; i < lines->lineCount(); ++i) EXPECT_EQ(lines->lineAt(i).textStart(), i * perLine * kCellWidth);
  }
}

TEST(TallyvoWindow, ColumnsFollowAnOpenedDocumentAndTheBoxIsDestroyedCleanly) {
  // The box's filter used to ask the box for its viewport on every event, also while the box was
  // being destroyed and no longer a text box (the sanitizer build reports that call).
  auto box = std::make_unique<QTextEdit>();
  wrapAtWholeCells(*box);
  box->resize(900, 400);
  box->show();
  QString cells;
  for (int i = 0; i < 12; ++i) cells += itemCell(QStringLiteral("12×3＝"));
  auto* opened = new QTextDocument(box.get());
  opened->setPlainText(cells);
  opened->setModified(false);
  int edits = 0;
  QObject counting;  // the count's connection ends before `edits` does, whatever ends the test
  QObject::connect(opened, &QTextDocument::contentsChanged, &counting, [&edits] { ++edits; });
  box->setDocument(opened);
  QApplication::processEvents();
  // Laying out the opened document in columns is no edit of it.
  EXPECT_EQ(edits, 0);
  EXPECT_FALSE(opened->isModified());
  const std::vector<int> perLine = cellsPerLine(*box, 12);
  ASSERT_FALSE(perLine.empty());
  EXPECT_GE(perLine.front(), 2);
  box.reset();
  QApplication::processEvents();
}

}  // namespace
}  // namespace kv::test
