/*
 * Supplies the bench programs' main in place of Google Benchmark's stock one: it makes the memory
 * call first, then initializes the library, rejects unknown flags, runs the benchmarks and shuts
 * down.
 */
#pragma once

// The benches' main: as the programs run, with freed memory kept for the next run
// (platform/Memory.h), then Google Benchmark's own.
#include "platform/Memory.h"

#include <benchmark/benchmark.h>

// Expanding it defines main, so a program can expand it only once; an argument the library leaves
// unrecognised returns 1 before any benchmark runs.
#define QUELBA_BENCHMARK_MAIN()                                                                                    \
    int main(int argc, char** argv) {                                                                              \
        KeepFreedMemoryForReuse();                                                                                 \
        benchmark::Initialize(&argc, argv);                                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                    \
            return 1;                                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                                       \
        benchmark::Shutdown();                                                                                     \
        return 0;                                                                                                  \
    }
