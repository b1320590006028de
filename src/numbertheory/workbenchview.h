#pragma once
#include "numbertheory/workbench.h"

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QMenu;

namespace kv {

// The Qt view of the workbench oipcl.  The operation runs on a thread of its own while the window waits
// for it as every command does: it paints, holds her input for after the result, and for a long one
// shows the wait's dialog, whose 取消 (or her close of the window) stops it.
class WorkbenchView : public QMainWindow {
  Q_OBJECT
public:
  explicit WorkbenchView(oipcl& state);
  ~WorkbenchView() override;

  // The 计算 button.
  void calculate();
  // Whether an operation is still running.
  bool busy() const { return running_ != nullptr; }
  QPlainTextEdit* output() const { return T2_; }
  QMenu* groupMenu() const { return p1_; }
  QMenu* bigNumberMenu() const { return p3_; }

signals:
  void finished();

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void refresh();

  oipcl& state_;
  QLabel *L1_, *L2_, *L3_;
  QPlainTextEdit *T1_, *T3_, *T4_, *T2_;
  QPushButton* Command1_;
  QMenu *p1_, *p3_;
  std::shared_ptr<std::atomic<bool>> running_;
};

void registerWorkbenchView();

}  // namespace kv
