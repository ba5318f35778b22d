#!/usr/bin/env bash
# Start-up cost of the real program under Xvfb + openbox: time from start to the mapped window
# and resident memory, with N pages of S kilobytes against the same start with one page and
# against a bare Qt window with a tray icon (the floor).
#   Bench/startup.sh BUILD_DIR [PAGES] [KB_PER_PAGE] [RUNS]
# Prints the medians. Build BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
build=$(cd "$1" && pwd)
pages=${2:-100}
kb=${3:-4}
runs=${4:-15}
source "$(dirname "$0")/bench-lib.sh"
bench_desktop

# measure PROGRAM LABEL
measure() {
    local program=$1 label=$2 out
    "$build/Bench/StartupProbe" "$program" >/dev/null  # warm the caches once
    : >"$work/$label"
    for _ in $(seq "$runs"); do
        out=$("$build/Bench/StartupProbe" "$program")
        echo "$out" >>"$work/$label"
    done
    local ms rss
    ms=$(sed -E 's/mapped_ms=([0-9.]+).*/\1/' "$work/$label" | median)
    rss=$(sed -E 's/.*rss_kb=([0-9]+).*/\1/' "$work/$label" | median)
    echo "$label: median start-to-mapped ${ms} ms, median RSS ${rss} kB ($runs runs)"
}

make_app "$work/one" 1
make_app "$work/many" "$pages"
measure "$build/Bench/BareWindow" "floor"
measure "$work/one/notelark" "1-page"
measure "$work/many/notelark" "${pages}-pages-of-${kb}KB"
