// The window Tallyvo under the offscreen platform: opened from the main menu, its menu bar, the
// two commands on the box, 退出 and closing.
#include "frame/mainmenu.h"
#include "frame/mainwindow.h"
#include "platform/appstate.h"
#include "quickcalc/cellwrap.h"
#include "quickcalc/register.h"
#include "quickcalc/tallyvoview.h"
#include "support/scripted.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QAbstractTextDocumentLayout>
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

TEST(TallyvoWindow, TheBoxWrapsBetweenCellsNeverInsideAnItem) {
  registerOnce();
  TallyvoView view(std::make_unique<Tallyvo>());
  // Short items and long ones with three signs "×" each: at the window's first size a long item
  // in the second place of a line ran past the box's edge and was split over two lines.
  QString sheet = QStringLiteral("速算下面各题：\r\n");
  for (int i = 0; i < 20; ++i)
    sheet += itemCell(i % 2 ? QStringLiteral("3.2 ×11 + 3.2 ×18 + 3.2 ×71") : QStringLiteral("58 ×89 + 58 ×32 - 58 ×21"));
  view.show();
  view.setBoxText(sheet);
  struct Case {
    int width;
    int cellsPerLine;
  };
  for (const Case c : {Case{900, 1}, Case{1000, 1}, Case{1500, 2}, Case{2200, 3}}) {
    view.resize(c.width, 640);
    const std::vector<int> starts = cellLineStarts(*view.richTextBox());
    ASSERT_FALSE(starts.empty()) << c.width;
    for (int at : starts) EXPECT_EQ(at % kCellWidth, 0) << "a line starts inside a cell at width " << c.width;
    EXPECT_EQ(static_cast<int>(starts.size()), (20 + c.cellsPerLine - 1) / c.cellsPerLine) << c.width;
  }
  // A narrower box than one cell keeps one cell per line and scrolls sideways.
  view.resize(400, 640);
  for (int at : cellLineStarts(*view.richTextBox())) EXPECT_EQ(at % kCellWidth, 0);
}

TEST(TallyvoWindow, AWrappedBoxFollowsItsFontAndIsDestroyedCleanly) {
  // The box's filter used to ask the box for its viewport on every event, also while the box was
  // being destroyed and no longer a text box (the sanitizer build reports that call).
  auto box = std::make_unique<QTextEdit>();
  wrapAtWholeCells(*box);
  box->resize(1500, 400);
  box->show();
  QApplication::processEvents();
  const int before = box->lineWrapColumnOrWidth();
  EXPECT_EQ(before, wholeCellWrapWidth(*box, box->viewport()->width()));
  QFont f = box->font();
  f.setPointSizeF(f.pointSizeF() * 2);
  box->setFont(f);
  box->document()->setDefaultFont(f);
  QApplication::processEvents();
  EXPECT_EQ(box->lineWrapColumnOrWidth(), wholeCellWrapWidth(*box, box->viewport()->width()));
  box.reset();
  QApplication::processEvents();
}

}  // namespace
}  // namespace kv::test
