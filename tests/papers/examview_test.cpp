// The exam's Qt view under the offscreen platform: a countdown tick that falls due while a message
// box is open waits for it, a failing database is reported once during the exam, and a hand-in refused by a held
// lock is shown beside the grid and stored by the window's own retry once the lock goes.
#include "exam_support.h"
#include "papers/examview.h"
#include "papers/examresults.h"
#include "papers/register.h"
#include "fractions/bank.h"
#include "platform/commondialog.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kv {
namespace {

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Turns the event loop until `done` holds, each turn at most 20 ms long: a count of turns (a minute's
// worth, far past what any machine needs) keeps a broken build from turning it for ever, and bounds
// nothing the test asserts.
template <class Done>
bool turnUntil(Done done) {
  for (int turns = 0; turns < 3000 && !done(); ++turns) {
    QEventLoop turn;
    QTimer::singleShot(20, &turn, &QEventLoop::quit);
    turn.exec();
  }
  return done();
}

// A message box that stays open for a while as the time runs out.
class SlowMessages final : public DialogPort {
public:
  explicit SlowMessages(test::FakeClock& clock) : clock_(clock) {}
  bool askOkCancel(const QString&) override { return true; }
  QString inputText(const QString&, const QString&, const QString&) override { return {}; }
  void message(const QString& text, const QString&) override {
    messages << text;
    clock_.now += 10LL * 3600 * 1000;
    spin(1300);
  }
  QStringList messages;

private:
  test::FakeClock& clock_;
};

TEST(ExamViewCountdown, ATickDueDuringAMessageWaitsForItAndTheFailureIsShownOnceBeforeTheHandIn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ex06.db"));
  ASSERT_TRUE(ensureDatabase(path));
  setDatabasePathOverride(path);
  test::FakeClock clock;
  SlowMessages dlg(clock);
  setDialogPortFactory([&dlg](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
  ExamView::setClock(&clock);
  // Put back however the test ends: a later test must not reach this test's clock or dialogs.
  struct Restore {
    ~Restore() {
      ExamView::setClock(nullptr);
      setDialogPortFactory({});
      setDatabasePathOverride(QString());
    }
  } restore;
  test::FakeWindows windows;
  六年级数学分数试卷 state;
  {
    ExamView view(state, windows);
    view.show();
    view.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("孙八"));
    view.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_TRUE(state.row());
    view.findChild<QPushButton*>(QStringLiteral("Com1"))->click();
    ASSERT_EQ(state.section(), 1);
    ASSERT_TRUE(QFile::remove(path));

    view.findChild<QPushButton*>(QStringLiteral("Com2"))->click();
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].startsWith(QStringLiteral("找不到数据库文件"))) << dlg.messages[0].toStdString();
    // The section opened; the tick that fell due inside the message did not hand in there.
    EXPECT_EQ(state.session(), ExamSession::SectionShown);
    EXPECT_EQ(state.section(), 2);

    spin(1300);
    EXPECT_EQ(state.session(), ExamSession::HandedIn);
    // The hand-in says once more that the result is not stored, now that the exam is over.
    ASSERT_EQ(dlg.messages.size(), 2);
    EXPECT_TRUE(dlg.messages[1].endsWith(kExamStoreFailedAtHandIn)) << dlg.messages[1].toStdString();
    view.close();
  }
  EXPECT_EQ(windows.log, QStringList{QStringLiteral("show MDIForm1")});
}

// What the pupil reads: the duration and its caption from their first character, the results title
// above the grid, and every column of the grid (合计 last) without scrolling.
// A database file of its own, scripted messages and a hand-moved clock for the exam's views.
struct ViewRig {
  ViewRig() {
    path = dir.filePath(QStringLiteral("ex06.db"));
    made = dir.isValid() && ensureDatabase(path).has_value();
    setDatabasePathOverride(path);
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    ExamView::setClock(&clock);
  }
  ~ViewRig() {
    ExamView::setClock(nullptr);
    setDialogPortFactory({});
    setDatabasePathOverride(QString());
  }
  QTemporaryDir dir;
  QString path;
  bool made = false;
  test::FakeClock clock;
  test::ScriptedDialogs dlg;
  test::FakeWindows windows;
  六年级数学分数试卷 state;
};

TEST(ExamViewLayout, NarrowBoxesTitleAndGridStayReadable) {
  ViewRig rig;
  ASSERT_TRUE(rig.made);
  六年级数学分数试卷& state = rig.state;
  {
    ExamView view(state, rig.windows);
    view.show();
    auto* text4 = view.findChild<QLineEdit*>(QStringLiteral("Text4"));
    auto* text5 = view.findChild<QLineEdit*>(QStringLiteral("Text5"));
    EXPECT_EQ(text4->text(), QStringLiteral("01:40:00"));
    EXPECT_EQ(text4->cursorPosition(), 0);
    EXPECT_EQ(text5->cursorPosition(), 0);
    view.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("周九"));
    view.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (int k = 1; k <= 7; ++k) {
      view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
      EXPECT_EQ(text4->cursorPosition(), 0) << k;
    }
    ASSERT_EQ(state.session(), ExamSession::HandedIn);
    auto* text1 = view.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* grid = view.findChild<QTableView*>(QStringLiteral("DataGrid1"));
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(text1->text(), kExamResultsTitle);
    EXPECT_LE(text1->y() + text1->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottom(), grid->y());
    ASSERT_NE(grid->model(), nullptr);
    ASSERT_EQ(grid->model()->columnCount(), 8);
    EXPECT_LE(grid->columnViewportPosition(7) + grid->columnWidth(7), grid->viewport()->width());
    view.close();
  }
  EXPECT_TRUE(rig.dlg.messages.isEmpty()) << rig.dlg.messages.join(u'|').toStdString();
}

