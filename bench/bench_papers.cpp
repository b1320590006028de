// A whole test paper and its key, as the two paper windows make them: 试卷 then 计算, with the
// real item generators, for the whole-number and the decimal paper and for the fraction paper.
#include "papers/paperviews.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <benchmark/benchmark.h>

namespace {

class SilentDialogs final : public kv::DialogPort {
public:
  bool askOkCancel(const QString&) override { return false; }
  QString inputText(const QString&, const QString&, const QString&) override { return {}; }
  void message(const QString&, const QString&) override { ++messages; }
  int messages = 0;
};

void BM_WholeNumberPaperAndKey(benchmark::State& state) {
  const auto mode = state.range(0) == 0 ? kv::NumberMode::Whole : kv::NumberMode::Decimal;
  kv::EngineRandom rnd(20261212);
  SilentDialogs dlg;
  kv::试卷出题 w;
  for (auto _ : state) {
    kv::runPaperCommand(QStringLiteral("bmjg"), w, rnd, dlg, mode);
    kv::runPaperCommand(QStringLiteral("yfth"), w, rnd, dlg, mode);
    benchmark::DoNotOptimize(w.docText.size());
  }
  state.SetLabel(mode == kv::NumberMode::Whole ? "整数" : "小数");
  if (dlg.messages) state.SkipWithError("a paper was cancelled");
}
BENCHMARK(BM_WholeNumberPaperAndKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FractionPaperAndKey(benchmark::State& state) {
  kv::EngineRandom rnd(20261212);
  SilentDialogs dlg;
  kv::分数试卷 w;
  for (auto _ : state) {
    kv::runFractionPaperCommand(QStringLiteral("bmjg"), w, rnd, dlg);
    kv::runFractionPaperCommand(QStringLiteral("yfth"), w, rnd, dlg);
    benchmark::DoNotOptimize(w.docText.size());
  }
  if (dlg.messages) state.SkipWithError("a paper was cancelled");
}
BENCHMARK(BM_FractionPaperAndKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
