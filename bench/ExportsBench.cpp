// The analysis and target libraries on an order-40 band design: a Chebyshev band-pass (twenty
// fourth-order sections) at 8000 Hz, edges 500 and 1500 Hz, ripple 1 %.
#include "analysis/Analysis.h"
#include "testsupport/DesignStateReset.h"
#include "analysis/Frequency.h"
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "exports/Biquads.h"
#include "exports/Export.h"
#include "exports/Report.h"
#include "exports/TargetReport.h"
#include "exports/Lanes.h"
#include "exports/Simulator.h"

#include <random>

#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

ExportSource BandDesign(int order) {
    ExportSource src;
    src.design = DesignDescription{kBandPass, kChebyshev, order, 8000, 500, 1500, 1.0};
    src.cascade = ListingCascade(*src.design);
    return src;
}

ExportSource Order40Band() { return BandDesign(40); }

// The order-40 design's Q15 arrangement (one section order, no bound), for the benches of its parts.
TargetReport Order40Q15Verdict() {
    const ExportSource src = Order40Band();
    MeasureOptions options;
    options.design = src.design;
    options.compareChoices = false;
    options.truncationBound = false;
    return MeasureTarget(src.cascade, TargetFormat::CmsisQ15, options);
}

void BM_PolesZeros(benchmark::State& state) {
    const ExportSource src = Order40Band();
    for (auto _ : state)
        benchmark::DoNotOptimize(CascadePolesZeros(src.cascade));
}
BENCHMARK(BM_PolesZeros)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Biquads from the cascade, the roots included.
void BM_Biquads(benchmark::State& state) {
    const ExportSource src = Order40Band();
    for (auto _ : state)
        benchmark::DoNotOptimize(CascadeBiquads(src.cascade));
}
BENCHMARK(BM_Biquads)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_Export)->DenseRange(0, static_cast<int>(ExportFormat::Analysis))->UseRealTime()->Unit(benchmark::kMicrosecond);

// The measured report alone, of the order-40 (range 0 = 40) or order-20 design, in Q15: both
// section orders ranked on the noise, the order taken run on every stimulus, the truncation bound.
void BM_TargetReportQ15(benchmark::State& state) {
    const ExportSource src = BandDesign(static_cast<int>(state.range(0)));
    MeasureOptions options;
    options.design = src.design;
    for (auto _ : state) {
        const TargetReport r = MeasureTarget(src.cascade, TargetFormat::CmsisQ15, options);
        benchmark::DoNotOptimize(r.taken.serDb);
    }
}
// Wall-clock time: the report shares its independent parts between two threads.
BENCHMARK(BM_TargetReportQ15)->Arg(40)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same report on one thread (MeasureOptions::parallel off): the baseline beside it.
void BM_TargetReportQ15OneThread(benchmark::State& state) {
    const ExportSource src = BandDesign(static_cast<int>(state.range(0)));
    MeasureOptions options;
    options.design = src.design;
    options.parallel = false;
    for (auto _ : state) {
        const TargetReport r = MeasureTarget(src.cascade, TargetFormat::CmsisQ15, options);
        benchmark::DoNotOptimize(r.taken.serDb);
    }
}
BENCHMARK(BM_TargetReportQ15OneThread)->Arg(40)->UseRealTime()->Unit(benchmark::kMillisecond);