TEST(ExamViewHandIn, UnderAHeldLockTheRetryStoresAwayFromTheWindowAndTheCountsStayBesideTheGridUntilThen) {
  ViewRig rig;
  ASSERT_TRUE(rig.made);
  六年级数学分数试卷& state = rig.state;
  const QString& path = rig.path;
  test::ScriptedDialogs& dlg = rig.dlg;
  {
    ExamView view(state, rig.windows);
    view.show();
    view.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("吴十"));
    view.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (int k = 1; k <= 6; ++k) view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
    ASSERT_EQ(state.section(), 6);
    view.findChild<QLineEdit*>(QStringLiteral("l0"))->setText(state.key.wordProblems[0]);

    // Another program holds the write lock at the hand-in, and until the test lets go.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    view.findChild<QPushButton*>(QStringLiteral("Com7"))->click();
    ASSERT_EQ(state.session(), ExamSession::HandedIn);
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].endsWith(kExamStoreFailedAtHandIn));
    auto* note = view.findChild<QLabel*>(QStringLiteral("Unsaved"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(kExamUnsavedRetrying));
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("六题 1，合计 1"))) << note->text().toStdString();

    // The window answers while a try waits on the file: its event loop turns (a posted event is
    // handled) while the try is under way.  A store on the window's thread would begin and end
    // within one event, and no turn of the loop would ever see it under way.
    EXPECT_TRUE(turnUntil([&] {
      bool handled = false;
      QTimer::singleShot(0, &view, [&handled] { handled = true; });
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      return handled && view.retryUnderWay();
    }));
    EXPECT_FALSE(state.unsaved().empty());
    EXPECT_TRUE(note->text().startsWith(kExamUnsavedRetrying));

    // Once the other program lets go, a later try stores the result.
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
    EXPECT_TRUE(turnUntil([&] { return state.unsaved().empty(); }));
    EXPECT_EQ(note->text(), kExamSavedLater);
    auto* grid = view.findChild<QTableView*>(QStringLiteral("DataGrid1"));
    ASSERT_NE(grid->model(), nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 6)).toInt(), 1);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 7)).toInt(), 1);
    EXPECT_EQ(dlg.messages.size(), 1);
    view.close();
    other = QSqlDatabase();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  const auto stored = SqlExamResults(path).rows();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].total, QVariant(1));
}

// No step button covers another, nor the registration button beside them.
TEST(ExamViewLayout, StepButtonsStandApart) {
  test::FakeWindows windows;
  六年级数学分数试卷 state;
  ExamView view(state, windows);
  view.show();
  QApplication::processEvents();
  std::vector<QPushButton*> buttons{view.findChild<QPushButton*>(QStringLiteral("Command1"))};
  for (int k = 1; k <= 7; ++k) buttons.push_back(view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k)));
  for (std::size_t a = 0; a < buttons.size(); ++a) {
    ASSERT_NE(buttons[a], nullptr);
    EXPECT_LE(buttons[a]->geometry().right(), view.centralWidget()->width());
    for (std::size_t b = a + 1; b < buttons.size(); ++b)
      EXPECT_FALSE(buttons[a]->geometry().intersects(buttons[b]->geometry()))
          << buttons[a]->text().toStdString() << " / " << buttons[b]->text().toStdString();
  }
}

