// The exam under the offscreen platform: main menu → 考试无纸化 → name → 一题 … 六题 → 交卷 →
// the grid shows the pupil's row; then a second pupil whose time runs out.
#include "app/registry.h"
#include "papers/exam.h"
#include "papers/examresults.h"
#include "papers/examview.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"
#include "support/scripted.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

class HandClock final : public ExamClock {
public:
  qint64 now = 5'000;
  qint64 nowMs() override { return now; }
};

template <class W>
W* child(QWidget* w, const QString& name) {
  W* c = w->findChild<W*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

void press(QWidget* exam, const QString& button) {
  auto* b = child<QPushButton>(exam, button);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isVisible()) << button.toStdString();
  ASSERT_TRUE(b->isEnabled()) << button.toStdString();
  b->click();
  QApplication::processEvents();
}

// The program with its database in a temporary folder, its questions scripted and the exam's clock
// in the test's hand; all of it is put back when the test ends, whether it passed or not.
class ExamRoad : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    setDatabasePathOverride(path);
    ASSERT_TRUE(ensureDatabase(path));
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    ExamView::setClock(&clock);
    registerAll();
  }
  void TearDown() override {
    ExamView::setClock(nullptr);
    setDialogPortFactory({});
    setDatabasePathOverride(QString());
  }

  // 考试无纸化 of the main menu: the main window goes, the exam opens with its default time and
  // neither the sections nor the grid yet.
  void openExam(QWidget*& exam) {
    reg.show(cls::MainWindow);
    QApplication::processEvents();
    auto* item = reg.view(cls::MainWindow)->findChild<QAction*>(QStringLiteral("考试无纸化"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(reg.isLoaded(cls::MainWindow));
    exam = reg.view(cls::Exam);
    ASSERT_NE(exam, nullptr);
    EXPECT_TRUE(exam->isVisible());
    EXPECT_EQ(exam->windowTitle(), QStringLiteral("考试无纸化——六年级数学分数试卷"));
    EXPECT_EQ(child<QLineEdit>(exam, QStringLiteral("Text4"))->text(), QStringLiteral("01:40:00"));
    EXPECT_FALSE(child<QPushButton>(exam, QStringLiteral("Com1"))->isEnabled());
    EXPECT_FALSE(child<QWidget>(exam, QStringLiteral("DataGrid1"))->isVisible());
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
  test::ScriptedDialogs dlg;
  HandClock clock;
  WindowRegistry& reg = WindowRegistry::instance();
};

TEST_F(ExamRoad, FromTheMainMenuThroughSixSectionsToTheRowInTheGrid) {
  六年级数学分数试卷& state = 六年级数学分数试卷::defaultWindow();
  QWidget* exam = nullptr;
  ASSERT_NO_FATAL_FAILURE(openExam(exam));

  // No name, no exam.
  child<QLineEdit>(exam, QStringLiteral("Text2"))->setText(QString());
  press(exam, QStringLiteral("Command1"));
  EXPECT_EQ(dlg.messages, QStringList{kExamNameMissing});
  EXPECT_FALSE(child<QPushButton>(exam, QStringLiteral("Com1"))->isEnabled());

  child<QLineEdit>(exam, QStringLiteral("Text2"))->setText(QStringLiteral("赵六"));
  press(exam, QStringLiteral("Command1"));
  EXPECT_FALSE(child<QPushButton>(exam, QStringLiteral("Command1"))->isVisible());
  press(exam, QStringLiteral("Com1"));
  EXPECT_EQ(child<QLineEdit>(exam, QStringLiteral("Text1"))->text(), QStringLiteral("一、口算下面各题（20%）："));
  EXPECT_EQ(child<QPlainTextEdit>(exam, QStringLiteral("q0"))->toPlainText(), state.itemState.items.expr[1]);
  EXPECT_EQ(child<QPlainTextEdit>(exam, QStringLiteral("q19"))->toPlainText(), state.itemState.items.expr[20]);
  EXPECT_TRUE(child<QLabel>(exam, QStringLiteral("Label1_4"))->isVisible());
  // Box 10 stands in the lowest row of the right column, box 19 in its top row.
  EXPECT_GT(child<QWidget>(exam, QStringLiteral("q10"))->y(), child<QWidget>(exam, QStringLiteral("q19"))->y());

  child<QLineEdit>(exam, QStringLiteral("l0"))->setText(state.key.items[1]);
  child<QLineEdit>(exam, QStringLiteral("l1"))->setText(state.key.items[2]);
  for (int k = 2; k <= 5; ++k) press(exam, QStringLiteral("Com%1").arg(k));
  EXPECT_FALSE(child<QWidget>(exam, QStringLiteral("l10"))->isVisible());
  EXPECT_TRUE(child<QWidget>(exam, QStringLiteral("l9"))->isVisible());
  const int narrow = child<QWidget>(exam, QStringLiteral("q0"))->width();
  press(exam, QStringLiteral("Com6"));
  EXPECT_EQ(child<QWidget>(exam, QStringLiteral("q0"))->width(), 2 * narrow);
  EXPECT_TRUE(child<QPlainTextEdit>(exam, QStringLiteral("q9"))->toPlainText().startsWith(QStringLiteral("10、")));
  child<QLineEdit>(exam, QStringLiteral("l0"))->setText(state.key.wordProblems[0]);
  press(exam, QStringLiteral("Com7"));

  auto* grid = child<QTableView>(exam, QStringLiteral("DataGrid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  EXPECT_EQ(child<QLineEdit>(exam, QStringLiteral("Text1"))->text(), kExamResultsTitle);
  EXPECT_FALSE(child<QWidget>(exam, QStringLiteral("Com7"))->isVisible());
  EXPECT_FALSE(child<QWidget>(exam, QStringLiteral("q0"))->isVisible());
  EXPECT_TRUE(child<QWidget>(exam, QStringLiteral("Command2"))->isVisible());
  QAbstractItemModel* m = grid->model();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->rowCount(), 1);
  ASSERT_EQ(m->columnCount(), 8);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
  EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("合计"));
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("赵六"));
  EXPECT_EQ(m->data(m->index(0, 1)).toInt(), 2);
  EXPECT_EQ(m->data(m->index(0, 6)).toInt(), 1);
  EXPECT_EQ(m->data(m->index(0, 7)).toInt(), 3);
  // Committed: another connection (a program started after this one was killed) reads it.
  auto stored = SqlExamResults(path).rows();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].total, QVariant(3));

  // The next pupil starts with an empty name box; the time runs out in section 二.
  press(exam, QStringLiteral("Command2"));
  EXPECT_FALSE(grid->isVisible());
  EXPECT_TRUE(child<QLineEdit>(exam, QStringLiteral("Text2"))->text().isEmpty());
  child<QLineEdit>(exam, QStringLiteral("Text2"))->setText(QStringLiteral("钱七"));
  press(exam, QStringLiteral("Command1"));
  press(exam, QStringLiteral("Com1"));
  press(exam, QStringLiteral("Com2"));
  child<QLineEdit>(exam, QStringLiteral("l0"))->setText(state.key.items[21]);
  clock.now += 6000 * 1000;
  QElapsedTimer waited;
  waited.start();
  // The clock only stops the wait should the grid never show; a busy machine may take long.
  while (!grid->isVisible() && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(grid->isVisible());
  m = grid->model();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("钱七"));
  EXPECT_EQ(m->data(m->index(1, 2)).toInt(), 1);
  EXPECT_TRUE(m->data(m->index(1, 3)).isNull());
  EXPECT_EQ(m->data(m->index(1, 7)).toInt(), 1);
  EXPECT_EQ(dlg.messages, QStringList{kExamNameMissing});

  // Closing brings the main window back.
  exam->close();
  QApplication::processEvents();
  EXPECT_FALSE(reg.isLoaded(cls::Exam));
  EXPECT_TRUE(reg.isLoaded(cls::MainWindow));
  EXPECT_FALSE(state.countdownRunning());
  reg.unload(cls::MainWindow);
}

}  // namespace
}  // namespace kv