// The cheap verdict of a family-comparison row: one order, no truncation bound.
void BM_TargetVerdictQ15(benchmark::State& state) {
    const ExportSource src = BandDesign(static_cast<int>(state.range(0)));
    MeasureOptions options;
    options.design = src.design;
    options.compareChoices = false;
    options.truncationBound = false;
    for (auto _ : state) {
        const TargetReport r = MeasureTarget(src.cascade, TargetFormat::CmsisQ15, options);
        benchmark::DoNotOptimize(r.taken.verdict);
    }
}
BENCHMARK(BM_TargetVerdictQ15)->Arg(40)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The Q15 simulator on the order-40 design's exported stages, 32768 samples of loud noise (it
// saturates): the widest vectors this processor has (range 0) against the generic four lanes
// (range 1), the baseline.
void BM_SimulateQ15(benchmark::State& state) {
    const TargetReport r = Order40Q15Verdict();
    const int stages = static_cast<int>(r.taken.fixed->coeffs.size());
    std::vector<std::int16_t> c(6 * stages), st(4 * stages), in(32768), out(in.size());
    for (int k = 0; k < stages; ++k) {
        const auto& q = r.taken.fixed->coeffs[k];
        const std::int16_t row[6] = {std::int16_t(q[0]), 0, std::int16_t(q[1]), std::int16_t(q[2]), std::int16_t(q[3]),
                                     std::int16_t(q[4])};
        std::copy(row, row + 6, c.begin() + 6 * k);
    }
    std::mt19937 random(1);
    for (auto& x : in)
        x = std::int16_t(std::uniform_int_distribution<int>(-8192, 8191)(random));
    const LanesIsa before = LimitLanesIsa(state.range(0) == 0 ? LanesIsa::Avx512 : LanesIsa::Generic);
    for (auto _ : state) {
        std::fill(st.begin(), st.end(), 0);
        OverflowCount count;
        SimulateDf1Q15(c.data(), stages, r.taken.fixed->postShift, st.data(), in.data(), out.data(), in.size(), &count);
        benchmark::DoNotOptimize(out.data());
    }
    LimitLanesIsa(before);
    state.counters["stage_samples_per_s"] =
        benchmark::Counter(double(stages) * double(in.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateQ15)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The truncation bound alone on the order-40 design's Q15 biquads.
void BM_TruncationBound(benchmark::State& state) {
    const TargetReport r = Order40Q15Verdict();
    for (auto _ : state)
        benchmark::DoNotOptimize(TruncationBound(r.taken.rounded, 15));
}
BENCHMARK(BM_TruncationBound)->Unit(benchmark::kMillisecond);

// The truncation bound's proof on the Q31 biquads of a narrow order-20 Chebyshev band-pass (8000 Hz,
// 1000-1002 Hz, ripple 1 %), whose poles lie within 1e-5 of the circle: millions of samples.
void BM_NarrowQ31TruncationBound(benchmark::State& state) {
    ResetDesignState();
    DesignFilter(kBandPass, 2.0 * 1000 / 8000, 2.0 * 1002 / 8000, kChebyshev, PrototypeCutoff, 1.0, 20);
    const Cascade cascade = CascadeFromTables(4, 10, 8000);
    MeasureOptions options;
    options.design = DesignDescription{kBandPass, kChebyshev, 20, 8000, 1000, 1002, 1.0};
    options.truncationBound = false;
    const TargetReport r = MeasureTarget(cascade, TargetFormat::CmsisQ31, options);
    long long samples = 0;
    bool proven = false;
    for (auto _ : state) {
        const TruncationBoundResult b = TruncationBound(r.taken.rounded, 31);
        samples = b.samples;
        proven = b.proven;
        benchmark::DoNotOptimize(b.value);
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["proven"] = proven ? 1.0 : 0.0;
}
BENCHMARK(BM_NarrowQ31TruncationBound)->Unit(benchmark::kMillisecond);

// What the export dialog computes for its Q15 view of the order-20 design: the text with its
// report, and the rounded and double magnitudes at the 200 sweep points of its chart.
void BM_DialogQ15View(benchmark::State& state) {
    const ExportSource src = BandDesign(20);
    for (auto _ : state) {
        std::optional<TargetReport> report;
        const std::string text = ExportText(ExportFormat::CmsisQ15, src, &report);
        const std::vector<Biquad> reference = CascadeBiquads(src.cascade);
        double sum = 0.0;
        for (double f : SweepFrequencies(src.cascade.fs)) {
            const double w = ExactAngle(f, src.cascade.fs);
            sum += std::abs(BiquadsResponse(reference, w)) + std::abs(BiquadsResponse(report->taken.rounded, w));
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_DialogQ15View)->UseRealTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_Analysis)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

QUELBA_BENCHMARK_MAIN()
