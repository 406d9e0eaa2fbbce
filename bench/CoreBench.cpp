// The core's costs for one Calculate of the heaviest offered request: an order-20 Chebyshev
// band-pass (ten fourth-order sections) at 8000 Hz, edges 500 and 1500 Hz, ripple 1 %.
#include "chain/Commands.h"
#include "testsupport/DesignStateReset.h"
#include "chain/Compare.h"
#include "chain/DesignFile.h"
#include "engine/Zpk.h"
#include "engine/FilterKind.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "response/Response.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const RequestTexts kRequest{2, 1, "8000", "20", "1", "500", "1500"};
constexpr char kSep = '.';
constexpr double kW1 = 2.0 * 500 / 8000;
constexpr double kW2 = 2.0 * 1500 / 8000;

// Every benchmark starts from the request read and designed once, and refuses to report a figure
// for a chain that did not do its whole job.
bool PrepareDesign(benchmark::State& state) {
    ResetDesignState();
    CommandResult result;
    RunDesignOf(RequestFromTexts(kRequest, kSep), kSep, ResponseScale::None, nullptr, nullptr, result, SweepStep::Skip,
                OrderRule::Even);
    if (!result.refused.empty()) {
        state.SkipWithError("the benchmark request is refused");
        return false;
    }
    return true;
}

void BM_DesignFilter(benchmark::State& state) {
    if (!PrepareDesign(state))
        return;
    for (auto _ : state) {
        DesignFilter(2, kW1, kW2, 1, PrototypeCutoff, 1.0, 20);
        benchmark::DoNotOptimize(CoefA);
        benchmark::DoNotOptimize(CoefB);
        benchmark::ClobberMemory();
    }
    if (SectionCount != 10 || CoefB[0][9] != 1.0)
        state.SkipWithError("the design did not produce ten sections");
}
BENCHMARK(BM_DesignFilter);

