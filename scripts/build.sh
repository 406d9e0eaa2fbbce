#!/usr/bin/env bash
# Configures and builds the Release tree in build/ (tests included). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "$@" >/dev/null
cmake --build build -j"$(nproc)"