// Closing mid-exam asks first; 取消 keeps the exam running.  Confirmed, the window goes, and when
// it is opened again nothing of the left exam stands on it, its countdown included.
// A results file of its own, scripted dialogs and a hand-moved clock for the exam views of a test.
struct ExamViewEnv {
  ExamViewEnv() {
    EXPECT_TRUE(ensureDatabase(dir.filePath(QStringLiteral("ex06.db"))));
    setDatabasePathOverride(dir.filePath(QStringLiteral("ex06.db")));
    setDialogPortFactory([this](QWidget*) { return std::make_unique<ForwardDialogPort>(dlg); });
    ExamView::setClock(&clock);
  }
  // Also the random source a test may have set: a test that stops early leaves none behind.
  ~ExamViewEnv() {
    ExamView::setRandom(nullptr);
    ExamView::setClock(nullptr);
    setDialogPortFactory({});
    setDatabasePathOverride(QString());
  }
  QTemporaryDir dir;
  test::FakeClock clock;
  test::ScriptedDialogs dlg;
  test::FakeWindows windows;
};

TEST(ExamViewClosing, MidExamAsksAndTheReopenedWindowStartsAfresh) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  六年级数学分数试卷 state;
  {
    auto view = std::make_unique<ExamView>(state, windows);
    view->show();
    view->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("吴十"));
    view->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    view->findChild<QPushButton*>(QStringLiteral("Com1"))->click();
    clock.now += 3000;
    spin(1200);
    auto* countdown = view->findChild<QLabel*>(QStringLiteral("Label1_4"));
    ASSERT_TRUE(countdown->isVisible());
    ASSERT_TRUE(countdown->text().startsWith(QStringLiteral("剩余时间：")));

    dlg.okAnswers = {false};
    EXPECT_FALSE(view->close());
    EXPECT_EQ(dlg.prompts, QStringList{kExamCloseQuestion});
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(state.countdownRunning());
    EXPECT_TRUE(windows.log.isEmpty());

    dlg.okAnswers = {true};
    EXPECT_TRUE(view->close());
    EXPECT_FALSE(state.countdownRunning());
    EXPECT_EQ(windows.log, QStringList{QStringLiteral("show MDIForm1")});
  }
  {
    ExamView again(state, windows);
    again.show();
    spin(1200);
    EXPECT_FALSE(again.findChild<QLabel*>(QStringLiteral("Label1_4"))->isVisible());
    EXPECT_TRUE(again.findChild<QPushButton*>(QStringLiteral("Command1"))->isVisible());
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(again.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->isEnabled());
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QString());
    // Nothing of the left exam is asked about when this window, with no exam under way, closes.
    dlg.prompts.clear();
    EXPECT_TRUE(again.close());
    EXPECT_TRUE(dlg.prompts.isEmpty());
  }
}

