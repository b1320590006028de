#include "papers/examview.h"

#include "papers/examresults.h"
#include "platform/commandguard.h"
#include "platform/commondialog.h"
#include "platform/fonts.h"
#include "core/random.h"
#include "core/twips.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextLayout>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kv {

namespace {

void withExamPorts(QWidget* owner, const std::function<void(ExamPorts&)>& command);

ExamClock*& clockOverride() {
  static ExamClock* c = nullptr;
  return c;
}

RandomSource*& randomOverride() {
  static RandomSource* r = nullptr;
  return r;
}

// Design-time places of the boxes, in twips.
constexpr int kBoxWidth = 6975, kBoxHeight = 855, kAnswerWidth = 2415;
int boxLeft(int i) { return i < 10 ? 120 : 9480; }
int answerLeft(int i) { return i < 10 ? 7080 : 16440; }
int boxTop(int i) { return i < 10 ? 1200 + 840 * i : 8760 - 840 * (i - 10); }

// The step buttons 一题 .. 交卷 keep their size and the first one its place; the others follow
// at one width and a small gap each, so that no button covers part of its neighbour (their
// original places, 600 to 720 twips apart, were narrower than the buttons).
constexpr int kComWidth = 735, kComGap = 45;
int comLeft(int i) { return 12120 + (i - 1) * (kComWidth + kComGap); }

void setFaceColour(QLineEdit* e) {
  e->setFrame(false);
  QPalette p = e->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Window));
  e->setPalette(p);
}

// The type of the boxes and captions, 宋体 15.75 points.
constexpr double kExamPoints = 15.75;
// The type of the item boxes may shrink down to this size so that a long problem shows whole.
constexpr double kSmallestQuestionPoints = 8;
// The blank around the text inside an item box, in pixels (the text box's own is 4).
constexpr int kQuestionMargin = 2;

// The height `text` takes when laid out as an item box lays it out, `width` pixels wide.
qreal laidOutHeight(const QString& text, const QFont& font, qreal width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    // The text box sets its lines on whole pixels.
    height += std::ceil(line.height());
  }
  layout.endLayout();
  return height;
}

}  // namespace

namespace {

// The room an item box gives its text.
struct QuestionRoom {
  qreal width;
  qreal height;
};
QuestionRoom questionRoom(const QPlainTextEdit* box) {
  const QRect inside = box->contentsRect();
  return {inside.width() - 2.0 * kQuestionMargin - box->cursorWidth(), inside.height() - 2.0 * kQuestionMargin - 1};
}

// The largest size, in steps of a quarter point from `base`'s down to the smallest, at which `text`
// fits in `room`; nothing when it does not fit even at the smallest.
std::optional<double> largestFittingPoints(const QString& text, const QuestionRoom& room, const QFont& base) {
  QFont font = base;
  for (double points = base.pointSizeF(); points >= kSmallestQuestionPoints; points -= 0.25) {
    font.setPointSizeF(points);
    if (laidOutHeight(text, font, room.width) <= room.height) return points;
  }
  return std::nullopt;
}

}  // namespace

void fitQuestionBoxes(std::span<QPlainTextEdit* const> boxes, const QFont& base) {
  // One type for the whole set: the largest at which every box shows its whole text.  A text too
  // long even at the smallest type does not pull the others down below it.
  double points = base.pointSizeF();
  for (QPlainTextEdit* box : boxes) {
    const auto fitting = largestFittingPoints(box->toPlainText(), questionRoom(box), base);
    points = std::min(points, fitting.value_or(kSmallestQuestionPoints));
  }
  QFont font = base;
  font.setPointSizeF(points);
  for (QPlainTextEdit* box : boxes) {
    const QString text = box->toPlainText();
    const QuestionRoom room = questionRoom(box);
    const bool fits = laidOutHeight(text, font, room.width) <= room.height;
    box->setFont(font);
    box->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Laid out anew in the type it keeps: a change of type alone that leaves the count of lines as
    // it was would leave the scroll range of the old type.
    box->setPlainText(text);
  }
}

void fitQuestionBox(QPlainTextEdit* box, const QFont& base) { fitQuestionBoxes(std::span(&box, 1), base); }

namespace {

void setRed(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, Qt::red);
  p.setColor(QPalette::WindowText, Qt::red);
  w->setPalette(p);
}

}  // namespace

