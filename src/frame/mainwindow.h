#pragma once
#include "frame/mainmenu.h"

#include <QMainWindow>

namespace kv {

// The Qt view of MDIForm1: a maximized frame whose menu runs the commands of MDIForm1.
class MainWindowView : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindowView(WindowPort& windows);

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  MDIForm1 form_;
};

void registerMainWindow();

}  // namespace kv
