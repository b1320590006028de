#include "frame/waitdialog.h"

#include "platform/heldinput.h"
#include "worker/workerwait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

// The steps of the bar that moves while nothing tells how much is to come, and how often it moves:
// the toolkit's own busy bar repaints sixty times a second, which beside a loaded machine's other
// programs cost the window a quarter of a second over a wait of a few seconds.
constexpr int kPulseSteps = 10;
constexpr int kPulseEveryMs = 1000;
// The program's own work shows how far it has come this many milliseconds after it began: work over
// within half a second (most of it) shows no dialog that would only flash, and longer work says so
// before she wonders whether the window has stopped.
constexpr int kWorkShownAfterMs = 500;

// A wait's dialog never takes the keyboard from her window: her keys go on coming to the window she
// types in (held there for after the wait; Escape is the wait's 取消), and none is lost in the moment
// the desktop would take the keyboard back from a dialog that has gone.
void noKeyboard(QWidget& dialog) {
  dialog.setAttribute(Qt::WA_ShowWithoutActivating);
  dialog.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

}  // namespace

WaitDialog::WaitDialog(QWidget* owner) : QDialog(owner) {
  markWaitDialog(this);
  noKeyboard(*this);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(this);
  layout->addWidget(label_);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  layout->addWidget(bar_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  // A key pressed out of habit (Enter) does not end the wait; 取消 and Escape do.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  layout->addLayout(row);
  setMinimumWidth(360);
  pulse_.setInterval(kPulseEveryMs);
  connect(&pulse_, &QTimer::timeout, this, [this] {
    if (isVisible()) bar_->setValue((bar_->value() + 1) % (kPulseSteps + 1));
  });
}

void WaitDialog::tell(const QString& title, const QString& text, int done, int total) {
  setWindowTitle(title);
  label_->setText(text);
  if (total > 0) {
    pulse_.stop();
    bar_->setRange(0, total);
    bar_->setValue(std::clamp(done, 0, total));
    return;
  }
  if (bar_->maximum() != kPulseSteps) {
    bar_->setRange(0, kPulseSteps);
    bar_->setValue(0);
  }
  if (!pulse_.isActive()) pulse_.start();
}

void WaitDialog::reject() {
  ended_ = true;
  pulse_.stop();
  QDialog::reject();
  worker::wakeWaits();
}

WorkProgressDialog::WorkProgressDialog(QWidget* owner) : QProgressDialog(owner) {
  markWaitDialog(this);
  noKeyboard(*this);
  setMinimumDuration(kWorkShownAfterMs);
}

bool WindowProgress::ownerClosed() const { return closeHeldOf(owner_ ? owner_->window() : nullptr); }

bool WindowProgress::waiting(const QString& title, const QString& text, int done, int total) {
  // Her close of the window the wait is for ends it as 取消 does; a close of another window waits its
  // turn among what she did.
  const bool closing = ownerClosed();
  if (!waitDialog_ && !closing) {
    // One wait from its first look on: the list of forms and the form itself are one wait to her.
    if (!waitingSince_.isValid()) waitingSince_.start();
    waitDialog_ = new WaitDialog(owner_);
    QPointer<WaitDialog> d = waitDialog_;
    const qint64 left = std::max<qint64>(0, worker::kWaitShownAfter.count() - waitingSince_.elapsed());
    QTimer::singleShot(static_cast<int>(left), waitDialog_, [this, d] {
      if (d && !d->ended() && !ownerClosed()) d->show();
    });
  }
  if (waitDialog_) waitDialog_->tell(title, text, done, total);
  return !closing && !(waitDialog_ && waitDialog_->ended());
}

void WindowProgress::progress(const QString& title, const QString& text, int done, int total) {
  // Work of the program's own, not a wait on another.
  waitingSince_.invalidate();
  if (!dialog_) {
    dialog_ = new WorkProgressDialog(owner_);
    dialog_->setWindowTitle(title);
    dialog_->setCancelButton(nullptr);
  }
  dialog_->setLabelText(text);
  dialog_->setMaximum(std::max(1, total));
  dialog_->setValue(std::min(done, std::max(1, total)));
  worker::takeWaitEvents();
}

void WindowProgress::finished() {
  delete dialog_;
  dialog_ = nullptr;
  delete waitDialog_;
  waitDialog_ = nullptr;
}

}  // namespace kv