void BM_ComputeResponse(benchmark::State& state) {
    if (!PrepareDesign(state))
        return;
    const auto scale = static_cast<ResponseScale>(state.range(0));
    std::vector<ResponsePoint> points;
    for (auto _ : state) {
        ComputeResponse(4, 10, 8000, scale, points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    if (points.size() != 200)
        state.SkipWithError("the sweep did not give 200 points");
    state.SetLabel(scale == ResponseScale::Decibel ? "dB" : "linear");
}
BENCHMARK(BM_ComputeResponse)
    ->Arg(static_cast<int>(ResponseScale::Linear))
    ->Arg(static_cast<int>(ResponseScale::Decibel));

void BM_WriteListing(benchmark::State& state) {
    if (!PrepareDesign(state))
        return;
    LineList listing;
    LineList log;
    for (auto _ : state) {
        log.Clear(); // the window's log grows for the whole run; here it would grow without bound
        WriteListing(listing, log, kSep);
        benchmark::DoNotOptimize(listing.lines.data());
        benchmark::DoNotOptimize(log.lines.data());
    }
    if (listing.lines.size() != 30)
        state.SkipWithError("the listing does not hold 30 lines");
}
BENCHMARK(BM_WriteListing);

// What one Calculate costs without the window: the texts read, the checks, the request written
// into the state, the listing's sections designed into the tables, the listing and the log block
// written into fresh line lists, and the 200-point sweep.
void BM_WholeChain(benchmark::State& state) {
    ResetDesignState();
    std::size_t pointCount = 0;
    for (auto _ : state) {
        const DesignRequest request = RequestFromTexts(kRequest, kSep);
        if (!FailedChecksOf(request).empty()) {
            state.SkipWithError("the benchmark request is refused");
            return;
        }
        WriteDesignState(request);
        const Cascade listed = ListingCascade(request);
        StoreInTables(listed);
        SectionCount = listed.sectionCount;
        LineList listing;
        LineList log;
        WriteListing(listing, log, kSep);
        std::vector<ResponsePoint> points;
        ComputeResponse(CoefCount - 1, FilterOrder / 2, SampleFreq, ResponseScale::Linear, points);
        pointCount = points.size();
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(listing.lines.data());
        benchmark::DoNotOptimize(log.lines.data());
    }
    if (pointCount != 200)
        state.SkipWithError("the sweep did not give 200 points");
}
BENCHMARK(BM_WholeChain);

// The same Calculate through the chain as the window runs it: RunCalculate, whose design step also
// decides the cascade's stability and keeps the cascade and its request for the analysis window
// and the export dialog.
void BM_CalculateChain(benchmark::State& state) {
    ResetDesignState();
    std::size_t pointCount = 0;
    for (auto _ : state) {
        LineList listing;
        LineList log;
        CommandResult result;
        RunCalculate(kRequest, kSep, ResponseScale::Linear, listing, log, result);
        if (!result.refused.empty() || !result.stability.stable) {
            state.SkipWithError("the benchmark request is refused or unstable");
            return;
        }
        pointCount = result.points.size();
        benchmark::DoNotOptimize(result.points.data());
        benchmark::DoNotOptimize(listing.lines.data());
        benchmark::DoNotOptimize(log.lines.data());
    }
    if (pointCount != 200)
        state.SkipWithError("the sweep did not give 200 points");
}
BENCHMARK(BM_CalculateChain);

// One exact design of each family beyond the window's: the order-20 band-pass of the same edges
// (twenty biquads from its zeros and poles), ripple 1 %, 60 dB where the family takes them.
void BM_DesignFamily(benchmark::State& state) {
    const int approx = static_cast<int>(state.range(0));
    const DesignRequest request{2, approx, 20, 8000, 500, 1500, UsesRipple(approx) ? 1.0 : 0.0,
                                UsesAttenuation(approx) ? 60.0 : 0.0};
    Cascade c;
    for (auto _ : state) {
        c = DesignCascade(request);
        benchmark::DoNotOptimize(c);
        benchmark::ClobberMemory();
    }
    if (c.sectionCount != 20 || c.b[0][19] != 1.0 || !c.zpk)
        state.SkipWithError("the design did not produce twenty biquads");
    state.SetLabel(std::string(kApproximationWords[approx]));
}
BENCHMARK(BM_DesignFamily)->Arg(kChebyshev2)->Arg(kElliptic)->Arg(kBessel);

// --print compare's work for the two masks: every family held to the mask, orders 2 to 40 designed
// and measured until one holds.
void BM_Compare(benchmark::State& state) {
    const MaskRequest masks[] = {{0, 0, 1, 8000, 500, 0, 600, 0, 80}, {2, 0, 1, 8000, 500, 1500, 400, 1700, 60}};
    const MaskRequest& mask = masks[state.range(0)];
    std::vector<CompareRow> rows;
    for (auto _ : state) {
        rows = CompareFamilies(mask);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != 5 || !rows[kElliptic].fit)
        state.SkipWithError("the comparison did not hold the elliptic design to the mask");
    state.SetLabel(state.range(0) == 0 ? "low-pass 500/600 Hz, 80 dB" : "band-pass 500-1500 Hz, 60 dB");
}
BENCHMARK(BM_Compare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A design file of the order-20 Chebyshev band-pass (20 biquads) written, and read back with its
// checks: the roots formed again into biquads and their response compared on 1024 frequencies and
// at every pole's angle, and the request designed again and compared root for root.
DesignFile BenchDesignFile() {
    DesignFile file;
    file.program = "bench";
    file.request = DesignRequest{2, 1, 20, 8000, 500, 1500, 1, 0};
    file.cascade = ExactCascade(*file.request);
    return file;
}

void BM_DesignFileWrite(benchmark::State& state) {
    const DesignFile file = BenchDesignFile();
    std::string text;
    for (auto _ : state) {
        text = DesignFileText(file);
        benchmark::DoNotOptimize(text.data());
    }
    if (text.find("\"sos\"") == std::string::npos)
        state.SkipWithError("no biquads written");
}
BENCHMARK(BM_DesignFileWrite)->Unit(benchmark::kMicrosecond);

void BM_DesignFileRead(benchmark::State& state) {
    const std::string text = DesignFileText(BenchDesignFile());
    int sections = 0;
    for (auto _ : state) {
        DesignFile read = ReadDesignFile(text);
        // The whole value: a local int copied out of it and passed alone to DoNotOptimize read back
        // as garbage in this build (-O2 and -O3, libbenchmark 1.7), not at -O1 nor under ASan.
        benchmark::DoNotOptimize(read);
        sections = read.cascade.sectionCount;
    }
    if (sections != 20)
        state.SkipWithError("the file did not read back twenty biquads");
}
BENCHMARK(BM_DesignFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
