#pragma once
// The dialogs a command shows while it waits: on another program or a worker (with 取消), and on the
// program's own work (how far it has come).  Neither is modal for the toolkit, which would throw away
// what she types and clicks in her windows meanwhile: the program's input hold keeps that for after
// the command and lets through to these dialogs only her clicks (and Escape, which ends a wait
// wherever she presses it).  Neither takes the keyboard from her window.
#include "frame/progressport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace kv {

// What a wait waits for, how far it has come (while nothing tells how much is to come, a bar that
// moves once a second, so that the wait costs the window next to nothing however long it
// lasts), and 取消; Escape and the dialog's own close are 取消 too.
class WaitDialog final : public QDialog {
public:
  explicit WaitDialog(QWidget* owner);
  void tell(const QString& title, const QString& text, int done, int total);
  bool ended() const { return ended_; }
  // 取消, Escape, the dialog's own close: the wait is woken to see it.
  void reject() override;

private:
  QLabel* label_;
  QProgressBar* bar_;
  QTimer pulse_;
  bool ended_ = false;
};

// How far the program's own work has come.  The work has no 取消: Escape and the dialog's own close
// leave it standing.
class WorkProgressDialog final : public QProgressDialog {
public:
  explicit WorkProgressDialog(QWidget* owner);
  void reject() override {}
};

// How far a long command run for `owner`'s window has come, in a dialog over the window once it has
// taken a moment; the windows keep painting between reports, and what she types and clicks meanwhile
// is held until the command is over.  A wait (on another program, a worker, a thread) has the wait's
// dialog, with 取消.  Her close of the window the command runs for ends the wait as 取消 does, whenever
// it comes: each report takes every event.
class WindowProgress final : public ProgressPort {
public:
  explicit WindowProgress(QWidget* owner) : owner_(owner) {}
  ~WindowProgress() override { finished(); }
  bool waiting(const QString& title, const QString& text, int done, int total) override;
  void progress(const QString& title, const QString& text, int done, int total) override;
  void finished() override;

private:
  // Whether she closed the window the command runs for.
  bool ownerClosed() const;
  QWidget* owner_;
  QProgressDialog* dialog_ = nullptr;
  QPointer<WaitDialog> waitDialog_;
  QElapsedTimer waitingSince_;
};

}  // namespace kv
