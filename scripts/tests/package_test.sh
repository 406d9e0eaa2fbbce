#!/usr/bin/env bash
# Checks the Debian package as a user and a distribution reviewer would meet it: lintian on the
# package (no error, no warning, and no info or pedantic tag but those listed below with their
# reason), desktop-file-validate and appstreamcli on what it installs, man on both pages; then
# unpacks it with dpkg-deb -x into a temporary folder, runs both programs from there (the window
# offscreen, until its first paint) and reads the control fields, the Depends from dpkg-shlibdeps
# above all. lintian, desktop-file-utils and appstream come from scripts/deps.sh.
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
# The help files where the window looks for them once installed: ../share/quelba from its folder.
for file in usr/bin/quelba usr/bin/quelba-design usr/share/quelba/quelba1.hlp usr/share/quelba/quelba1_en.hlp \
  usr/share/applications/quelba.desktop usr/share/icons/hicolor/scalable/apps/quelba.svg \
  usr/share/icons/hicolor/64x64/apps/quelba.png usr/share/man/man1/quelba-design.1.gz \
  usr/share/man/man1/quelba.1.gz usr/share/bash-completion/completions/quelba-design \
  usr/share/doc/quelba/copyright usr/share/doc/quelba/changelog.gz; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
# The CMake package: find_package(Quelba) and quelba_add_filter.
for file in QuelbaConfig.cmake QuelbaConfigVersion.cmake; do
  [ -n "$(find "$root/usr/lib" -path '*/cmake/Quelba/'"$file" 2>/dev/null)" ] || fail "no usr/lib/.../cmake/Quelba/$file"
done
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
[ "$(wc -w <<<"$metainfo")" -eq 1 ] || fail "not one AppStream metainfo file in usr/share/metainfo: $metainfo"
# Only programs in the programs' folder.
for file in "$root"/usr/bin/*; do
  [ -x "$file" ] || fail "usr/bin/$(basename "$file") is not a program"
done

# The reviewers' tools. lintian also warns, on its standard error, when it runs as root: that is
# no tag and plays no part in the verdict, which reads the tags alone.
for tool in lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
# Info and pedantic tags accepted, each with its reason ("tag reason" per line); none so far.
allowed_tags=""
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 --display-info --pedantic "$package" >"$work/lintian.out" 2>"$work/lintian.err"
  status=$?
  tags=$(grep -E '^[EWIPX]: ' "$work/lintian.out")
  echo "lintian: ${tags:-no tags}"
  if [ "$status" -ge 2 ] || { [ "$status" -ne 0 ] && [ -z "$tags" ]; }; then
    fail "lintian failed (status $status): $(cat "$work/lintian.err")"
  fi
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    tag=$(sed -E 's/^[A-Z]: [^ ]+: ([^ ]+).*/\1/' <<<"$line")
    case "$line" in
      [EW]:*) fail "lintian: $line" ;;
      *) grep -q "^$tag " <<<"$allowed_tags" || fail "lintian tag not accepted here: $line" ;;
    esac
  done <<<"$tags"
fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$root/usr/share/applications/quelba.desktop" 2>&1)
  [ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  # The tree, so that the metainfo's launchable is checked against the desktop entry beside it.
  # No network: the screenshots' addresses are not reachable from every machine that builds.
  out=$(appstreamcli validate-tree --pedantic --explain --no-net "$root/usr" 2>&1)
  status=$?
  [ "$status" -eq 0 ] && ! grep -qE '^ *[EWIP]: ' <<<"$out" || fail "appstreamcli validate-tree: $out"
fi
for page in "$root"/usr/share/man/man1/*.gz; do
  out=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man warns on $(basename "$page"): $out"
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
