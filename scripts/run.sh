#!/usr/bin/env bash
# Installs what Notelark needs, builds it, installs it for the current user as one folder in
# the user's data directory (notes and settings live beside the program there), and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOTELARK_TESTS=OFF -DNOTELARK_BENCH=OFF
cmake --build "$build" --target notelark

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
dest="$data_home/notelark"
mkdir -p "$dest" "$HOME/.local/bin" "$data_home/applications" "$data_home/icons/hicolor/64x64/apps"
# Replace the program by renaming, so a running copy keeps working; Data/ and Config.ini stay.
install -m 755 "$build/bin/notelark" "$dest/notelark.new"
mv -f "$dest/notelark.new" "$dest/notelark"
install -m 644 "$top/Resources/Readme.txt" "$dest/Readme.txt"
install -m 644 "$top/Resources/Readme_en.txt" "$dest/Readme_en.txt"
ln -sfn "$dest/notelark" "$HOME/.local/bin/notelark"
install -m 644 "$top/Resources/Icons/AppIcon64.png" "$data_home/icons/hicolor/64x64/apps/notelark.png" 2>/dev/null || true
cat >"$data_home/applications/notelark.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Notelark
Comment=Always-available note pad with an inline calculator
Exec="$dest/notelark"
Icon=notelark
Terminal=false
Categories=Utility;TextEditor;
DESKTOP
# Started apart from this terminal. A program that ends within the first seconds either handed
# over to a copy already running (exit code 0) or failed: say which, with what it printed.
log=$(mktemp "${TMPDIR:-/tmp}/notelark-start.XXXXXX")
nohup setsid "$dest/notelark" >"$log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    rm -f "$log"
    echo "Installed in $dest; Notelark is running."
elif wait "$pid"; then
    rm -f "$log"
    echo "Installed in $dest; the Notelark already running was brought to the front."
else
    rc=$?
    echo "Installed in $dest, but Notelark failed to start (exit code $rc):" >&2
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
