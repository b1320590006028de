#pragma once
// The Qt view of the exam window 六年级数学分数试卷: the name and duration boxes, the buttons
// 一题 .. 交卷, twenty item boxes with their answer boxes, the countdown and the results grid.
// Every button runs a command of the window's state; the view copies the typed texts in before
// and the state's screen out after.
#include "papers/exam.h"
#include "papers/examresults.h"
#include "platform/windows.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <array>
#include <span>
#include <functional>
#include <memory>

class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTimer;

namespace kv {

class DbConnection;

// Sets one type for all of `boxes`: the largest, no larger than `base`, at which every box shows its
// whole text at its size without scrolling.  A text too long even at the smallest type keeps its
// scroll bar, so that none of it is out of reach.
void fitQuestionBoxes(std::span<QPlainTextEdit* const> boxes, const QFont& base);
// The same for one box alone.
void fitQuestionBox(QPlainTextEdit* box, const QFont& base);

class ExamView : public QMainWindow {
  Q_OBJECT
public:
  ExamView(六年级数学分数试卷& state, WindowPort& windows);
  ~ExamView() override;

  // The clock the exam windows count down on; nullptr restores the program's monotonic clock.
  static void setClock(ExamClock* clock);
  // The random source the exam windows draw from; nullptr restores the program's own.
  static void setRandom(RandomSource* rnd);

  六年级数学分数试卷& state() { return state_; }

  // Before the program ends: asks about the exam of the default window (see
  // 六年级数学分数试卷::mayEndProgram), through its view when it is open.
  static bool mayEndProgram();

  // Whether a try to store the unsaved results is under way, or done and not yet taken by the exam.
  bool retryUnderWay() const { return retryPending_; }

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void buildHeader(QWidget* face, const QFont& song);
  void buildSections(QWidget* face, const QFont& song);
  void buildResults(QWidget* face, const QFont& song);
  void run(const std::function<void(ExamPorts&)>& command);
  void startRetry();
  void takeRetry(ExamPorts& p);
  void pull();
  void push();
  void place(QWidget* w, int left, int top, int width, int height);
  void layoutBoxes();
  void showResults();
  void dropResults();

  六年级数学分数试卷& state_;
  WindowPort& windows_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text5_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLabel* countdown_ = nullptr;
  QLabel* l1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* command1_ = nullptr;
  std::array<QPushButton*, 8> com_{};
  std::array<QLabel*, 4> captions_{};
  std::array<QPlainTextEdit*, kExamBoxes> q_{};
  std::array<int, kExamBoxes> fittedWidth_{};  // the width each item box's type was fitted to
  std::array<QLineEdit*, kExamBoxes> l_{};
  QPushButton* command2_ = nullptr;
  QTableView* grid_ = nullptr;
  QSqlQueryModel* model_ = nullptr;
  std::unique_ptr<DbConnection> gridConnection_;
  QTimer* timer_ = nullptr;
  QLabel* unsaved_ = nullptr;
  QTimer* retry_ = nullptr;
  // The try under way: its stores run on a worker thread; the exam takes their answers here.
  QFutureWatcher<std::vector<ExamStoreAnswer>>* retryWatcher_ = nullptr;
  bool retryPending_ = false;
  int tableShown_ = 0;
  bool busy_ = false;
  bool wideShown_ = false;
};

}  // namespace kv