// 下一个 with a result the table refused: its counts stay in sight below the item boxes, covering
// none; the window closed and opened again keeps them and goes on trying; the program's end asks
// before they are lost and ends without a word once one more try stored them.
TEST(ExamViewHandIn, UnsavedCountsOutliveNextAndReopeningAndAreAskedAboutAtTheEnd) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  六年级数学分数试卷& state = 六年级数学分数试卷::defaultWindow();
  QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
  holder.setDatabaseName(dir.filePath(QStringLiteral("ex06.db")));
  ASSERT_TRUE(holder.open());
  {
    auto view = std::make_unique<ExamView>(state, windows);
    view->show();
    view->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("郑九"));
    view->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (int k = 1; k <= 6; ++k) view->findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
    ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    view->findChild<QPushButton*>(QStringLiteral("Com7"))->click();
    ASSERT_EQ(state.unsaved().size(), 1u);
    view->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    ASSERT_EQ(state.session(), ExamSession::NameEntry);
    auto* note = view->findChild<QLabel*>(QStringLiteral("Unsaved"));
    ASSERT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("郑九：一题 0，二题 0，三题 0，四题 0，五题 0，六题 0，合计 0")))
        << note->text().toStdString();
    EXPECT_LE(note->geometry().bottom(), view->centralWidget()->height());
    for (QWidget* w : view->centralWidget()->findChildren<QWidget*>()) {
      if (w != note && w->isVisible() && w->parentWidget() == view->centralWidget()) {
        EXPECT_FALSE(w->geometry().intersects(note->geometry())) << w->objectName().toStdString();
      }
    }
    EXPECT_TRUE(view->close());
  }
  {
    ExamView again(state, windows);
    again.show();
    EXPECT_TRUE(again.findChild<QLabel*>(QStringLiteral("Unsaved"))->isVisible());
    EXPECT_TRUE(again.findChild<QTimer*>(QStringLiteral("RetryTimer"))->isActive());
    again.close();
  }
  const QStringList before = dlg.prompts;
  dlg.okAnswers = {false};
  EXPECT_FALSE(ExamView::mayEndProgram());
  ASSERT_EQ(dlg.prompts.size(), before.size() + 1);
  EXPECT_TRUE(dlg.prompts.back().startsWith(kExamQuitUnsaved + QStringLiteral("\n郑九："))) << dlg.prompts.back().toStdString();
  QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
  EXPECT_TRUE(ExamView::mayEndProgram());
  EXPECT_EQ(dlg.prompts.size(), before.size() + 1);
  EXPECT_TRUE(state.unsaved().empty());
  state.reset();
  holder.close();
  holder = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("holder"));
  const auto stored = SqlExamResults(dir.filePath(QStringLiteral("ex06.db"))).rows();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].total, QVariant(0));
}

// A key pressed in a widget, as the keyboard gives it.
void typeKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// The name box: empty and with the focus when the window opens and after 下一个, Enter in it is
// 确定, and from 确定 to 下一个 nothing typed changes it, so the marks go under the registered name.
// The exam length typed in 考试时间 stays for the next pupil; a window opened anew starts from the
// default again.
TEST(ExamViewNames, TheNameBoxIsEmptyAtEachNewPupilAndLockedFromRegistration) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  六年级数学分数试卷 state;
  {
    ExamView view(state, windows);
    view.show();
    QApplication::processEvents();
    auto* name = view.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* length = view.findChild<QLineEdit*>(QStringLiteral("Text4"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(view.focusWidget(), name);
    length->setText(QStringLiteral("00:20:00"));
    name->setText(QStringLiteral("冯一"));
    typeKey(name, Qt::Key_Return);
    ASSERT_EQ(state.session(), ExamSession::Registered);
    EXPECT_TRUE(name->isReadOnly());
    typeKey(name, Qt::Key_End);
    typeKey(name, Qt::Key_A, QStringLiteral("二"));
    typeKey(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QStringLiteral("冯一"));
    typeKey(name, Qt::Key_Return);  // a second Enter registers nothing more
    for (int k = 1; k <= 7; ++k) view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
    ASSERT_EQ(state.session(), ExamSession::HandedIn);

    view.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(view.focusWidget(), name);
    EXPECT_EQ(length->text(), QStringLiteral("00:20:00"));
    typeKey(name, Qt::Key_Return);  // nobody's name: refused
    EXPECT_EQ(dlg.messages, QStringList{kExamNameMissing});
    EXPECT_EQ(state.session(), ExamSession::NameEntry);
    view.close();
  }
  {
    ExamView again(state, windows);
    again.show();
    QApplication::processEvents();
    auto* name = again.findChild<QLineEdit*>(QStringLiteral("Text2"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(again.focusWidget(), name);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("Text4"))->text(), kExamDefaultDuration);
    again.close();
  }
  const auto rows = SqlExamResults(dir.filePath(QStringLiteral("ex06.db"))).rows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].name, QStringLiteral("冯一"));
  EXPECT_EQ((*rows)[0].total, QVariant(0));
}

// Whether box `q` shows its whole text: no line is out of sight behind a scroll bar.
bool showsWholeText(QPlainTextEdit* q) { return q->verticalScrollBar()->maximum() == 0; }

