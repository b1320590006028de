#include "numbertheory/workbenchview.h"

#include "platform/boxscroll.h"
#include "platform/commandguard.h"
#include "platform/fonts.h"
#include "platform/menubuilder.h"
#include "platform/windows.h"

#include <QCloseEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace kv {
namespace {

// A calculation's progress dialog shows this many milliseconds after 计算: one over sooner (nearly
// every one) shows nothing, and one that keeps her waiting says so, with 取消, within half a second.
constexpr int kProgressShownAfterMs = 400;

QPlainTextEdit* inputBox(QWidget* parent, const QString& name, const QFont& font) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(name);
  t->setFont(font);
  t->setFixedHeight(QFontMetrics(font).height() * 2 + 12);
  t->setTabChangesFocus(true);
  // A pasted number of many thousand digits has no place to wrap; laying it out wrapped would
  // freeze the window.
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  return t;
}

// Whether the text holds a run of characters without a blank or line break longer than `limit`
// (a big number).
bool hasLongRun(const QString& text, qsizetype limit) {
  qsizetype run = 0;
  for (QChar c : text) {
    run = (c == u' ' || c == u'\n' || c == u'\r') ? 0 : run + 1;
    if (run > limit) return true;
  }
  return false;
}

}  // namespace

QProgressDialog* progressDialog(QWidget* parent, const std::shared_ptr<std::atomic<bool>>& flag) {
  auto* dlg = new QProgressDialog(QStringLiteral("正在计算，请稍候……"), QStringLiteral("取消"), 0, 0, parent);
  dlg->setWindowTitle(kWorkbenchCaption);
  dlg->setWindowModality(Qt::WindowModal);
  dlg->setMinimumDuration(kProgressShownAfterMs);
  // The dialog counts its delay from a value at its minimum; a busy dialog (range 0 to 0) has
  // none until it is given one, and would wait its default four seconds before showing.
  dlg->setValue(0);
  QObject::connect(dlg, &QProgressDialog::canceled, dlg, [flag] { flag->store(true); });
  return dlg;
}

WorkbenchView::WorkbenchView(oipcl& state) : state_(state) {
  setObjectName(cls::Workbench);
  setWindowTitle(kWorkbenchCaption);
  resize(1000, 600);
  state_.load();

  const QFont small = songFont(12);
  const QFont large = songFont(15.75);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  auto* row = new QHBoxLayout;
  auto label = [&](const QString& name) {
    auto* l = new QLabel(central);
    l->setObjectName(name);
    l->setFont(small);
    return l;
  };
  L1_ = label(QStringLiteral("L1"));
  T1_ = inputBox(central, QStringLiteral("T1"), small);
  L2_ = label(QStringLiteral("L2"));
  T3_ = inputBox(central, QStringLiteral("T3"), small);
  L3_ = label(QStringLiteral("L3"));
  T4_ = inputBox(central, QStringLiteral("T4"), small);
  Command1_ = new QPushButton(QStringLiteral("计算"), central);
  Command1_->setObjectName(QStringLiteral("Command1"));
  Command1_->setFont(small);
  for (QWidget* w : std::initializer_list<QWidget*>{L1_, T1_, L2_, T3_, L3_, T4_, Command1_}) row->addWidget(w);
  T2_ = new QPlainTextEdit(central);
  T2_->setObjectName(QStringLiteral("T2"));
  T2_->setFont(large);
  T2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  column->addLayout(row);
  column->addWidget(T2_, 1);
  setCentralWidget(central);
  setTabOrder(T1_, T3_);
  setTabOrder(T3_, T4_);
  setTabOrder(T4_, Command1_);
  setTabOrder(Command1_, T2_);

  connect(T1_, &QPlainTextEdit::textChanged, this, [this] { state_.T1 = T1_->toPlainText(); });
  connect(T3_, &QPlainTextEdit::textChanged, this, [this] { state_.T3 = T3_->toPlainText(); });
  connect(T4_, &QPlainTextEdit::textChanged, this, [this] { state_.T4 = T4_->toPlainText(); });
  connect(Command1_, &QPushButton::clicked, this, &WorkbenchView::calculate);

  // Each menu item stands for the operation of its name; opening a drop-down that has items is a
  // click of its own.
  const auto choose = [this](const QString& control) {
    runViewCommand(this, [&] { state_.menuClick(control); });
    refresh();
  };
  addMenuNodes(menuBar(), oipcl::menuTree(), {{}, choose, choose});
  p1_ = menuBar()->findChild<QMenu*>(QStringLiteral("p1"));
  p3_ = menuBar()->findChild<QMenu*>(QStringLiteral("p3"));

  refresh();
}

WorkbenchView::~WorkbenchView() {
  // A computation still running finishes on its own; its result has nowhere to go.
  if (running_) running_->store(true);
}

void WorkbenchView::refresh() {
  L1_->setText(state_.L1);
  L2_->setText(state_.L2);
  L3_->setText(state_.L3);
  L1_->setVisible(state_.visL1);
  T1_->setVisible(state_.visT1);
  L2_->setVisible(state_.visL2);
  T3_->setVisible(state_.visT3);
  L3_->setVisible(state_.visL3);
  T4_->setVisible(state_.visT4);
  const QString old = T2_->toPlainText();
  if (old == state_.T2) return;
  // Long runs of digits break anywhere: Qt's search for a word boundary inside one grows with the
  // square of its length (a wrapped million-digit line took 33 s), breaking anywhere stays linear
  // (0.35 s).  Ordinary text keeps breaking between words.
  const auto wrap = hasLongRun(state_.T2, 200) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  // Cleared first, so that changing the mode never lays out the old text again.
  T2_->clear();
  T2_->setWordWrapMode(wrap);
  T2_->setPlainText(state_.T2);
  scrollToAdded(*T2_, addedFrom(old, state_.T2));
}

void WorkbenchView::calculate() {
  if (running_) return;
  std::function<Outcome(CancelFlag)> run;
  runViewCommand(this, [&] { run = state_.start(); });
  if (!run) return;
  refresh();
  auto flag = std::make_shared<std::atomic<bool>>(false);
  running_ = flag;
  Command1_->setEnabled(false);
  if (state_.mayRunLong()) progress_ = progressDialog(this, flag);
  auto* watcher = new QFutureWatcher<Outcome>(this);
  connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, flag] {
    watcher->deleteLater();
    if (progress_) {
      QObject::disconnect(progress_.data(), &QProgressDialog::canceled, nullptr, nullptr);
      progress_->hide();
      progress_->deleteLater();
    }
    running_.reset();
    Command1_->setEnabled(true);
    // A routine that failed in its thread comes back here, from result().
    runViewCommand(this, [&] { state_.finish(watcher->result(), flag->load()); });
    refresh();
    emit finished();
  });
  watcher->setFuture(QtConcurrent::run([run, flag] { return run(flag.get()); }));
}

void WorkbenchView::closeEvent(QCloseEvent* e) {
  e->accept();
  windows().show(cls::MainWindow);
}

void registerWorkbenchView() {
  WindowRegistry::instance().add(cls::Workbench, [] { return new WorkbenchView(oipcl::defaultWindow()); });
}

}  // namespace kv
