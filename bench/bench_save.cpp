// The save of a document of twenty phone photos through a document window shown on the screen, as 保存文件
// of its menu runs it: the longest step of the window's event loop while it saves (the longest time
// between two turns of a timer that fires at every turn), the window thread's processor time and the
// wall clock.  Run it idle and beside busy processes (scripts/test-busy).  And the save's check of
// what came back alone, as the window's thread reads it: how long each 4 MB of it takes that thread
// between two turns of its events.
#include "core/processortime.h"
#include "document/rtf.h"
#include "document/rtfpicture.h"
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
#include <random>
#include <vector>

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

// The check a save makes of what came back of its file, on the window's thread: the file of twenty
// photos read as a later reader reads it, its pictures counted, not decoded.  Between two turns of the
// window's events it reads 4 MB: the processor time and the wall clock of the longest such step, and
// of their middle one.
void BM_SaveCheckFourMegabyteSteps(benchmark::State& state) {
  QTextDocument doc;
  if (!kv::bench::insertTwentyPhotos(doc)) return state.SkipWithError("a photo was not kept whole");
  doc.setModified(true);
  const QByteArray bytes = kv::writtenRtf(doc).bytes();
  constexpr qsizetype kStep = 4 << 20;
  std::vector<double> cpu, wall, megabytes;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      QTextDocument again;
      qsizetype mark = 0;
      long long thread = threadNanoseconds();
      auto clock = std::chrono::steady_clock::now();
      const auto read = kv::judgeRtf(bytes, again, true, kv::RtfPictures::Check, [&](qsizetype upTo) {
        if (upTo - mark >= kStep) {
          megabytes.push_back(static_cast<double>(upTo - mark) / (1 << 20));
          mark = upTo;
          const long long t = threadNanoseconds();
          const auto now = std::chrono::steady_clock::now();
          cpu.push_back(static_cast<double>(t - thread) / 1e6);
          wall.push_back(std::chrono::duration<double, std::milli>(now - clock).count());
          thread = t;
          clock = now;
        }
        return true;
      });
      if (!read) return state.SkipWithError("the file did not read again");
    }
  }
  if (cpu.empty()) return state.SkipWithError("no 4 MB step");
  const auto middle = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.SetLabel(QStringLiteral("file %1 MB, %2 steps").arg(bytes.size() >> 20).arg(cpu.size()).toStdString());
  state.counters["step_cpu_ms_max"] = *std::max_element(cpu.begin(), cpu.end());
  state.counters["step_cpu_ms_median"] = middle(cpu);
  state.counters["step_wall_ms_max"] = *std::max_element(wall.begin(), wall.end());
  state.counters["step_wall_ms_median"] = middle(wall);
  state.counters["step_mb_median"] = middle(megabytes);
}
BENCHMARK(BM_SaveCheckFourMegabyteSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kv::bench::runWindowBenchmarks(argc, argv); }
