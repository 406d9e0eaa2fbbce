#!/usr/bin/env bash
# Installs what is missing, then runs every check in four stages:
#   1 deps     the Debian packages (scripts/deps.sh)
#   2 release  the Release tree in build/ (benchmarks compiled too) and all its tests
#   3 asan     the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
#   4 fuzz     the libFuzzer targets built with clang in build-fuzz/, each run for a short time
# Every stage runs even when an earlier one failed (except after deps), so one run shows all that is
# wrong. Exits with the status of the first failing stage, 0 when all passed.
#
# QUELBA_JOBS      parallel jobs for builds and ctest (default: the number of cores)
# QUELBA_FUZZ_SECONDS  how long each fuzz target runs (default 15)
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=${QUELBA_JOBS:-$(nproc)}
fuzz_seconds=${QUELBA_FUZZ_SECONDS:-15}

summary=()
first_failure=0

# run_stage NUMBER TITLE FUNCTION: runs the function, records its status and time.
run_stage() {
  local number=$1 title=$2 fn=$3 start status
  echo
  echo "=== Stage $number: $title"
  start=$(date +%s)
  "$fn"
  status=$?
  local took=$(($(date +%s) - start))
  local line
  line=$(printf 'stage %s %-44s %s (%dm%02ds)' "$number" "$title" \
    "$([ "$status" -eq 0 ] && echo passed || echo "FAILED, status $status")" $((took / 60)) $((took % 60)))
  echo "$line"
  summary+=("$line")
  if [ "$status" -ne 0 ] && [ "$first_failure" -eq 0 ]; then
    first_failure=$status
  fi
  return "$status"
}

print_summary() {
  echo
  echo "=== Summary"
  printf '%s\n' "${summary[@]}"
}

stage_deps() {
  scripts/deps.sh
}

stage_release() {
  scripts/build.sh -DQUELBA_BUILD_BENCH=ON -DQUELBA_TEST_PACKAGE=ON || return
  ctest --test-dir build --output-on-failure -j"$jobs"
}

# Debug keeps the compile short; the sanitizers see the same faults. UBSan's float-divide-by-zero is
# left off (it is not part of -fsanitize=undefined): the program divides by zero on purpose and
# reads the IEEE flags afterwards.
stage_asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELBA_SANITIZE=ON -DBUILD_TESTING=ON \
    -DQUELBA_BUILD_UI=ON -DQUELBA_BUILD_CLI=ON -DQUELBA_BUILD_BENCH=OFF -DQUELBA_BUILD_FUZZ=OFF >/dev/null || return
  cmake --build build-asan -j"$jobs" || return
  # The locale table's two checks compare data with Qt's over a million locale names; they run in
  # stage 2, and under the sanitizers they would take minutes to check the same data again.
  ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^(quelba_locale_separator_qt_tests|locale_table_matches_qt)$'
}

stage_fuzz() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUELBA_BUILD_FUZZ=ON -DQUELBA_SANITIZE=ON -DQUELBA_BUILD_UI=OFF -DQUELBA_BUILD_CLI=OFF \
    -DQUELBA_BUILD_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null || return
  cmake --build build-fuzz -j"$jobs" || return
  local target status=0
  mkdir -p build-fuzz/artifacts
  for target in conversions listing_reader design_chain listing_export batch report design_file; do
    # New inputs go to the work folder; the committed seeds in fuzz/corpus/ are only read.
    mkdir -p "build-fuzz/work/$target"
    # The timeout catches a hang, not a long bounded run: the fixed-point report's truncation bound
    # may take its whole budget (2^28 section-samples), about 9 s under the sanitizers.
    local log="build-fuzz/fuzz-$target.log"
    if build-fuzz/fuzz/fuzz_$target -max_total_time="$fuzz_seconds" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$target-" "build-fuzz/work/$target" "fuzz/corpus/$target" \
      >"$log" 2>&1; then
      echo "fuzz_$target: $(grep -m1 '^Done' "$log"), no failure"
    else
      status=1
      echo "fuzz_$target FAILED; the end of $log:"
      tail -n 40 "$log"
    fi
  done
  return "$status"
}

if ! run_stage 1 "install missing packages" stage_deps; then
  print_summary
  exit "$first_failure"
fi
run_stage 2 "Release build and tests (build/)" stage_release
run_stage 3 "ASan+UBSan build and tests (build-asan/)" stage_asan
run_stage 4 "fuzz targets, ${fuzz_seconds} s each (build-fuzz/)" stage_fuzz
print_summary
exit "$first_failure"
