// The drill sheet Tallyvo: 出题 of a whole 100-item sheet, then 计算 of its key with the exact
// evaluator, in both number modes.
#include "core/random.h"
#include "quickcalc/paperitems.h"
#include "quickcalc/tallyvo.h"

#include <benchmark/benchmark.h>

namespace {

// Cancels every confirmation, returns empty text for every input and drops messages, so no dialog
// stops the timed loop.
class NoDialogs final : public kv::DialogPort {
public:
  bool askOkCancel(const QString&) override { return false; }
  QString inputText(const QString&, const QString&, const QString&) override { return {}; }
  void message(const QString&, const QString&) override {}
};

void BM_SheetAndKey(benchmark::State& state) {
  // Argument 0 runs the whole-number mode; any other argument runs the decimal mode.
  const auto mode = state.range(0) == 0 ? kv::NumberMode::Whole : kv::NumberMode::Decimal;
  kv::EngineRandom rnd(42);
  NoDialogs dlg;
  kv::QuickCalcPorts ports{rnd, dlg, mode};
  kv::Tallyvo w;
  // Each iteration makes the sheet on the same window, then computes its key from it.
  for (auto _ : state) {
    kv::bmjg_Click(w, ports);
    kv::yfth_Click(w, ports);
    benchmark::DoNotOptimize(w.docText.size());
  }
  state.SetLabel(state.range(0) == 0 ? "整数" : "小数");
}
BENCHMARK(BM_SheetAndKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PaperItems(benchmark::State& state) {
  kv::EngineRandom rnd(7);
  kv::ItemSlots items;
  // Each iteration draws every item from 1 to kPaperItemCount in decimal mode, with one ItemSlots
  // kept across all iterations.
  for (auto _ : state)
    for (int k = 1; k <= kv::kPaperItemCount; ++k) benchmark::DoNotOptimize(kv::paperItem(k, items, rnd, kv::NumberMode::Decimal));
}
BENCHMARK(BM_PaperItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
