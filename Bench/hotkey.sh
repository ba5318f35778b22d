#!/usr/bin/env bash
# The hot key and Esc of the real program under Xvfb + openbox with a tray: from the key press
# to the note window mapped and active (hot key) and to it unmapped (Esc), median of ROUNDS;
# then the program's CPU time over IDLE_SECONDS while hidden in the tray. RUNS separate starts;
# prints each run and the medians over the runs.
#   Bench/hotkey.sh BUILD_DIR [ROUNDS] [IDLE_SECONDS] [RUNS]
# Build BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_WORK:-}" ]; then
    # Run again on an X server of our own, as the end-to-end tests do.
    export HOTKEY_BUILD=$(cd "$1" && pwd) HOTKEY_ROUNDS=${2:-20} HOTKEY_IDLE=${3:-60}
    export HOTKEY_RUNS=${4:-1}
    exec bash "$here/../Tests/E2E/with-xvfb.sh" "$here/hotkey.sh" "$HOTKEY_BUILD/bin/notelark"
fi

work=$E2E_WORK
trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
tray=$!
trap 'kill $tray 2>/dev/null' EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" "$work/app" && chmod 700 "$XDG_RUNTIME_DIR"
cp "$NOTELARK_EXE" "$work/app/"
# No balloon: it would sit over the screen during the first rounds.
printf '[Config]\nPromptMinToTray=False\n' >"$work/app/Config.ini"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

: >"$work/results"
for run in $(seq "$HOTKEY_RUNS"); do
    out=$("$HOTKEY_BUILD/Bench/HotKeyProbe" --rounds "$HOTKEY_ROUNDS" --idle-seconds "$HOTKEY_IDLE" \
        "$work/app/notelark")
    echo "run $run: $out"
    echo "$out" >>"$work/results"
done
field() { sed -E "s/.*$1=([-0-9.]+).*/\1/" "$work/results" | median; }
echo "hot key to mapped and active: median $(field show_ms) ms; Esc to unmapped: median" \
    "$(field hide_ms) ms ($HOTKEY_ROUNDS rounds per run, median over $HOTKEY_RUNS runs)"
echo "CPU time over ${HOTKEY_IDLE} s hidden in the tray: median $(field idle_cpu_s) s"
