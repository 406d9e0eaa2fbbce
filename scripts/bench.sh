#!/usr/bin/env bash
# Builds a Release tree in build-bench/ with the benchmarks and runs them all: the core's figures
# (Google Benchmark, medians of 10 repetitions), then the whole quelba-design process next to two
# floors (hyperfine). Extra arguments go to the core benchmark program, e.g.
# --benchmark_filter=Sweep. Missed targets are reported, not treated as failures. The window's
# start-up has a regression guard instead of a target: its first paint within 1.45x and its peak
# memory within 1.25x those of the minimal chart window; the script runs to the end either way and
# then exits with status 3 when the guard was exceeded.
set -euo pipefail
cd "$(dirname "$0")/.."
QUELBA_WITH_BENCH=1 scripts/deps.sh

# One job: the machines this runs on are small and shared, and a parallel build is noise for
# whoever is measuring next to it.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_BENCH=ON -DQUELBA_BUILD_CLI=ON \
  -DQUELBA_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j1 >/dev/null

# Someone else's compile, fuzzer or benchmark on the same cores would show up as our time.
others() {
  (pgrep -c cc1plus; pgrep -c 'fuzz_'; pgrep -fc '/bench/quelba_(bench|startup_probe|window_bench)( |$)';
   pgrep -c hyperfine) | awk '{ n += $1 } END { print n + 0 }'
}
wait_for_quiet() {
  local waited=0
  while [ "$(others)" -gt 0 ] && [ "$waited" -lt 600 ]; do
    [ "$waited" -eq 0 ] && echo "Waiting for other compiles, fuzzers and benchmarks to finish (up to 10 minutes)..."
    sleep 5
    waited=$((waited + 5))
  done
}
wait_for_quiet
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg); compiles, fuzzers and other benchmarks running: $(others)"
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
    target["BM_DesignFamily/3"] = 20; what["BM_DesignFamily/3"] = "exact design, order-20 elliptic band-pass"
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
echo "The Calculate chain (RunCalculate: the exact design, the listing's sections, the listing, the"
echo "log block, the listing's read-back check, the sweep) against scipy.signal's design and 200-point"
echo "response of the same filter, in this run (target: at least 15 times scipy's time):"
read -r scipy_us scipy_lo scipy_hi < <(/usr/bin/python3 bench/scipy_design_and_response.py)
ours_us=$(awk -F, '{ gsub(/"/, "", $1) } $1 == "BM_CalculateChain_median" {
  print ($5 == "ns" ? $3 / 1000 : $5 == "ms" ? $3 * 1000 : $3) }' "$csv")
awk -v s="$scipy_us" -v lo="$scipy_lo" -v hi="$scipy_hi" -v o="$ours_us" 'BEGIN {
  printf "  scipy %.1f us (%.1f to %.1f), Quelba %.1f us: %.1f times faster, target >= 15: %s\n",
         s, lo, hi, o, s / o, s / o >= 15 ? "met" : "MISSED" }'

echo
echo "Analysis and exports of an order-40 Chebyshev band-pass (targets: biquads < 50 us, any export"
echo "< 100 us, AnalyseCascade < 2 ms), medians of 5 repetitions:"
build-bench/bench/quelba_exports_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo
echo "Batch mode: order-20 band-pass lines answered per second (target >= 5000 on one core), next to"
echo "the design and sweep alone:"
build-bench/bench/quelba_cli_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo
echo "Batch mode's memory: peak resident size for 10,000 and 1,000,000 lines (it must stay flat):"
for n in 10000 1000000; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i) print "{\"order\": 41}" }' >build-bench/batch-$n.jsonl
  /usr/bin/time -f "  $n lines: %M KB, %e s" build-bench/cli/quelba-design --batch <build-bench/batch-$n.jsonl \
    >/dev/null || true
done

echo
design=(build-bench/cli/quelba-design --type bandpass --approx chebyshev --ripple 1 --order 20 --fs 8000
        --f1 500 --f2 1500 --print json)
LANG=C.UTF-8 "${design[@]}" >/dev/null
echo "Whole process (target: within 1.5x the C++ start), next to the C++ start, a Qt Core start and /bin/true:"
floors=(build-bench/bench/quelba_cxx_floor)
[ -x build-bench/bench/quelba_qtcore_floor ] && floors+=(build-bench/bench/quelba_qtcore_floor)
LANG=C.UTF-8 hyperfine -N --warmup 20 --runs 300 "${design[*]}" "${floors[@]}" /bin/true

# ---- The window ----
# Click to the chart's next paint for Calculate and Graph (offscreen, Google Benchmark: 10
# repetitions of 100 clicks, a fresh window for each), then start-up to the chart's first paint and
# memory at rest, next to minimal chart windows built by the benchmark: offscreen, and under Xvfb
# when it is installed. The core tree above is built without the window, so the window gets a
# Release tree of its own. A second run of this stage at the same time would share that tree and
# the figures' files, and load the machine: it waits for the first (the lock ends with the script).
mkdir -p build-bench-window
exec 9>build-bench-window/.stage.lock
if ! flock -n 9; then
  echo "Another window benchmark stage is running; waiting for it..."
  flock 9