void ExamView::setClock(ExamClock* clock) { clockOverride() = clock; }
void ExamView::setRandom(RandomSource* rnd) { randomOverride() = rnd; }

ExamView::ExamView(六年级数学分数试卷& state, WindowPort& windows)
    : QMainWindow(nullptr), state_(state), windows_(windows) {
  setWindowTitle(kExamCaption);
  auto* face = new QWidget(this);
  setCentralWidget(face);
  const QFont song = songFont(kExamPoints);
  buildHeader(face, song);
  buildSections(face, song);
  buildResults(face, song);

  resize(static_cast<int>(twipsToPixels(19050, logicalDpiX())), static_cast<int>(twipsToPixels(10740, logicalDpiY())));
  // Loading the window is the reset for a new pupil.
  state_.reset();
  tableShown_ = state_.tableChanges();
  push();
  text2_->setFocus();
}

// The heading, the exam length, the countdown, the name box and 确定.
void ExamView::buildHeader(QWidget* face, const QFont& song) {
  text1_ = new QLineEdit(face);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setFont(song);
  // The text stands at the top of its box, as in a multi-line box: the results grid covers the
  // box's lower part.
  text1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFaceColour(text1_);
  place(text1_, 120, 0, 5895, 735);

  text5_ = new QLineEdit(QStringLiteral("考试时间："), face);
  text5_->setObjectName(QStringLiteral("Text5"));
  text5_->setReadOnly(true);
  // These two narrow boxes are set in the system face of a Chinese desktop, 宋体 9 pt, and show
  // their texts from the beginning: "考试时间：" and "01:40:00" only just fit.
  const QFont small = songFont(9);
  text5_->setFont(small);
  setFaceColour(text5_);
  place(text5_, 6120, 120, 855, 240);
  text5_->setCursorPosition(0);
  text4_ = new QLineEdit(face);
  text4_->setObjectName(QStringLiteral("Text4"));
  text4_->setFont(small);
  setFaceColour(text4_);
  place(text4_, 6120, 360, 735, 240);

  countdown_ = new QLabel(face);
  countdown_->setObjectName(QStringLiteral("Label1_4"));
  countdown_->setWordWrap(true);
  place(countdown_, 7080, 120, 1335, 495);

  l1_ = new QLabel(QStringLiteral("姓名："), face);
  l1_->setObjectName(QStringLiteral("L1"));
  l1_->setFont(song);
  place(l1_, 8640, 120, 975, 495);
  text2_ = new QLineEdit(face);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setFont(song);
  text2_->setAttribute(Qt::WA_InputMethodEnabled, true);
  place(text2_, 9720, 120, 1215, 615);

  command1_ = new QPushButton(QStringLiteral("确定 "), face);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setFont(song);
  place(command1_, 11160, 120, 855, 615);
  connect(command1_, &QPushButton::clicked, this, [this] {
    run([this](ExamPorts& p) { state_.register_(p); });
    // A name refused (none typed) is typed again at once.
    if (state_.session() == ExamSession::NameEntry) text2_->setFocus();
  });
  // Enter in the name box is 确定.
  connect(text2_, &QLineEdit::returnPressed, command1_, [this] {
    if (command1_->isVisible()) command1_->click();
  });
}

// The step buttons 一题 .. 交卷, the column captions, and the item boxes with their answer boxes.
void ExamView::buildSections(QWidget* face, const QFont& song) {
  static const char16_t* comCaption[] = {u"", u"一题", u"二题", u"三题", u"四题", u"五题", u"六题", u"交卷"};
  for (int i = 1; i <= 7; ++i) {
    auto* b = new QPushButton(QString::fromUtf16(comCaption[i]), face);
    b->setObjectName(QStringLiteral("Com%1").arg(i));
    place(b, comLeft(i), 120, kComWidth, 375);
    connect(b, &QPushButton::clicked, this, [this, i] { run([this, i](ExamPorts& p) { state_.press(i, p); }); });
    com_[static_cast<std::size_t>(i)] = b;
  }

  static const char16_t* captionText[] = {u"试题", u"输入答案", u"试题", u"输入答案"};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QLabel(QString::fromUtf16(captionText[i]), face);
    c->setObjectName(QStringLiteral("Label1_%1").arg(i));
    c->setFont(song);
    if (i % 2 == 1) setRed(c);
    captions_[static_cast<std::size_t>(i)] = c;
  }

  for (int i = 0; i < kExamBoxes; ++i) {
    auto* q = new QPlainTextEdit(face);
    q->setObjectName(QStringLiteral("q%1").arg(i));
    q->setReadOnly(true);
    q->setFont(song);
    q->document()->setDocumentMargin(kQuestionMargin);
    q->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    q_[static_cast<std::size_t>(i)] = q;
    auto* l = new QLineEdit(face);
    l->setObjectName(QStringLiteral("l%1").arg(i));
    l->setFont(song);
    setRed(l);
    l_[static_cast<std::size_t>(i)] = l;
  }
}

