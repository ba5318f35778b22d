#!/usr/bin/env bash
# What the real program costs while it waits: resident memory, anonymous memory (PSS), wake-ups
# per second and CPU time over a quiet period, hidden ("/min") and shown, with 1 page and with
# PAGES pages of KB kilobytes, against a bare Qt window with a tray icon built in the same tree.
#   Bench/resident.sh BUILD_DIR [SECONDS] [ROUNDS] [PAGES] [KB]
# Rounds alternate the programs; medians are printed. Build BUILD_DIR in Release.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
rounds=${3:-3}
pages=${4:-200}
kb=${5:-20}
source "$(dirname "$0")/bench-lib.sh"
bench_desktop tray

# Context switches of every thread of PID: each one is the process waking up.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ {s += $2} END {print s + 0}'
}
cpu_ticks() { awk '{print $14 + $15}' /proc/"$1"/stat; }
rss_kb() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status; }
pss_anon_kb() { awk '/^Pss_Anon:/ {print $2}' /proc/"$1"/smaps_rollup; }

# measure LABEL PROGRAM [ARGS...]: one round, appended to $work/LABEL.
measure() {
    local label=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$! s0 c0 s1 c1 hz
    sleep 5 # settled: start-up done, the window mapped or not
    s0=$(switches "$pid")
    c0=$(cpu_ticks "$pid")
    sleep "$seconds"
    s1=$(switches "$pid")
    c1=$(cpu_ticks "$pid")
    hz=$(getconf CLK_TCK)
    echo "$(rss_kb "$pid") $(pss_anon_kb "$pid") $(awk -v a="$s0" -v b="$s1" -v t="$seconds" 'BEGIN {print (b - a) / t}') $(((c1 - c0) * 1000 / hz))" >>"$work/$label"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

report() {
    local f=$work/$1
    printf '%-24s RSS %6s kB  PSS anon %6s kB  wake-ups %6.3f/s  CPU %4s ms per %s s\n' "$1" \
        "$(cut -d' ' -f1 "$f" | median)" "$(cut -d' ' -f2 "$f" | median)" \
        "$(cut -d' ' -f3 "$f" | median)" "$(cut -d' ' -f4 "$f" | median)" "$seconds"
}

make_app "$work/one" 1
make_app "$work/many" "$pages"
for round in $(seq "$rounds"); do
    for state in hidden shown; do
        arg=()
        [ "$state" = hidden ] && arg=(/min)
        measure "bare-$state" "$build/Bench/BareWindow" "${arg[@]}"
        measure "1-page-$state" "$work/one/notelark" "${arg[@]}"
        measure "${pages}x${kb}KB-$state" "$work/many/notelark" "${arg[@]}"
    done
    echo "round $round of $rounds done" >&2
done
for label in bare-hidden 1-page-hidden "${pages}x${kb}KB-hidden" bare-shown 1-page-shown "${pages}x${kb}KB-shown"; do
    report "$label"
done
