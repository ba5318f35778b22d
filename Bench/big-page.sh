#!/usr/bin/env bash
# A page of millions of characters in the real program under Xvfb + openbox: start to mapped
# window and resident memory (StartupProbe), and the first key typed right after the start,
# from the press to its paint, with the memory after 100 more keys and an autosave (KeyProbe),
# against a bare Qt window with a tray icon (the floor) in the same run.
#   Bench/big-page.sh BUILD_DIR [RUNS]
# Pages: 5 and 10 million characters in lines of about 80, and 5 million in one line. The
# starts take turns in every round; medians and ratios to the floor are printed. Build
# BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-6}
kb=4
source "$(dirname "$0")/bench-lib.sh"
bench_desktop

make_big_app "$work/5M" 5
make_big_app "$work/10M" 10
make_big_app "$work/5M-one-line" 5 line
labels=(floor 5M 10M 5M-one-line)
program() { [ "$1" = floor ] && echo "$build/Bench/BareWindow" || echo "$work/$1/notelark"; }
for label in "${labels[@]}"; do
    "$build/Bench/StartupProbe" "$(program "$label")" >/dev/null # warm the caches once
    : >"$work/$label.start"
    : >"$work/$label.key"
done
for _ in $(seq "$runs"); do
    for label in "${labels[@]}"; do
        "$build/Bench/StartupProbe" "$(program "$label")" >>"$work/$label.start"
        # Typing goes into the page file: a fresh copy of the page for every round.
        [ "$label" = floor ] && continue
        cp -a "$work/$label/Data" "$work/$label/Data.kept"
        "$build/Bench/KeyProbe" "$(program "$label")" >>"$work/$label.key" ||
            echo "key_ms=-1 rss_kb=-1 rss_keys_kb=-1" >>"$work/$label.key"
        rm -rf "$work/$label/Data" && mv "$work/$label/Data.kept" "$work/$label/Data"
    done
done
field() { sed -E "s/.*$2=(-?[0-9.]+).*/\1/" "$work/$1" | median; }
floor_ms=$(field floor.start mapped_ms)
floor_rss=$(field floor.start rss_kb)
for label in "${labels[@]}"; do
    ms=$(field "$label.start" mapped_ms)
    rss=$(field "$label.start" rss_kb)
    printf '%-12s start-to-mapped %7.1f ms (%.2fx the floor), RSS %s kB (+%s kB over the floor)' \
        "$label:" "$ms" "$(awk -v a="$ms" -v b="$floor_ms" 'BEGIN {print a / b}')" "$rss" \
        "$((rss - floor_rss))"
    if [ "$label" != floor ]; then
        printf ', first key %s ms, RSS after it %s kB, after 100 keys %s kB' \
            "$(field "$label.key" key_ms)" "$(field "$label.key" rss_kb)" \
            "$(field "$label.key" rss_keys_kb)"
    fi
    printf ' (%s runs)\n' "$runs"
done
