#!/usr/bin/env bash
# Start-up cost of the real program under Xvfb + openbox: time from start to the mapped window
# and resident memory, with N pages of S kilobytes, against the same start with one page and
# against a bare Qt window with a tray icon (the floor).
#   Bench/startup.sh BUILD_DIR [PAGES] [KB_PER_PAGE] [RUNS]
#   Bench/startup.sh BUILD_DIR big [RUNS]    (one page of millions of characters: big-page.sh)
# The three starts take turns in every round, so that a busy moment of a shared machine falls
# on all of them alike; medians and the ratio to the floor are printed. Build BUILD_DIR in
# Release for figures worth reporting.
set -euo pipefail
if [ "${2:-}" = big ]; then
    exec "$(dirname "$0")/big-page.sh" "$1" "${@:3}"
fi
build=$(cd "$1" && pwd)
pages=${2:-100}
kb=${3:-4}
runs=${4:-15}
source "$(dirname "$0")/bench-lib.sh"
bench_desktop

make_app "$work/one" 1
make_app "$work/many" "$pages"
many="${pages}-pages-of-${kb}KB"
declare -A programs=([floor]="$build/Bench/BareWindow" [1-page]="$work/one/notelark"
    [$many]="$work/many/notelark")
labels=(floor 1-page "$many")
for label in "${labels[@]}"; do
    "$build/Bench/StartupProbe" "${programs[$label]}" >/dev/null # warm the caches once
    : >"$work/$label"
done
for _ in $(seq "$runs"); do
    for label in "${labels[@]}"; do
        "$build/Bench/StartupProbe" "${programs[$label]}" >>"$work/$label"
    done
done
ms_of() { sed -E 's/mapped_ms=([0-9.]+).*/\1/' "$work/$1" | median; }
floor_ms=$(ms_of floor)
for label in "${labels[@]}"; do
    ms=$(ms_of "$label")
    rss=$(sed -E 's/.*rss_kb=([0-9]+).*/\1/' "$work/$label" | median)
    printf '%-22s median start-to-mapped %6.1f ms (%.2fx the floor), median RSS %s kB (%s runs)\n' \
        "$label:" "$ms" "$(awk -v a="$ms" -v b="$floor_ms" 'BEGIN {print a / b}')" "$rss" "$runs"
done
