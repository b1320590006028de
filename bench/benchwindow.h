#pragma once
// What the benches that run the real window share: a save dialog that answers with a path, and the
// start of such a bench (an offscreen application whose documents load nothing by themselves).
#include "document/rtfpicture.h"
#include "platform/commondialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QString>

#include <optional>
#include <utility>

namespace kv::bench {

// The file dialog of a save: it names `path`, and offers nothing else.
class SavingDialog final : public kv::CommonDialogPort {
public:
  explicit SavingDialog(QString path) : path_(std::move(path)) {}
  QString openFileName(const QString&) override { return {}; }
  QString saveFileName(const QString&) override { return path_; }
  std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
  bool print(const QTextDocument&, bool) override { return false; }

private:
  QString path_;
};

// Runs the benchmarks named on the command line, in an application of their own; `before` may take
// the run for a mode of its own (its exit code), given the application's arguments.
template <class Before>
int runWindowBenchmarks(int argc, char** argv, Before before) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kv::answerUnheldPicturesWithStandIn();
  if (const std::optional<int> done = before(argc, argv)) return *done;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int runWindowBenchmarks(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv, [](int, char**) { return std::optional<int>(); });
}

}  // namespace kv::bench
