// The save of a document of twenty phone photos through a document window shown on the screen, as 保存文件
// of its menu runs it: the longest step of the window's event loop while it saves (the longest time
// between two turns of a timer that fires at every turn), the window thread's processor time and the
// wall clock.  Run it idle and beside busy processes (scripts/test-busy).
#include "core/processortime.h"
#include "frame/documentview.h"
#include "platform/commondialog.h"

#include <benchmark/benchmark.h>

#include "benchwindow.h"
#include "twentyphotos.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

long long threadNanoseconds() { return kv::processorNanoseconds(CLOCK_THREAD_CPUTIME_ID); }

void BM_SaveTwentyPhotosSteps(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("相册.rtf"));
  kv::setCommonDialogFactory([&path](QWidget*) { return std::make_unique<kv::bench::SavingDialog>(path); });
  double longestMs = 0, saveMs = 0, wallMs = 0;
  {
    kv::DocumentView view(kv::cls::Exercise, QStringLiteral("整数、小数出题自动化"));
    view.show();
    const std::optional<qsizetype> photos = kv::bench::insertTwentyPhotos(view.document());
    if (!photos) return state.SkipWithError("a photo was not kept whole");
    QCoreApplication::processEvents();
    // A timer that fires at every turn of the event loop: the time between two firings is a step.
    auto last = std::chrono::steady_clock::now();
    double longest = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
      const auto now = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    });
    // Three saves with the timer turning (its turns cost the window's thread processor time of their
    // own), three without it for the window thread's processor time.
    for (auto _ : state)
      for (int k = 0; k < 6; ++k) {
        const bool turning = k < 3;
        view.document().setModified(true);
        QCoreApplication::processEvents();
        if (turning) turn.start();
        longest = 0;
        const auto start = std::chrono::steady_clock::now();
        last = start;
        const long long thread = threadNanoseconds();
        // As the menu runs it: from the event loop, so that the timer's turns come around it.
        QTimer::singleShot(0, &view, [&view] { view.runDocumentCommand(QStringLiteral("wdyw")); });
        while (view.document().isModified()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        turn.stop();
        const double ms = static_cast<double>(threadNanoseconds() - thread) / 1e6;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (turning) {
          longestMs = std::max(longestMs, longest);
          wallMs = k == 0 ? wall : std::min(wallMs, wall);
        } else {
          saveMs = k == 3 ? ms : std::min(saveMs, ms);
        }
      }
    if (view.document().isModified()) state.SkipWithError("not saved");
    state.SetLabel(QStringLiteral("photos %1 MB, file %2 MB")
                       .arg(*photos / 1000000)
                       .arg(QFileInfo(path).size() / 1000000)
                       .toStdString());
  }
  kv::setCommonDialogFactory({});
  state.counters["longest_step_ms"] = longestMs;
  state.counters["window_thread_ms"] = saveMs;
  state.counters["wall_ms"] = wallMs;
}
BENCHMARK(BM_SaveTwentyPhotosSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::runWindowBenchmarks(argc, argv); }
