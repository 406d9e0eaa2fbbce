#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, only those missing.
#   scripts/deps.sh        everything: the build, every test, the fuzzers, the package's checks
#   scripts/deps.sh --run  only what building and running the window and the design command need
#                          (scripts/run.sh): no test framework, clang, lintian, numpy or scipy
set -euo pipefail

# Building quelba and quelba-design, and showing the window: the compiler and CMake, Qt's
# Widgets, Charts, Svg, the Linguist tools (the English catalogue is built in), the platform
# plugins, the header-only libraries of the core, help2man (the command's man page is configured
# with it) and a font, without which Qt draws every glyph as a box.
packages=(
  cmake g++ make
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev qt6-qpa-plugins
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libeigen3-dev libboost-math-dev nlohmann-json3-dev
  help2man
  fonts-dejavu-core
)
if [ "${1:-}" != --run ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    fonts-dejavu-extra
    clang-14 libclang-rt-14-dev
    man-db groff-base bsdextrautils
    dpkg-dev
    lintian desktop-file-utils appstream
    python3-numpy python3-scipy
  )
fi
if [ "${QUELBA_WITH_XVFB:-0}" = 1 ]; then
  packages+=(xvfb xauth)
fi
# Only the benchmark script times whole processes.
if [ "${QUELBA_WITH_BENCH:-0}" = 1 ]; then
  packages+=(hyperfine time)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and this user cannot install them (no root, no sudo): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
