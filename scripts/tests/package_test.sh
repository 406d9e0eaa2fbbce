#!/usr/bin/env bash
# Checks the Debian package as a user would meet it: unpacks it with dpkg-deb -x into a temporary
# folder, runs both programs from there (the window offscreen, until its first paint) and reads
# the control fields, the Depends from dpkg-shlibdeps above all.
#
#   package_test.sh PACKAGE.deb      check a package, e.g. the one scripts/package.sh wrote
#   package_test.sh --build DIR      run cpack in the built tree DIR first (ctest's way, with
#                                    QUELBA_TEST_PACKAGE=ON), and check what it writes
set -uo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${1:-}" = --build ]; then
  build=$(cd "$2" && pwd)
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
  }
  package=$(ls "$work"/cpack/quelba_*.deb 2>/dev/null | head -n1)
else
  package=${1:?usage: package_test.sh PACKAGE.deb | --build DIR}
fi
[ -f "$package" ] || { echo "FAIL: no package ($package)"; exit 1; }
echo "package: $package"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
field() { dpkg-deb -f "$package" "$1"; }

# The control fields.
[ "$(field Package)" = quelba ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
version=$(field Version)
[[ "$(basename "$package")" == "quelba_${version}_$(field Architecture).deb" ]] ||
  fail "file name $(basename "$package") does not follow quelba_<version>_<arch>.deb"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Section)" =~ ^(science|electronics)$ ]] || fail "Section is '$(field Section)'"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
# The package names alone, without their versions or alternatives.
depends_names=" $(sed -E 's/ *\([^)]*\)//g; s/[,|]/ /g' <<<"$depends" | xargs) "
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6; do
  [[ "$depends_names" == *" $library "* ]] || fail "Depends does not name $library"
done

# The files.
root=$work/root
dpkg-deb -x "$package" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
for file in usr/bin/quelba usr/bin/quelba-design usr/bin/quelba1.hlp \
  usr/share/applications/quelba.desktop usr/share/icons/hicolor/scalable/apps/quelba.svg \
  usr/share/icons/hicolor/64x64/apps/quelba.png usr/share/man/man1/quelba-design.1 \
  usr/share/bash-completion/completions/quelba-design; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
# No path of the build machine left in the programs (RUNPATH into a build tree, say).
for program in "$root"/usr/bin/quelba "$root"/usr/bin/quelba-design; do
  runpath=$(readelf -d "$program" 2>/dev/null | grep -E 'RPATH|RUNPATH')
  [ -z "$runpath" ] || fail "$(basename "$program") keeps $runpath"
done

# The design command from the package.
export LANG=C LC_ALL=C
unset LC_NUMERIC
out=$("$root/usr/bin/quelba-design" --help 2>&1) || fail "quelba-design --help exits $?"
grep -q '^Usage: quelba-design' <<<"$out" || fail "quelba-design --help prints no usage: $out"
out=$("$root/usr/bin/quelba-design" --type bandpass --approx chebyshev --ripple 1 --order 4 \
  --fs 8000 --f1 500 --f2 1500 --print json 2>&1) || fail "a design exits $?: $out"
grep -q '"sections"' <<<"$out" || fail "the design printed no sections: $out"
if [ -n "${build:-}" ] && [ -x "$build/cli/quelba-design" ]; then
  reference=$("$build/cli/quelba-design" --type bandpass --approx chebyshev --ripple 1 --order 4 \
    --fs 8000 --f1 500 --f2 1500 --print json 2>&1)
  [ "$out" = "$reference" ] || fail "the packaged quelba-design prints another design than the built one"
fi

# The window from the package: --version, then a real start offscreen that quits by itself after
# the chart's first paint (ui/app/FirstPaint.h).
out=$("$root/usr/bin/quelba" --version 2>&1) || fail "quelba --version exits $?"
[ "$out" = "quelba $version" ] || fail "quelba --version prints '$out'"
runtime=$work/xdg-runtime
mkdir -m 700 "$runtime"
out=$(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime QUELBA_EXIT_AFTER_FIRST_PAINT=0 \
  timeout 60 "$root/usr/bin/quelba" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the window exits $status: $out"
grep -q '^first-paint ' <<<"$out" || fail "the window reported no first paint: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "package checks passed"
