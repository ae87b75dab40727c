#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the program from outside, on an X display of its own (Xvfb), against the bare window
# of plain Qt widgets (paltsekhod_bare), in turns, OUTSIDE_ROUNDS rounds (nine by default):
# - start to the first painted frame, and the resident memory at that moment, with a fresh HOME
#   and program folder holding the starter exercise;
# - key to pixel: from a key sent with XTest to the first pixels drawn in answer, over the first
#   lines of a 200-line exercise, ordinary and line-finishing keys apart; and the CPU time per
#   key, also with the statistics window open beside the main window.
# Usage: bench/outside.sh <build folder holding paltsekhod and bench/>
set -euo pipefail
build=$(cd "${1:?usage: outside.sh <build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rounds=${OUTSIDE_ROUNDS:-9}
typed_lines=${OUTSIDE_LINES:-3}
timer=$build/bench/paltsekhod_xtimer
bare=$build/bench/paltsekhod_bare
# Where the main window has "Статистика": the middle of its button.
statistics_button=(581 308)

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number no one else uses: the server picks it and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
export CANBERRA_DRIVER=none QT_QPA_PLATFORM=xcb

# A program folder as a first start finds it, with the exercise given as courent.txt.
fresh_program() {
    rm -rf "$work/program" "$work/home" "$work/runtime"
    mkdir -p "$work/program/exercises" "$work/program/modules" "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    cp "$build/paltsekhod" "$work/program/"
    cp "$build/modules/paltsekhod-statistics.so" "$work/program/modules/"
    cp "$source_dir"/exercises/*.txt "$work/program/exercises/"
    cp "$1" "$work/program/courent.txt"
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } i = int(p * NR + 0.999999); if (i < 1) i = 1; if (i > NR) i = NR; print v[i] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0 || a == "-" || b == "-") print "-"; else printf "%.2fx", a / b }'; }

starter=$source_dir/exercises/ru-1-home-row.txt
: >"$work/start-bare" && : >"$work/start-program"
for round in $(seq "$rounds"); do
    for turn in 0 1; do
        fresh_program "$starter"
        if [ $(((round + turn) % 2)) -eq 0 ]; then
            "$timer" start "$bare" "$work/program/courent.txt" >>"$work/start-bare" 2>/dev/null
        else
            "$timer" start "$work/program/paltsekhod" >>"$work/start-program" 2>/dev/null
        fi
    done
done

"$timer" exercise "$work/keys.txt" 200
for variant in bare closed open; do : >"$work/keys-$variant"; : >"$work/cpu-$variant"; done
for round in $(seq "$rounds"); do
    for turn in 0 1 2; do
        variants=(bare closed open)
        variant=${variants[$(((round + turn) % 3))]}
        fresh_program "$work/keys.txt"
        case $variant in
        bare) command=("$bare" "$work/program/courent.txt") ;;
        closed) command=("$work/program/paltsekhod") ;;
        open) command=(--statistics "${statistics_button[@]}" "$work/program/paltsekhod") ;;
        esac
        "$timer" keys "$work/program/courent.txt" "$typed_lines" "${command[@]}" >"$work/run" 2>/dev/null
        grep -E '^[ol] ' "$work/run" >>"$work/keys-$variant"
        grep '^cpu_ms_per_key' "$work/run" >>"$work/cpu-$variant"
    done
done

first_bare=$(awk '{ print $1 }' "$work/start-bare" | median)
first_program=$(awk '{ print $1 }' "$work/start-program" | median)
rss_bare=$(awk '{ print $2 }' "$work/start-bare" | median)
rss_program=$(awk '{ print $2 }' "$work/start-program" | median)
charts_at_start=$(awk '{ s += $3 } END { print s + 0 }' "$work/start-program")
charts_after_opening=$(awk '{ s += $8 } END { print s + 0 }' "$work/cpu-open")
missed=$(cat "$work"/keys-* | awk '$2 < 0' | wc -l)
new_windows=$(cat "$work"/cpu-* | awk '{ s += $6 } END { print s + 0 }')

keys() { awk -v kind="$2" '$1 == kind && $2 >= 0 { print $2 }' "$work/keys-$1"; }
cpu() { awk '{ print $2 }' "$work/cpu-$1" | median; }

row() { printf '%-52s %12s %12s %12s   %s\n' "$@"; }
echo
echo "From outside (Xvfb, $rounds rounds in turns; start with the starter exercise, keys over $typed_lines lines of 200)"
row "" "bare window" "program" "ratio" ""
row "start to first paint, median ms" "$first_bare" "$first_program" "$(ratio "$first_program" "$first_bare")" "target <= 1.1x"
row "resident memory at first paint, median MB" "$rss_bare" "$rss_program" "$(ratio "$rss_program" "$rss_bare")" "target <= 1.1x"
row "starts with Qt Charts mapped" "-" "$charts_at_start of $rounds" "" "target: none"
for kind in o l; do
    name=$([ "$kind" = o ] && echo "ordinary key" || echo "line-finishing key")
    for variant in closed open; do
        label="key to pixel, $name, p50 / p99 ms"
        [ "$variant" = open ] && label="  the same, statistics window open"
        row "$label" "$(keys bare $kind | median) / $(keys bare $kind | percentile 0.99)" \
            "$(keys $variant $kind | median) / $(keys $variant $kind | percentile 0.99)" \
            "$(ratio "$(keys $variant $kind | percentile 0.99)" "$(keys bare $kind | percentile 0.99)")" "target p99 < 16.7 ms"
    done
done
row "CPU per key, median ms, statistics window closed" "$(cpu bare)" "$(cpu closed)" "$(ratio "$(cpu closed)" "$(cpu bare)")" ""
row "  statistics window open" "$(cpu bare)" "$(cpu open)" "$(ratio "$(cpu open)" "$(cpu bare)")" \
    "open / closed $(ratio "$(cpu open)" "$(cpu closed)"), target <= 1.2x"
row "Qt Charts mapped once the statistics window opened" "-" "$charts_after_opening of $rounds" "" ""
row "keys without an answer; windows opened while typing" "" "$missed; $new_windows" "" "both 0 (no error box)"
