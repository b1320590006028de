// Test entry: a QApplication under the offscreen platform, so widget tests need no display.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A real dialog that no test answers would wait for a click forever: after a few seconds it fails
  // the test and is closed as by 取消, so the run goes on.  Only a dialog seen at two checks in a
  // row has waited that long: one that a test has just opened (and is about to answer) is left.
  QTimer watchdog;
  watchdog.setInterval(2500);
  QPointer<QWidget> seen;
  QObject::connect(&watchdog, &QTimer::timeout, [&seen] {
    QWidget* w = QApplication::activeModalWidget();
    const bool waited = w && w == seen;
    seen = w;
    if (!waited) return;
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
