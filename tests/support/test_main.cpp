// Test entry: a QApplication under the offscreen platform, so widget tests need no display.
#include "document/rtfpicture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // As the program does: no document loads what it names of its own accord.
  kv::answerUnheldPicturesWithStandIn();
  ::testing::InitGoogleTest(&argc, argv);
  // A real dialog that no test answers would wait for a click forever: once it has stayed open
  // for twenty seconds (a scripted answer comes far sooner, even on a busy machine) it fails the test
  // and is closed as by 取消, so the run goes on.  The time is counted from when each dialog was
  // first seen open, never on a fixed beat: a dialog opened right after a slow test has its time
  // like any other.  A wait's own dialog is answered by the work it shows: its time starts afresh
  // whenever it tells of progress (a long paste on a busy machine keeps moving); one that stands still
  // for the whole time is unanswered as any other.
  constexpr qint64 kUnansweredMs = 20000;
  QElapsedTimer clock;
  clock.start();
  struct Seen {
    QPointer<QWidget> widget;
    qint64 at;
    QString shown;  // what a wait's dialog showed when `at` was taken
  };
  const auto shownBy = [](const QWidget* w) {
    const auto* wait = qobject_cast<const QProgressDialog*>(w);
    return wait ? wait->labelText() + u'\n' + QString::number(wait->value()) + u'/' +
                      QString::number(wait->maximum())
                : QString();
  };
  std::vector<Seen> firstSeen;
  // A look a second: a dialog is caught within a second of its twenty, and the look, which runs in the
  // window's thread whenever a wait lets events through, costs the tests that weigh that thread little.
  QTimer watchdog;
  watchdog.setInterval(1000);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    // A dialog that was closed, or is no longer modal, starts afresh should it open again.
    std::erase_if(firstSeen, [](const Seen& seen) {
      const QWidget* w = seen.widget.data();
      return !w || !w->isVisible() || !w->isModal();
    });
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    auto seen = std::find_if(firstSeen.begin(), firstSeen.end(), [w](const Seen& s) { return s.widget == w; });
    if (seen == firstSeen.end()) {
      firstSeen.push_back({w, clock.elapsed(), shownBy(w)});
      return;
    }
    if (QString shown = shownBy(w); shown != seen->shown) {
      seen->at = clock.elapsed();
      seen->shown = std::move(shown);
      return;
    }
    if (clock.elapsed() - seen->at < kUnansweredMs) return;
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
