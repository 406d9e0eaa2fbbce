#!/usr/bin/env bash
# Renders the generated man page of quelba-design as man would and checks what a reader looks for:
# the sections, the options from --help, the examples of batch mode and of a CMSIS Q15 export.
# Usage: man_page_test.sh path/to/quelba-design.1 path/to/quelba-design
set -u
page=$1
program=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
text=$(MANWIDTH=100 man --warnings -E UTF-8 -l "$page" 2>"$warnings" | col -b)
[ -s "$warnings" ] && fail "man warns: $(cat "$warnings")"

for section in NAME SYNOPSIS DESCRIPTION EXAMPLES ENVIRONMENT "SEE ALSO"; do
  grep -q "^$section\$" <<<"$text" || fail "no $section section"
done
grep -q "^ *quelba-design - design a digital IIR filter" <<<"$text" || fail "no one-line description in NAME"
# --help's options reached the page.
for option in --type --approx --order --fs --f1 --f2 --ripple --print --design --scale --lang --errors --help; do
  grep -q -- "$option" <<<"$text" || fail "option $option missing"
done
examples=$(sed -n '/^EXAMPLES$/,/^ENVIRONMENT$/p' <<<"$text")
grep -q 'quelba-design --batch' <<<"$examples" || fail "no batch-mode example"
grep -q -- '--print cmsis-q15' <<<"$examples" || fail "no CMSIS Q15 example"
grep -q '"exports": \["cmsis-q15"\]' <<<"$examples" || fail "the batch example's request is not as typed"
grep -q -- '--design lowpass.json --print c' <<<"$examples" || fail "no example of a header made from a design file"
grep -q '^DESIGN FILES$' <<<"$text" || fail "no DESIGN FILES section"
# The refusal example prints what the command prints: its command line, then its standard error.
refusal=$(grep -A1 -- '--errors json$' <<<"$examples" | sed -E 's/^[[:space:]]+//')
command=$(head -n1 <<<"$refusal")
shown=$(tail -n1 <<<"$refusal")
[[ $command == "quelba-design "* ]] || fail "no example of --errors json"
# shellcheck disable=SC2086 # the example's words are the arguments
got=$("$program" ${command#quelba-design } 2>&1 >/dev/null)
[ "$got" = "$shown" ] || fail "the --errors json example shows $shown, the command writes $got"
# What a script relies on: the point in every locale, the language variable, write errors.
environment=$(sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<<"$text")
grep -q 'takes a point' <<<"$environment" || fail "ENVIRONMENT does not say a point always reads"
grep -q 'QUELBA_LANG' <<<"$environment" || fail "ENVIRONMENT does not name QUELBA_LANG"
grep -q 'write error' <<<"$text" || fail "the page does not say what a write error does"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the page as rendered:"
  echo "$text"
  exit 1
fi
echo "man page checks passed"
