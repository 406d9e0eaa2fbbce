#!/usr/bin/env bash
# Builds a Release tree in build-bench/ with the benchmarks and runs them all: the core's figures
# (Google Benchmark, medians of 10 repetitions), then the whole quelba-design process next to two
# floors (hyperfine). Extra arguments go to the core benchmark program, e.g.
# --benchmark_filter=Sweep. Missed targets are reported, not treated as failures.
set -euo pipefail
cd "$(dirname "$0")/.."
QUELBA_WITH_BENCH=1 scripts/deps.sh

# One job: the machines this runs on are small and shared, and a parallel build is noise for
# whoever is measuring next to it.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_BENCH=ON -DQUELBA_BUILD_CLI=ON \
  -DQUELBA_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j1 >/dev/null

# Someone else's compile on the same cores would show up as our time.
waited=0
while [ "$(pgrep -c cc1plus || true)" -gt 0 ] && [ "$waited" -lt 600 ]; do
  [ "$waited" -eq 0 ] && echo "Waiting for other compiles to finish (up to 10 minutes)..."
  sleep 5
  waited=$((waited + 5))
done
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg); compiles running: $(pgrep -c cc1plus || true)"
echo

csv=build-bench/core-bench.csv
build-bench/bench/quelba_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_out="$csv" --benchmark_out_format=csv "$@"

echo
echo "Targets (median of 10 repetitions; cv = spread between them):"
awk -F, '
  BEGIN {
    target["BM_DesignFilter"] = 5; what["BM_DesignFilter"] = "DesignFilter, order-20 band-pass"
    target["BM_ComputeResponse/1"] = 100; what["BM_ComputeResponse/1"] = "ComputeResponse, 200 points, linear"
    target["BM_ComputeResponse/2"] = 100; what["BM_ComputeResponse/2"] = "ComputeResponse, 200 points, dB"
    target["BM_WholeChain"] = 150; what["BM_WholeChain"] = "read + check + design + listing + sweep"
  }
  { gsub(/"/, "", $1) }
  $1 ~ /_median$/ { name = substr($1, 1, length($1) - 7); us[name] = ($5 == "ns" ? $3 / 1000 : $5 == "ms" ? $3 * 1000 : $3) }
  # The CSV writes the cv row scaled like a time, so the spread is taken from mean and stddev.
  $1 ~ /_mean$/ { mean[substr($1, 1, length($1) - 5)] = $3 }
  $1 ~ /_stddev$/ { sd[substr($1, 1, length($1) - 7)] = $3 }
  END {
    for (n in target) {
      if (!(n in us)) { printf "  %-45s not run\n", what[n]; continue }
      printf "  %-45s %8.1f us (cv %4.1f%%)  target <= %d us: %s\n", what[n], us[n], 100 * sd[n] / mean[n], target[n],
             us[n] <= target[n] ? "met" : "MISSED"
    }
  }' "$csv" | sort

echo
design=(build-bench/cli/quelba-design --type bandpass --approx chebyshev --ripple 1 --order 20 --fs 8000
        --f1 500 --f2 1500 --print json)
LANG=C.UTF-8 "${design[@]}" >/dev/null
echo "Whole process (target 150 us), next to a Qt Core start, a C++ start and /bin/true:"
LANG=C.UTF-8 hyperfine -N --warmup 20 --runs 300 "${design[*]}" build-bench/bench/quelba_qtcore_floor \
  build-bench/bench/quelba_cxx_floor /bin/true
