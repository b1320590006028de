// Test entry: a QApplication under the offscreen platform, so widget tests need no display.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A real dialog that no test answers would wait for a click forever: once one has stayed open five
  // seconds it fails the test and is closed as by 取消, so the run goes on.  The time is counted from
  // when the dialog was first seen, so a slow test before it cannot make it fail at once.
  QTimer watchdog;
  watchdog.setInterval(200);
  QPointer<QWidget> seen;
  QElapsedTimer open;
  QObject::connect(&watchdog, &QTimer::timeout, [&seen, &open] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      seen = nullptr;
      return;
    }
    if (w != seen) {
      seen = w;
      open.start();
      return;
    }
    if (open.elapsed() < 5000) return;
    seen = nullptr;
    QString text = w->windowTitle();
    if (const auto* box = qobject_cast<QMessageBox*>(w)) text += QStringLiteral(": ") + box->text();
    ADD_FAILURE() << "a dialog nobody answered: " << text.toStdString();
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  });
  watchdog.start();
  return RUN_ALL_TESTS();
}
