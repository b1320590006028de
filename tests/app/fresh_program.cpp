// Every end-to-end test starts from the program as it starts: no window loaded, the exercise
// window's document empty, the number mode and new-window count unset, the Qt dialogs in place and
// the database where the program finds it.
// Without it a test sees what an earlier one left (a window still titled with a saved file), and
// the program passes only when each test runs in a process of its own.
#include "exercise/exercise.h"
#include "platform/appstate.h"
#include "platform/commondialog.h"
#include "platform/database.h"
#include "platform/windows.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv {
namespace {

class FreshProgram final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    setDialogPortFactory({});
    setCommonDialogFactory({});
    setDatabasePathOverride(QString());
    WindowRegistry& reg = WindowRegistry::instance();
    for (const QString& cls : reg.classes()) reg.unload(cls);
    // Windows of 新建文件 are no default windows: they go without their closing question.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        w->hide();
        w->deleteLater();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    自动出题::defaultWindow().docText.clear();
    numberMode().clear();
    newDocCount() = 0;
  }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgram);
  return true;
}();

}  // namespace
}  // namespace kv
