#!/usr/bin/env bash
# The CMake package end to end: installs a Quelba build into a temporary prefix, configures the
# example project against it with find_package(Quelba), builds it, runs it, then edits the design
# file and checks that the build writes the header again.
# Usage: package_config_test.sh <Quelba build folder> <example project folder>
# Exit 77 (a skip for ctest) when the installed command cannot read design files yet.
set -u
build=$1
example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install into $prefix"; }
config=$(find "$prefix" -name QuelbaConfig.cmake)
[ -n "$config" ] || fail "no QuelbaConfig.cmake under $prefix"
[ -f "$(dirname "$config")/QuelbaConfigVersion.cmake" ] || fail "no QuelbaConfigVersion.cmake beside $config"
design=$prefix/bin/quelba-design
[ -x "$design" ] || fail "no $design"

# The version file: this major version is found, a later one is not.
probe=$work/probe
mkdir -p "$probe"
cat >"$probe/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(Probe NONE)
find_package(Quelba ${WANTED} QUIET)
if(NOT Quelba_FOUND)
  message(FATAL_ERROR "Quelba ${WANTED} not found")
endif()
message(STATUS "found Quelba ${Quelba_VERSION} with ${QUELBA_DESIGN_EXECUTABLE}")
CMAKE
cmake -S "$probe" -B "$probe/b1" -DCMAKE_PREFIX_PATH="$prefix" -DWANTED=1.0 >"$work/probe1.log" 2>&1 ||
  { cat "$work/probe1.log"; fail "find_package(Quelba 1.0)"; }
grep -q "with $design\$" "$work/probe1.log" || { cat "$work/probe1.log"; fail "QUELBA_DESIGN_EXECUTABLE is not $design"; }
cmake -S "$probe" -B "$probe/b2" -DCMAKE_PREFIX_PATH="$prefix" -DWANTED=2.0 >"$work/probe2.log" 2>&1 &&
  fail "find_package(Quelba 2.0) accepted a 1.x package"

if ! "$design" --help | grep -q -- '--design'; then
  echo "SKIP: the installed quelba-design has no --design option yet, so no filter can be built from a design file"
  exit 77
fi

# The example, with its design written by the installed command.
project=$work/example
cp -r "$example" "$project"
rm -rf "$project/build"
"$design" --approx butterworth --order 4 --f1 1000 --print design --output "$project/lowpass.json" ||
  fail "quelba-design --print design"
cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configuring the example"; }
cmake --build "$project/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the example"; }
out=$("$project/build/dc_gain") || fail "running the example"
echo "$out"
grep -q '^stages 2$' <<<"$out" || fail "an order-4 design has 2 stages"
# A Butterworth low-pass has gain 1 at DC: the settled output within rounding of 1.
awk '/^dc_gain / { exit !($2 > 1 - 1e-9 && $2 < 1 + 1e-9) }' <<<"$out" || fail "DC gain is not 1"

# An edited design regenerates the header: order 8 gives 4 stages.
sleep 1
"$design" --approx butterworth --order 8 --f1 1000 --print design --output "$project/lowpass.json" ||
  fail "quelba-design --print design (order 8)"
cmake --build "$project/build" >"$work/rebuild.log" 2>&1 || { cat "$work/rebuild.log"; fail "rebuilding the example"; }
grep -q 'Writing lowpass.h' "$work/rebuild.log" || { cat "$work/rebuild.log"; fail "the header was not written again"; }
"$project/build/dc_gain" | grep -q '^stages 4$' || fail "the rebuilt example does not run the edited design"
# A name the command would refuse stops the configure step, not the build.
named=$work/named
mkdir -p "$named"
cp "$project/main.c" "$project/lowpass.json" "$named/"
cat >"$named/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(Named C)
find_package(Quelba 1.0 REQUIRED)
add_executable(named main.c)
quelba_add_filter(named DESIGN lowpass.json FORMAT c NAME LowPass)
CMAKE
cmake -S "$named" -B "$named/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/named.log" 2>&1 &&
  fail "NAME LowPass was accepted at configure time"
grep -q 'NAME LowPass is not a C identifier in lower case' "$work/named.log" ||
  { cat "$work/named.log"; fail "NAME LowPass refused without saying why"; }

echo "the CMake package builds and runs the example, and follows an edited design"
