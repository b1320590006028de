// Test entry: a QApplication under the offscreen platform, so widget tests need no display.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A real dialog that no test answers would wait for a click forever: once it has stayed open
  // for twenty seconds (a scripted answer comes far sooner, even on a busy machine) it fails the test
  // and is closed as by 取消, so the run goes on.  The time is counted from when each dialog was
  // first seen open, never on a fixed beat: a dialog opened right after a slow test has its time
  // like any other.
  constexpr qint64 kUnansweredMs = 20000;
  QElapsedTimer clock;
  clock.start();
  std::vector<std::pair<QPointer<QWidget>, qint64>> firstSeen;
  QTimer watchdog;
  watchdog.setInterval(100);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    // A dialog that was closed, or is no longer modal, starts afresh should it open again.
    std::erase_if(firstSeen, [](const auto& seen) {
      const QWidget* w = seen.first.data();
      return !w || !w->isVisible() || !w->isModal();
    });
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    auto seen = std::find_if(firstSeen.begin(), firstSeen.end(), [w](const auto& s) { return s.first == w; });
    if (seen == firstSeen.end()) {
      firstSeen.emplace_back(w, clock.elapsed());
      return;
    }
    if (clock.elapsed() - seen->second < kUnansweredMs) return;
    firstSeen.erase(seen);
    QString text = w->windowTitle();
    if (const auto* box = qobject_cast<QMessageBox*>(w)) text += QStringLiteral(": ") + box->text();
    ADD_FAILURE() << "a dialog nobody answered for " << kUnansweredMs / 1000 << " s: " << text.toStdString();
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  });
  watchdog.start();
  return RUN_ALL_TESTS();
}