// 下一个, the results grid, the unsaved results and the two timers.
void ExamView::buildResults(QWidget* face, const QFont& song) {
  command2_ = new QPushButton(QStringLiteral("下一个"), face);
  command2_->setObjectName(QStringLiteral("Command2"));
  QFont yahei(QStringLiteral("微软雅黑"), 22);
  yahei.setPointSizeF(21.75);
  yahei.setBold(true);
  yahei.setItalic(true);
  command2_->setFont(yahei);
  place(command2_, 12000, 4080, 1815, 855);
  connect(command2_, &QPushButton::clicked, this, [this] {
    run([this](ExamPorts&) {
      dropResults();
      state_.next();
    });
    // The next pupil types the name at once.
    text2_->setFocus();
  });

  grid_ = new QTableView(face);
  grid_->setObjectName(QStringLiteral("DataGrid1"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  place(grid_, 120, 360, 11055, 9015 + 450);
  {
    // The title line in Text1 stays readable above the grid, whatever the face's line height.
    const int titleBottom = text1_->y() + 2 + QFontMetrics(song).height();
    const QRect g = grid_->geometry();
    if (g.top() < titleBottom) grid_->setGeometry(g.left(), titleBottom, g.width(), g.bottom() - titleBottom + 1);
  }

  // Results that the database refused at the hand-in stay here for the teacher to write down.
  unsaved_ = new QLabel(face);
  unsaved_->setObjectName(QStringLiteral("Unsaved"));
  unsaved_->setWordWrap(true);
  unsaved_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setRed(unsaved_);
  unsaved_->hide();
  // The retry writes on a worker thread, so the window answers while the disk is slow or another
  // program holds the file; the exam takes what the stores gave once they are done.
  retry_ = new QTimer(this);
  retry_->setObjectName(QStringLiteral("RetryTimer"));
  retry_->setInterval(kExamRetryIntervalMs);
  connect(retry_, &QTimer::timeout, this, [this] { startRetry(); });
  retryWatcher_ = new QFutureWatcher<std::vector<ExamStoreAnswer>>(this);
  connect(retryWatcher_, &QFutureWatcherBase::finished, this, [this] { run([](ExamPorts&) {}); });

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { run([this](ExamPorts& p) { state_.tick(p); }); });
}

ExamView::~ExamView() {
  timer_->stop();
  retry_->stop();
  // A try under way may have written a row: the exam takes its answers before the view goes, so
  // that the next store writes into that row and never adds a second one.
  if (retryPending_) runViewCommand(nullptr, [this] { withExamPorts(nullptr, [this](ExamPorts& p) { takeRetry(p); }); }, kExamCaption);
  dropResults();
}

void ExamView::startRetry() {
  // Never beside a command (it may change what is unsaved) nor beside another try; a try that ended
  // while a command was running is taken now.
  if (busy_) return;
  if (retryPending_) {
    if (retryWatcher_->isFinished()) run([](ExamPorts&) {});
    return;
  }
  if (state_.unsaved().empty()) return;
  retryPending_ = true;
  retryWatcher_->setFuture(QtConcurrent::run(
      [path = databasePath(), records = state_.unsaved()] { return storeExamRecords(path, kExamRetryWaitMs, records); }));
}

// The exam takes the answers of the try under way, waiting for it if it is still storing: every
// command starts from what the file holds, so no store is made twice.
void ExamView::takeRetry(ExamPorts& p) {
  if (!retryPending_) return;
  retryPending_ = false;
  StoredExamAnswers answers(retryWatcher_->future().result());
  ExamPorts ports{p.rnd, p.dlg, p.clock, answers};
  state_.retryUnsaved(ports);
}

void ExamView::place(QWidget* w, int left, int top, int width, int height) {
  const double dpi = logicalDpiX();
  w->setGeometry(static_cast<int>(twipsToPixels(left, dpi)), static_cast<int>(twipsToPixels(top, dpi)),
                 static_cast<int>(twipsToPixels(width, dpi)), static_cast<int>(twipsToPixels(height, dpi)));
}

void ExamView::layoutBoxes() {
  const bool wide = state_.screen.wide;
  for (int i = 0; i < kExamBoxes; ++i) {
    const bool widened = wide && i < 10;
    place(q_[static_cast<std::size_t>(i)], boxLeft(i), boxTop(i), widened ? 2 * kBoxWidth : kBoxWidth, kBoxHeight);
    place(l_[static_cast<std::size_t>(i)], answerLeft(i) + (widened ? kBoxWidth : 0), boxTop(i), kAnswerWidth,
          kBoxHeight);
  }
  place(captions_[0], 120, 720, wide ? 2 * kBoxWidth : kBoxWidth, 495);
  place(captions_[1], 7080 + (wide ? kBoxWidth : 0), 720, 2415, 495);
  place(captions_[2], 9480, 720, kBoxWidth, 495);
  place(captions_[3], 16440, 720, 2295, 495);
  wideShown_ = wide;
}

void ExamView::pull() {
  ExamScreen& s = state_.screen;
  // A name locked by 确定 is the registered one, whatever the box holds.
  if (s.nameEditable) s.name = text2_->text();
  s.duration = text4_->text();
  for (int i = 0; i < kExamBoxes; ++i) s.answer[static_cast<std::size_t>(i)] = l_[static_cast<std::size_t>(i)]->text();
}

void ExamView::push() {
  const ExamScreen& s = state_.screen;
  text1_->setText(s.heading);
  if (text4_->text() != s.duration) text4_->setText(s.duration);
  if (!text4_->hasFocus()) text4_->setCursorPosition(0);
  if (text2_->text() != s.name) text2_->setText(s.name);
  text2_->setReadOnly(!s.nameEditable);
  countdown_->setText(s.countdown);
  countdown_->setVisible(s.countdownVisible);
  for (QWidget* w : {static_cast<QWidget*>(text4_), static_cast<QWidget*>(text5_), static_cast<QWidget*>(text2_),
                     static_cast<QWidget*>(l1_)})
    w->setVisible(s.entryVisible);
  command1_->setVisible(s.registerVisible);
  for (int i = 1; i <= 7; ++i) {
    com_[static_cast<std::size_t>(i)]->setVisible(s.buttonsVisible);
    com_[static_cast<std::size_t>(i)]->setEnabled(s.enabled[static_cast<std::size_t>(i)]);
  }
  command2_->setVisible(s.nextVisible);
  layoutBoxes();
  // The boxes on screen hold the items of one section: they share one type, fitted again whenever
  // one of them changes its text, its width or whether it shows.
  bool refit = false;
  for (int i = 0; i < kExamBoxes; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int fittedAt = s.boxVisible[k] ? q_[k]->width() : -1;
    if (q_[k]->toPlainText() != s.question[k] || fittedAt != fittedWidth_[k]) {
      if (q_[k]->toPlainText() != s.question[k]) q_[k]->setPlainText(s.question[k]);
      fittedWidth_[k] = fittedAt;
      refit = true;
    }
  }
  if (refit) {
    std::vector<QPlainTextEdit*> shown;
    for (int i = 0; i < kExamBoxes; ++i)
      if (s.boxVisible[static_cast<std::size_t>(i)]) shown.push_back(q_[static_cast<std::size_t>(i)]);
    fitQuestionBoxes(shown, songFont(kExamPoints));
  }
  for (int i = 0; i < kExamBoxes; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (l_[k]->text() != s.answer[k]) l_[k]->setText(s.answer[k]);
    q_[k]->setVisible(s.boxVisible[k]);
    l_[k]->setVisible(s.boxVisible[k]);
  }
  captions_[0]->setVisible(s.leftCaptionsVisible);
  captions_[1]->setVisible(s.leftCaptionsVisible);
  captions_[2]->setVisible(s.rightCaptionsVisible);
  captions_[3]->setVisible(s.rightCaptionsVisible);
  if (state_.countdownRunning()) {
    if (!timer_->isActive()) timer_->start();
  } else {
    timer_->stop();
  }
  if (state_.retryDue()) {
    if (!retry_->isActive()) retry_->start();
  } else {
    retry_->stop();
  }
  if (state_.tableChanges() != tableShown_ && s.resultsVisible) {
    tableShown_ = state_.tableChanges();
    showResults();
  }
  grid_->setVisible(s.resultsVisible);
  // Unsaved results stand beside the grid after a hand-in, and below the item boxes while the next
  // pupils register and sit, until the table has taken them.
  unsaved_->setText(s.unsaved);
  if (s.resultsVisible) {
    unsaved_->setFont(songFont(12));
    place(unsaved_, 11400, 5160, 7400, 4200);
  } else {
    unsaved_->setFont(songFont(9));
    place(unsaved_, 120, 9660, 18700, 1060);
  }
  unsaved_->setVisible(!s.unsaved.isEmpty());
}

void ExamView::showResults() {
  // The table is read again at every hand-in, after the pupil's counts were committed.
  dropResults();
  gridConnection_ = std::make_unique<DbConnection>(databasePath());
  QString failure;
  if (!gridConnection_->ok()) {
    failure = gridConnection_->error().message;
  } else {
    model_ = new QSqlQueryModel(this);
    model_->setQuery(QSqlQuery(examResultsQuery(), gridConnection_->database()));
    // Read every row now, so that no statement stays open on the file while the grid is shown.
    while (model_->canFetchMore()) model_->fetchMore();
    if (model_->lastError().isValid()) failure = databaseError(model_->lastError(), databasePath()).message;
    grid_->setModel(model_);
    // Every column, 合计 included, within the grid's width.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  }
  if (!failure.isEmpty()) {
    dropResults();
    // A database that already failed during this exam has been reported once; that is enough.
    if (!state_.storeFaultShown()) makeDialogPort(this)->message(failure, kExamCaption);
  }
}

void ExamView::dropResults() {
  // The model and its query go before the connection closes: a query outliving its connection
  // would hold on to a driver that is gone.
  grid_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
  gridConnection_.reset();
}

namespace {
// The exam's ports for one command: dialogs over `owner`, the program's database file, the clock.
void withExamPorts(QWidget* owner, const std::function<void(ExamPorts&)>& command) {
  std::unique_ptr<DialogPort> dlg = makeDialogPort(owner);
  SqlExamResults results(databasePath());
  ExamClock& clock = clockOverride() ? *clockOverride() : steadyExamClock();
  ExamPorts ports{randomOverride() ? *randomOverride() : programRandom(), *dlg, clock, results};
  command(ports);
}
}  // namespace

void ExamView::run(const std::function<void(ExamPorts&)>& command) {
  // A tick that falls due while a command waits on a message box is skipped, never run inside
  // that command; the next tick after it finds the time left (or hands in).
  if (busy_) return;
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(busy_);
  runViewCommand(
      this,
      [&] {
        pull();
        withExamPorts(this, [&](ExamPorts& p) {
          takeRetry(p);
          command(p);
        });
        push();
      },
      kExamCaption);
}

bool ExamView::mayEndProgram() {
  六年级数学分数试卷& state = 六年级数学分数试卷::defaultWindow();
  bool mayEnd = false;
  const auto ask = [&](ExamPorts& p) { mayEnd = state.mayEndProgram(p); };
  // Through the open window, so that a question waits for a message box it has open and the
  // window shows what the answer left; a window busy with a command keeps the program running.
  if (auto* view = qobject_cast<ExamView*>(WindowRegistry::instance().view(cls::Exam))) {
    view->run(ask);
    return mayEnd;
  }
  runViewCommand(nullptr, [&] { withExamPorts(nullptr, ask); }, kExamCaption);
  return mayEnd;
}

void ExamView::closeEvent(QCloseEvent* e) {
  // No close in the middle of a command (its message box is open); a tick that falls due while the
  // question is open waits for the answer, like one during a command.
  if (busy_) {
    e->ignore();
    return;
  }
  busy_ = true;
  // A fault in the question keeps the window open: the pupil's exam is not ended on a fault.
  bool mayClose = false;
  runViewCommand(this, [&] { mayClose = state_.mayClose(*makeDialogPort(this)); }, kExamCaption);
  busy_ = false;
  if (!mayClose) {
    e->ignore();
    return;
  }
  // An exam left by closing the window stops counting down and writes nothing more.
  timer_->stop();
  runViewCommand(
      this,
      [&] {
        state_.close();
        dropResults();
      },
      kExamCaption);
  e->accept();
  windows_.show(cls::MainWindow);
}

}  // namespace kv
