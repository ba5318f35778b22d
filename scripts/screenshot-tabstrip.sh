#!/usr/bin/env bash
# Renders the tab strip with ten pages (one selected, one under the mouse) into a PNG.
#   scripts/screenshot-tabstrip.sh [output.png]   (default: build/screenshots/tabstrip.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
out=$(realpath -m "${1:-$build/screenshots/tabstrip.png}")
mkdir -p "$(dirname "$out")"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target PadTabSetPaintTest -j1 >/dev/null
NOTELARK_SCREENSHOT="$out" QT_QPA_PLATFORM=offscreen bash "$top/Tests/isolated.sh" \
    "$build/Tests/PadTabSetPaintTest" Screenshot >/dev/null
echo "$out"
