// The design command's batch mode in process: one order-20 Chebyshev band-pass request line
// answered with its sections, biquads, poles, zeros and 200-point response, next to the part of
// it that is the window's Calculate (design and sweep, no listing) as its floor.
#include "chain/Commands.h"
#include "testsupport/DesignStateReset.h"
#include "cli/Batch.h"
#include "engine/DesignState.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace {

const std::string kLine = R"({"type": "bandpass", "approx": "chebyshev", "order": 20, "fs": 8000, "f1": 500, )"
                          R"("f2": 1500, "ripple": 1})";

// Counts what is written and keeps nothing, so the figure is the answer's making, not a copy.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return c;
    }
};

// Answers `lines` copies of `line` in process, again and again; the bytes of an answer on average.
double AnswerLines(benchmark::State& state, const std::string& line) {
    const int lines = static_cast<int>(state.range(0));
    std::string input;
    for (int i = 0; i < lines; ++i)
        input += line + '\n';
    CountingBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        std::istringstream in(input);
        if (RunBatch(in, out) != 0) {
            state.SkipWithError("the benchmark request was answered with errors");
            return 0.0;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
    return static_cast<double>(sink.bytes) / static_cast<double>(state.iterations() * lines);
}

void BM_BatchLine(benchmark::State& state) { state.counters["bytes_per_answer"] = AnswerLines(state, kLine); }
// Wall-clock time: batch mode answers the lines it has on every core, so the main thread's CPU time is
// not the rate a script sees.
BENCHMARK(BM_BatchLine)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same line asking for the cmsis-q15 export: each answer carries the export with its measured
// report (both section orders, the input limits, the limit cycle, the truncation bound).
const std::string kQ15Line = R"({"type": "bandpass", "approx": "chebyshev", "order": 20, "fs": 8000, "f1": 500, )"
                             R"("f2": 1500, "ripple": 1, "exports": ["cmsis-q15"]})";

void BM_BatchLineQ15Export(benchmark::State& state) { AnswerLines(state, kQ15Line); }
BENCHMARK(BM_BatchLineQ15Export)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same design and its 200-point sweep, nothing else.
void BM_DesignAndSweep(benchmark::State& state) {
    for (auto _ : state) {
        ResetDesignState();
        FilterType = 2;
        Approx = 1;
        SampleFreq = 8000;
        FilterOrder = 20;
        Ripple = 1;
        FreqLow = 500;
        FreqHigh = 1500;
        CommandResult result;
        RunDesign('.', ResponseScale::Linear, nullptr, nullptr, result);
        benchmark::DoNotOptimize(result.points.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignAndSweep)->Unit(benchmark::kMicrosecond);

} // namespace

QUELBA_BENCHMARK_MAIN()
