#!/usr/bin/env bash
# What the interface's translations cost at start-up: the program started, in turns, in English
# (its own .qm, compiled in) and in Chinese (the texts of the sources, plus Qt's own Chinese
# .qm), and, when BEFORE_BUILD_DIR is given, the program built there (one from before the
# translations, which always started in Chinese), each with PAGES pages of KB kilobytes.
#   Bench/languages.sh BUILD_DIR [PAGES] [KB_PER_PAGE] [RUNS] [BEFORE_BUILD_DIR]
# Medians of start-to-mapped, and each one's ratio to the first of before/chinese.
set -euo pipefail
build=$(cd "$1" && pwd)
pages=${2:-1}
kb=${3:-4}
runs=${4:-21}
before=${5:+$(cd "$5" && pwd)}
source "$(dirname "$0")/bench-lib.sh"
bench_desktop
unset LC_ALL LANGUAGE

labels=(english chinese)
[ -n "$before" ] && labels+=(before)
for label in "${labels[@]}"; do
    make_app "$work/$label" "$pages"
    : >"$work/$label.ms"
done
[ -n "$before" ] && cp "$before/bin/notelark" "$work/before/notelark"
locale_of() { [ "$1" = english ] && echo en_US.UTF-8 || echo C.UTF-8; }
start() { LC_MESSAGES=$(locale_of "$1") "$build/Bench/StartupProbe" "$work/$1/notelark"; }
for label in "${labels[@]}"; do
    start "$label" >/dev/null # warm the caches once
done
for _ in $(seq "$runs"); do
    for label in "${labels[@]}"; do
        start "$label" | sed -E 's/mapped_ms=([0-9.]+).*/\1/' >>"$work/$label.ms"
    done
done
base=${before:+before}
base_ms=$(median <"$work/${base:-chinese}.ms")
for label in "${labels[@]}"; do
    ms=$(median <"$work/$label.ms")
    printf '%-8s median start-to-mapped %6.1f ms (%.3fx %s, %s runs)\n' "$label:" "$ms" \
        "$(awk -v a="$ms" -v b="$base_ms" 'BEGIN {print a / b}')" "${base:-chinese}" "$runs"
done
