#!/usr/bin/env bash
# Holds README.md to what can be checked against the tree: it opens with the two commands a new
# user runs (start the program, run every test) and nothing else, and its list of the places that
# use Qt names every folder and benchmark program whose build links Qt.
# Usage: readme_test.sh <source folder>
set -u
src=$1
readme=$src/README.md
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The first fenced block, and nothing but a title before it.
opening=$(awk '/^```/ { if (inside) exit; inside = 1; next } inside' "$readme" | sed -E 's/[[:space:]]*#.*$//')
[ "$opening" = $'scripts/run.sh\nscripts/test.sh' ] || fail "README does not open with scripts/run.sh and scripts/test.sh alone: $opening"
before=$(awk '/^```/ { exit } NF' "$readme")
[ "$(wc -l <<<"$before")" -eq 1 ] && [[ $before == "# "* ]] || fail "README has more than its title before the opening commands"

# Every folder whose CMakeLists links a Qt target, and every program of bench/ that links one.
claim=$(grep -A3 '^Only `ui/`' "$readme" | tr '\n' ' ')
[ -n "$claim" ] || fail "README has no sentence on what uses Qt"
for dir in $(grep -l 'Qt6::' $(find "$src" -name CMakeLists.txt -not -path '*/build*' -not -path '*/examples/*') |
  xargs -n1 dirname | sed "s|^$src/\?||" | grep -v '^$' | sort -u); do
  grep -qF "\`$dir/\`" <<<"$claim" || fail "$dir/ links Qt but README does not say so"
done
for program in $(awk '/add_executable\(/ { sub(/.*add_executable\(/, ""); name = $1 }
                      /target_link_libraries\(/ && /Qt6::/ { print name }' "$src/bench/CMakeLists.txt"); do
  grep -qF "\`$program\`" <<<"$claim" || fail "bench's $program links Qt but README does not name it"
done

[ "$failures" -eq 0 ] || exit 1
echo "README opens with the two commands and names every folder and program that uses Qt"
