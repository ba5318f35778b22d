#!/usr/bin/env bash
# The hot key and Esc of the real program under Xvfb + openbox with a tray: from the key press
# to the note window mapped and active (hot key) and to it unmapped (Esc), median of ROUNDS;
# then the program's CPU time over IDLE_SECONDS while hidden in the tray. RUNS separate starts;
# prints each run and the medians over the runs.
#   Bench/hotkey.sh BUILD_DIR [ROUNDS] [IDLE_SECONDS] [RUNS]
# Build BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-20}
idle=${3:-60}
runs=${4:-1}
work=$(mktemp -d)
trap 'kill $tray $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
tray=$!
sleep 1
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/app"
cp "$build/bin/notelark" "$work/app/"
# No balloon: it would sit over the screen during the first rounds.
printf '[Config]\nPromptMinToTray=False\n' >"$work/app/Config.ini"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

: >"$work/results"
for run in $(seq "$runs"); do
    out=$("$build/Bench/HotKeyProbe" --rounds "$rounds" --idle-seconds "$idle" "$work/app/notelark")
    echo "run $run: $out"
    echo "$out" >>"$work/results"
done
field() { sed -E "s/.*$1=([-0-9.]+).*/\1/" "$work/results" | median; }
echo "hot key to mapped and active: median $(field show_ms) ms; Esc to unmapped: median" \
    "$(field hide_ms) ms ($rounds rounds per run, median over $runs runs)"
echo "CPU time over ${idle} s hidden in the tray: median $(field idle_cpu_s) s"
