#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, configures a Release tree for /usr in
# build-package/ (no tests, no benchmarks: only what the package holds), builds it and runs cpack.
# The package is build-package/quelba_<version>_amd64.deb; the script prints its path.
#
# QUELBA_JOBS   parallel build jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DQUELBA_BUILD_UI=ON -DQUELBA_BUILD_CLI=ON -DQUELBA_BUILD_BENCH=OFF \
  -DQUELBA_BUILD_FUZZ=OFF -DQUELBA_SANITIZE=OFF >/dev/null
cmake --build build-package -j"${QUELBA_JOBS:-$(nproc)}"
(cd build-package && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)
package=build-package/quelba_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { echo "cpack wrote no $package" >&2; exit 1; }
echo "$package"
