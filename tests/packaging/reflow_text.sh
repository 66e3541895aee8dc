#!/usr/bin/env bash
# The installer's licence page gets its text with each paragraph on one line (the page wraps
# it), headings' underlines and list items on lines of their own, and Windows line ends:
#   reflow_text.sh <cmake> <reflow-text.cmake> <notice>
set -uo pipefail
cmake=$1 script=$2 notice=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME INPUT EXPECTED: the script makes EXPECTED (\n for the CRLF it writes) of INPUT.
check() {
    local name=$1 input=$2 expected=$3
    printf '%b' "$input" >"$work/in"
    "$cmake" -DIN="$work/in" -DOUT="$work/out" -P "$script" || { echo "FAIL: $name: the script failed"; failures=$((failures + 1)); return; }
    if ! cmp -s <(printf '%b' "$expected" | sed 's/$/\r/') "$work/out"; then
        echo "FAIL: $name"
        echo "  expected: $(printf '%b' "$expected" | cat -A | tr '\n' ' ')"
        echo "  made:     $(cat -A "$work/out" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
}

check "a paragraph of three lines" 'One\ntwo\nthree.\n' 'One two three.\n'
check "paragraphs stay parted" 'One\ntwo.\n\nThree\nfour.\n' 'One two.\n\nThree four.\n'
check "a heading keeps its underline" 'Title\n=====\n\nText\nhere.\n' 'Title\n=====\n\nText here.\n'
check "a heading underlined with -" 'Title\n-----\nText\nhere.\n' 'Title\n-----\nText here.\n'
check "list items keep their lines" 'Items:\n- one\n  goes on\n* two\n' 'Items:\n- one goes on\n* two\n'
check "Windows line ends in" 'One\r\ntwo;\r\nthree\r\n' 'One two; three\n'
check "no end of line at the end" 'One\ntwo' 'One two\n'
check "spaces at a break are one" 'One  \n   two\n' 'One two\n'

# The notice as shipped: no paragraph keeps a break, no text is lost.
"$cmake" -DIN="$notice" -DOUT="$work/notice" -P "$script" || { echo "FAIL: the notice"; exit 1; }
words_in=$(tr -s ' \r\n' '\n\n\n' <"$notice" | grep -c .)
words_out=$(tr -s ' \r\n' '\n\n\n' <"$work/notice" | grep -c .)
[ "$words_in" -eq "$words_out" ] || { echo "FAIL: the notice has $words_in words, the page $words_out"; failures=$((failures + 1)); }
paragraphs_in=$(awk 'BEGIN{RS=""} END{print NR}' "$notice")
lines_out=$(tr -d '\r' <"$work/notice" | grep -c .)
# One line a paragraph, and one more for a heading's underline.
underlines=$(grep -cE '^[=-]+$' "$notice")
[ "$lines_out" -eq $((paragraphs_in + underlines)) ] ||
    { echo "FAIL: the notice's $paragraphs_in paragraphs make $lines_out lines"; failures=$((failures + 1)); }

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the licence page's text is reflowed"