fi
cmake -S . -B build-bench-window -DCMAKE_BUILD_TYPE=Release -DQUELBA_BUILD_BENCH=ON -DQUELBA_BUILD_UI=ON \
  -DQUELBA_BUILD_CLI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench-window -j1 --target quelba quelba_window_bench quelba_minimal_chart_window \
  quelba_startup_probe >/dev/null

# A fuzzer, or someone else's benchmark, is as much load as a compile.
wait_for_quiet
echo
echo "Load average before the window stage: $(cut -d' ' -f1-3 /proc/loadavg); compiles, fuzzers and other" \
  "benchmarks running: $(others)"

runtime_dir=build-bench-window/xdg-runtime
mkdir -p "$runtime_dir" && chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$PWD/$runtime_dir" LANG=C.UTF-8
# The offscreen platform reports every window's size hints as unsupported, once per window.
quiet() { "$@" 2> >(grep -v 'does not support propagateSizeHints' >&2); }

csv=build-bench-window/window-bench.csv
echo
QT_QPA_PLATFORM=offscreen quiet build-bench-window/bench/quelba_window_bench --benchmark_repetitions=10 \
  --benchmark_report_aggregates_only=true --benchmark_filter='^BM_(Calculate|CalculateNewScale|Graph)ToPaint' \
  --benchmark_out="$csv" --benchmark_out_format=csv >/dev/null
echo "Window, offscreen: click to the chart's next paint (median of 10 repetitions of 100 clicks;"
echo "cv = spread between repetitions; last paint = when the click's last chart paint ended):"
awk -F, '
  BEGIN {
    target["BM_CalculateToPaint"] = 5; what["BM_CalculateToPaint"] = "Calculate, order-20 Chebyshev band-pass"
    target["BM_GraphToPaint"] = 5; what["BM_GraphToPaint"] = "Graph, order-40 listing (60 lines)"
    what["BM_CalculateNewScaleToPaint"] = "Calculate, scale switched before each click"
  }
  # The file starts with the context of the run; the column names follow it.
  $1 == "name" { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
  !("name" in col) { next }
  {
    gsub(/"/, "", $1)
    name = $1; sub(/\/iterations:.*/, "", name)
    if ($1 ~ /_median$/) {
      ms[name] = $3; paints[name] = $col["paints_per_click"]; last[name] = $col["last_paint_ms"]
      worst[name] = $col["worst_last_paint_ms"]
    }
    if ($1 ~ /_mean$/) mean[name] = $3
    if ($1 ~ /_stddev$/) sd[name] = $3
  }
  END {
    for (n in what) {
      if (!(n in ms)) { printf "  %-45s not run\n", what[n]; continue }
      printf "  %-45s %6.2f ms (cv %4.1f%%), %.2f paints per click, last paint %.2f ms, worst %.1f ms", what[n],
             ms[n], 100 * sd[n] / mean[n], paints[n], last[n], worst[n]
      if (n in target) printf "  target <= %d ms: %s", target[n], ms[n] <= target[n] ? "met" : "MISSED"
      printf "\n"
    }
  }' "$csv" | sort

echo
echo "Window, offscreen: Calculate to the open analysis window's next paint (target < 20 ms), Ctrl+E to"
echo "the export dialog's paint (target < 50 ms), and the mask window's table after the last key (target"
echo "< 100 ms), medians of 5 repetitions:"
QT_QPA_PLATFORM=offscreen quiet build-bench-window/bench/quelba_window_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true \
  --benchmark_filter='^BM_(CalculateToAnalysisPaint|OpenExportDialog|MaskTableAfterLastKey)' |
  grep -E '_median|^Benchmark|^---'

startup=(build-bench-window/bench/quelba_startup_probe --runs 20
         --guard minimal --startup-limit 1.45 --memory-limit 1.25
         "minimal-481x361=build-bench-window/bench/quelba_minimal_chart_window 481x361"
         "minimal=build-bench-window/bench/quelba_minimal_chart_window 800x600"
         "quelba=build-bench-window/ui/quelba")
# The probe exits 3 when the guard is exceeded; anything else but 0 is a launch that failed.
guard_exceeded=0
run_startup() {
  local status=0
  "${startup[@]}" || status=$?
  [ "$status" -eq 3 ] && guard_exceeded=1
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ]
}
echo
echo "Start-up to the chart's first paint and memory at rest (0.5 s after it), offscreen, 20 launches each,"
echo "interleaved; baselines: an empty QChartView at the window's chart size and at the window's own size"
echo "(\"minimal\", the one the guard compares with):"
QT_QPA_PLATFORM=offscreen run_startup

if command -v Xvfb >/dev/null 2>&1; then
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  echo
  echo "The same under Xvfb (:$display, no window manager):"
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb run_startup || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
else
  echo
  echo "Xvfb is not installed: no start-up figures on an X server (QUELBA_WITH_XVFB=1 scripts/deps.sh installs it)."
fi

if [ "$guard_exceeded" -eq 1 ]; then
  echo
  echo "The window's start-up guard was EXCEEDED (see the guard lines above): a change made start-up or memory worse."
  exit 3
fi
