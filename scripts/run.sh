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
echo "Installed in $dest; starting it."
nohup setsid "$dest/notelark" >/dev/null 2>&1 &
