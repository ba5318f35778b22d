#!/usr/bin/env bash
# Renders the shortcut list, the about box and the settings dialog's pages to PNG files for a look:
#   scripts/screenshots-dialogs.sh [output folder]   (default: build/screenshots)
# Uses the offscreen platform, so no display is needed; Chinese text needs a CJK font
# (fonts-wqy-microhei).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${NOTELARK_BUILD_DIR:-$top/build}"
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j1 --target ShortcutsFrmTest AboutFrmTest ConfigFrmTest
for test in ShortcutsFrmTest AboutFrmTest ConfigFrmTest; do
    exe=$(find "$build" -name "$test" -type f -perm -u+x | head -n1)
    QT_QPA_PLATFORM=offscreen NOTELARK_SCREENSHOT_DIR="$out" \
        bash "$top/Tests/isolated.sh" "$exe" SavesScreenshot
done
ls -1 "$out"/*.png
