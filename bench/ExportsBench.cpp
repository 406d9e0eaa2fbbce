// The analysis and target libraries on an order-40 band design: a Chebyshev band-pass (twenty
// fourth-order sections) at 8000 Hz, edges 500 and 1500 Hz, ripple 1 %.
#include "analysis/Analysis.h"
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "exports/Biquads.h"
#include "exports/Export.h"

#include <benchmark/benchmark.h>

namespace {

ExportSource Order40Band() {
    ResetDesignState();
    DesignFilter(kBandPass, 2.0 * 500 / 8000, 2.0 * 1500 / 8000, kChebyshev, PrototypeCutoff, 1.0, 40);
    ExportSource src;
    src.cascade = CascadeFromTables(4, 20, 8000);
    src.design = DesignDescription{kBandPass, kChebyshev, 40, 8000, 500, 1500, 1.0};
    return src;
}

void BM_PolesZeros(benchmark::State& state) {
    const ExportSource src = Order40Band();
    for (auto _ : state)
        benchmark::DoNotOptimize(CascadePolesZeros(src.cascade));
}
BENCHMARK(BM_PolesZeros)->Unit(benchmark::kMicrosecond);

// Biquads from the cascade, the roots included.
void BM_Biquads(benchmark::State& state) {
    const ExportSource src = Order40Band();
    for (auto _ : state)
        benchmark::DoNotOptimize(CascadeBiquads(src.cascade));
}
BENCHMARK(BM_Biquads)->Unit(benchmark::kMicrosecond);

void BM_Export(benchmark::State& state) {
    const ExportSource src = Order40Band();
    const ExportFormat format = static_cast<ExportFormat>(state.range(0));
    state.SetLabel(std::string(ExportFormatName(format)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ExportText(format, src);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Export)->DenseRange(0, static_cast<int>(ExportFormat::Analysis))->Unit(benchmark::kMicrosecond);

// The analysis alone: roots, 200 sweep points with phase and group delay, impulse and step.
void BM_Analysis(benchmark::State& state) {
    const ExportSource src = Order40Band();
    std::size_t samples = 0;
    for (auto _ : state) {
        const CascadeAnalysis a = AnalyseCascade(src.cascade);
        samples = a.impulse.size() + a.step.size();
        benchmark::DoNotOptimize(a.response.data());
    }
    state.counters["impulse+step samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_Analysis)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