// Over seeded exams, every item box of every section shows its whole text at the window's size;
// the short items of section 一 keep the full type, and the boxes of a section share one type, the
// largest at which all of them show whole: a point more and one of them would scroll.  (The fit
// measures in pixels, on the safe side of the box's scroll range, which counts whole lines: a
// quarter point more may still leave the range at 0.)
TEST(ExamViewLayout, EveryQuestionShowsWholeWithoutScrolling) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    test::ScriptedRandom rnd(seed);
    ExamView::setRandom(&rnd);
    六年级数学分数试卷 state;
    ExamView view(state, windows);
    view.show();
    view.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("卫%1").arg(seed));
    view.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    for (int k = 1; k <= 6; ++k) {
      view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
      QApplication::processEvents();
      ASSERT_EQ(state.section(), k);
      std::vector<QPlainTextEdit*> shown;
      for (int i = 0; i < kExamBoxes; ++i) {
        auto* q = view.findChild<QPlainTextEdit*>(QStringLiteral("q%1").arg(i));
        if (!q->isVisible()) continue;
        shown.push_back(q);
        EXPECT_TRUE(showsWholeText(q)) << "section " << k << " box " << i << ": " << q->toPlainText().toStdString();
        if (k == 1) {
          EXPECT_EQ(q->font().pointSizeF(), 15.75) << q->toPlainText().toStdString();
        }
      }
      ASSERT_FALSE(shown.empty());
      const double points = shown.front()->font().pointSizeF();
      for (QPlainTextEdit* q : shown) EXPECT_EQ(q->font().pointSizeF(), points) << "section " << k;
      if (points + 1.0 <= 15.75) {
        bool oneScrolls = false;
        for (QPlainTextEdit* q : shown) {
          QFont larger = q->font();
          larger.setPointSizeF(points + 1.0);
          q->setFont(larger);
          q->setPlainText(q->toPlainText());
        }
        QApplication::processEvents();
        for (QPlainTextEdit* q : shown) oneScrolls = oneScrolls || !showsWholeText(q);
        EXPECT_TRUE(oneScrolls) << "section " << k << " could have had " << points + 1.0 << " pt";
      }
    }
    view.findChild<QPushButton*>(QStringLiteral("Com7"))->click();
    view.close();
  }
  ExamView::setRandom(nullptr);
}

// Every problem of the bank shows whole in a box of section 六.
TEST(ExamViewLayout, EveryBankProblemShowsWholeInTheWideBox) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  六年级数学分数试卷 state;
  ExamView view(state, windows);
  view.show();
  view.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("褚二"));
  view.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  for (int k = 1; k <= 6; ++k) view.findChild<QPushButton*>(QStringLiteral("Com%1").arg(k))->click();
  ASSERT_TRUE(state.screen.wide);
  auto* q = view.findChild<QPlainTextEdit*>(QStringLiteral("q9"));
  for (int n = 1; n <= kBankSize; ++n) {
    q->setPlainText(QStringLiteral("10") + bankProblemText(n));
    fitQuestionBox(q, songFont(15.75));
    QApplication::processEvents();
    EXPECT_TRUE(showsWholeText(q)) << n << " at " << q->font().pointSizeF() << " pt";
  }
  view.close();
}

// The program's end with the exam window open mid-exam asks through that window as its closing
// does; 取消 keeps the exam running, and nothing more is asked when nothing would be lost.
TEST(ExamViewClosing, TheProgramsEndMidExamAsksThroughTheOpenWindow) {
  ExamViewEnv env;
  auto& [dir, clock, dlg, windows] = env;
  registerPaperWindows();
  WindowRegistry& reg = WindowRegistry::instance();
  reg.show(cls::Exam);
  QWidget* view = reg.view(cls::Exam);
  ASSERT_NE(view, nullptr);
  六年级数学分数试卷& state = 六年级数学分数试卷::defaultWindow();
  view->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("钱七"));
  view->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  view->findChild<QPushButton*>(QStringLiteral("Com1"))->click();
  ASSERT_EQ(state.session(), ExamSession::SectionShown);

  dlg.okAnswers = {false};
  EXPECT_FALSE(reg.mayEnd());
  EXPECT_EQ(dlg.prompts, QStringList{kExamCloseQuestion});
  EXPECT_EQ(state.session(), ExamSession::SectionShown);
  EXPECT_TRUE(state.countdownRunning());
  dlg.okAnswers = {true};
  EXPECT_TRUE(reg.mayEnd());
  EXPECT_EQ(dlg.prompts, (QStringList{kExamCloseQuestion, kExamCloseQuestion}));

  dlg.okAnswers = {true};
  EXPECT_TRUE(view->close());
  QApplication::processEvents();
  state.reset();
}

}  // namespace
}  // namespace kv
