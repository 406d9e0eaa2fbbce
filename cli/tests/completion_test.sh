#!/usr/bin/env bash
# Sources the bash completion of quelba-design and completes command lines as bash would, by
# setting COMP_WORDS and COMP_CWORD and calling the function the script registers.
# Usage: completion_test.sh path/to/quelba-design.bash
set -u
script=$1
# shellcheck source=/dev/null
source "$script" || { echo "cannot source $script"; exit 1; }

failures=0

# complete "expected words, space separated, sorted" word...  (the last word is the one completed)
complete_line() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMPREPLY=()
    _quelba_design
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    expected=$(printf '%s\n' $expected | sort | xargs)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: completing [$*]"
        echo "  expected: $expected"
        echo "  got:      $got"
        failures=$((failures + 1))
    fi
}

registered=$(complete -p quelba-design 2>/dev/null)
[ "$registered" = "complete -F _quelba_design quelba-design" ] || {
    echo "FAIL: the script registers '$registered'"
    failures=$((failures + 1))
}

all_options="--type --approx --order --fs --f1 --f2 --ripple --ripple-db --print --format --name --scale
  --listing --design --output --stop-f1 --stop-f2 --atten --batch --lang --errors --help --version"
complete_line "$all_options" quelba-design ""
complete_line "$all_options" quelba-design --
complete_line "--type" quelba-design --ty
complete_line "--f1 --f2 --format --fs" quelba-design --f
complete_line "--stop-f1 --stop-f2" quelba-design --order 4 --st
complete_line "lowpass highpass bandpass bandstop" quelba-design --type ""
complete_line "bandpass bandstop" quelba-design --type band
complete_line "highpass" quelba-design --type = hi
complete_line "butterworth chebyshev chebyshev2 elliptic bessel" quelba-design --approx ""
complete_line "chebyshev chebyshev2" quelba-design --approx ch
complete_line "2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40" quelba-design --order ""
complete_line "10 12 14 16 18" quelba-design --order 1
complete_line "listing log response report design compare compare-json json sos csv numpy matlab c c-float cmsis-f32
    cmsis-f32-df1 cmsis-q31 cmsis-q15 analysis" quelba-design --print ""
complete_line "cmsis-f32 cmsis-f32-df1 cmsis-q31 cmsis-q15" quelba-design --print cmsis-
complete_line "c c-float cmsis-f32 cmsis-f32-df1 cmsis-q31 cmsis-q15 compare compare-json csv" quelba-design --print c
complete_line "c-float cmsis-f32 cmsis-f32-df1 cmsis-q31 cmsis-q15" quelba-design --print report --format ""
complete_line "" quelba-design --name ""
complete_line "lin" quelba-design --scale l
complete_line "en" quelba-design --lang e
complete_line "text json" quelba-design --errors ""
complete_line "db" quelba-design --print json --scale = d
complete_line "" quelba-design --fs ""
complete_line "" quelba-design --ripple 0
complete_line "" quelba-design --ripple-db ""
complete_line "" quelba-design --atten ""

# File names for --listing, --design and --output; '-' (standard input) only for the inputs.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/design.lst" "$folder/design.txt" "$folder/other.c"
cd "$folder" || exit 1
complete_line "design.lst design.txt other.c -" quelba-design --listing ""
complete_line "design.lst design.txt" quelba-design --listing des
complete_line "-" quelba-design --type lowpass --listing -
complete_line "design.lst design.txt other.c -" quelba-design --print sos --design ""
complete_line "design.lst design.txt" quelba-design --design d
complete_line "design.lst design.txt other.c" quelba-design --print c --output ""
complete_line "other.c" quelba-design --output o

if [ "$failures" -ne 0 ]; then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "all completion cases passed"
