#!/usr/bin/env bash
# Redraws the tab strip's skin pictures and the program icon into Resources/ with the small
# drawing program in Tools/MakeSkin (not part of the program's build). Commit the results.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tools/MakeSkin"
cmake -S "$top/Tools/MakeSkin" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j1
QT_QPA_PLATFORM=offscreen "$build/MakeSkin" "$top/Resources"
