#!/usr/bin/env bash
# Renders the window's man page as man would and checks that it has the usual sections and names
# every command-line option and environment variable the window's sources read, so a new one
# cannot go undocumented.
# Usage: window_man_page_test.sh path/to/quelba.1 path/to/ui
set -u
page=$1
ui=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
text=$(MANWIDTH=100 man --warnings -E UTF-8 -l "$page" 2>"$warnings" | col -b)
[ -s "$warnings" ] && fail "man warns: $(cat "$warnings")"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section\$" <<<"$text" || fail "no $section section"
done
grep -q "^ *quelba - design digital IIR filters" <<<"$text" || fail "no one-line description in NAME"

# The options main() and the language choice look for, and the variables the window reads: the
# named ones of its headers, the display's in main(), the locale's in the separator rule.
options=$(grep -ohE '"--[a-z][a-z-]*' "$ui/app/main.cpp" "$ui/app/Language.cpp" | tr -d '"' | sort -u)
variables=$( (find "$ui" -name '*.h' -exec grep -ohE 'Variable = "[A-Z_]+"' {} + | sed -E 's/.*"(.*)"/\1/'
  grep -ohE '"[A-Z][A-Z_]+"' "$ui/app/main.cpp" "$ui/../platform/DecimalSeparator.cpp" | tr -d '"') | sort -u)
[ -n "$options" ] && [ -n "$variables" ] || fail "found no option or variable in $ui"
for option in $options; do
  grep -q -- "$option" <<<"$text" || fail "option $option is not on the page"
done
environment=$(sed -n '/^ENVIRONMENT$/,/^FILES$/p' <<<"$text")
for variable in $variables; do
  grep -qw -- "$variable" <<<"$environment" || fail "variable $variable is not under ENVIRONMENT"
done
grep -q 'quelba-design(1)' <<<"$text" || fail "SEE ALSO does not name quelba-design(1)"

# The menu items and buttons the page names in quotes are the window's own texts, and every item of
# the window's context menus (the form's and the chart's actions) is on the page, so a renamed or
# removed item cannot linger there and a new one cannot go undescribed.
# Taken from the page's source (\(lq ... \(rq), where a justified line cannot split an item.
named=$(grep -oE '\\\(lq[^\\]*\\\(rq' "$page" | sed -E 's/^\\\(lq//; s/\\\(rq$//' | LC_ALL=C grep -P '[^\x00-\x7F]' | sort -u)
[ -n "$named" ] || fail "the page names no menu item or button in quotes"
while IFS= read -r item; do
  [ -z "$item" ] && continue
  grep -rqF --include='*.cpp' -e "\"$item\"" "$ui" || fail "the page names “$item”, which is no text of the window"
done <<<"$named"
actions=$(grep -ohE 'addAction\((tr|QCoreApplication::translate)\(("[A-Za-z]+", )?"[^"]+"' \
  "$ui"/form/*.cpp "$ui"/charts/*.cpp | sed -E 's/.*"([^"]+)"$/\1/' | sort -u)
[ -n "$actions" ] || fail "found no menu action in $ui/form and $ui/charts"
while IFS= read -r action; do
  grep -qxF -- "$action" <<<"$named" || fail "the window's menu item “$action” is not on the page"
done <<<"$actions"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the page as rendered:"
  echo "$text"
  exit 1
fi
echo "window man page checks passed ($(wc -w <<<"$options") options, $(wc -w <<<"$variables") variables, $(wc -l <<<"$actions") menu items)"
