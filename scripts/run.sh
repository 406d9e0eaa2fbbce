#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Quelba window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Quelba is built (build/ui/quelba), but there is no display to show its window on.
Start it from a desktop session, or give it a virtual display:
  QUELBA_WITH_XVFB=1 scripts/deps.sh        # installs Xvfb
  Xvfb :99 -screen 0 1024x768x24 &
  DISPLAY=:99 scripts/run.sh
The design command works without a display: build/cli/quelba-design --help
MSG
  exit 1
fi
exec build/ui/quelba "$@"
