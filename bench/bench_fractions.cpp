// The fraction evaluator on the expression shapes the papers and the exam generate, the single
// operation under it, and the calculator's reader.
#include "fractions/calculator.h"
#include "fractions/fraction.h"
#include "fractions/woyt.h"

#include <benchmark/benchmark.h>

namespace {

const QString kShapes[] = {
    QStringLiteral("1/2＋1/3"),                     // one step
    QStringLiteral("1/2＋1/3×3/4"),                 // flat, × first
    QStringLiteral("3/4－1/2÷2/3＋5/6"),            // flat, three operators
    QStringLiteral("(1/2 －1/3÷1/4)×2"),            // two operators in parentheses
    QStringLiteral("(1/2＋1/3)×(3/4－1/2)"),        // two groups
    QStringLiteral("[3/4 －(1/3＋1/4)]÷1/2"),       // square brackets
    QStringLiteral("2/3 ÷[3/4－(1/2－1/4)]"),
    QStringLiteral("0.5×1/4＋0.25"),                // decimals
};

void BM_Woyt(benchmark::State& state) {
  const QString& e = kShapes[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(kv::woyt(e));
  state.SetLabel(e.toStdString());
}
BENCHMARK(BM_Woyt)->DenseRange(0, std::size(kShapes) - 1);

void BM_WoytTolerantZeroDivisor(benchmark::State& state) {
  const QString e = QStringLiteral("1/2÷(1/3－1/3)×2");
  for (auto _ : state) benchmark::DoNotOptimize(kv::woyt(e, kv::FractionMode::Tolerant));
}
BENCHMARK(BM_WoytTolerantZeroDivisor);

void BM_FractionOp(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kv::fractionOp(u"－", 37, 4, 37, 25));
}
BENCHMARK(BM_FractionOp);

void BM_FractionStep(benchmark::State& state) {
  const kv::Fraction l{4999, 3}, r{4001, 7};
  for (auto _ : state) benchmark::DoNotOptimize(kv::fractionStep(kv::signchar::kTimes, l, r));
}
BENCHMARK(BM_FractionStep);

void BM_Calculator(benchmark::State& state) {
  const QString typed = QStringLiteral("2*[1/2-(1/3-1/4)]");
  for (auto _ : state) benchmark::DoNotOptimize(kv::calculateTyped(typed));
}
BENCHMARK(BM_Calculator);

}  // namespace

BENCHMARK_MAIN();
