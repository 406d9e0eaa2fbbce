#!/usr/bin/env bash
# Installs what is missing for the window and the design command, builds those two, and starts the
# Quelba window. The tests, the benchmarks and their packages are left to scripts/test.sh, which
# builds everything in the same build/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
# A build/ that scripts/test.sh configured keeps its tests; a new one is configured without them,
# so that neither GoogleTest nor the test programs are needed to see the window.
testing=OFF
grep -q '^BUILD_TESTING:BOOL=ON' build/CMakeCache.txt 2>/dev/null && testing=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$testing -DQUELBA_BUILD_UI=ON -DQUELBA_BUILD_CLI=ON \
  >/dev/null
cmake --build build -j"$(nproc)" --target quelba quelba-design
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Quelba is built (build/ui/quelba), but there is no display to show its window on.
Start it from a desktop session, or give it a virtual display:
  QUELBA_WITH_XVFB=1 scripts/deps.sh --run  # installs Xvfb
  Xvfb :99 -screen 0 1024x768x24 &
  DISPLAY=:99 scripts/run.sh
The design command works without a display: build/cli/quelba-design --help
MSG
  exit 1
fi
exec build/ui/quelba "$@"
