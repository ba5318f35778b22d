#!/usr/bin/env bash
# Runs one end-to-end test script against the real program on an X server of its own, with a
# window manager: with-xvfb.sh TEST_SCRIPT NOTELARK_EXECUTABLE
set -u
script=$1
export NOTELARK_EXE=$2
here=$(cd "$(dirname "$0")" && pwd)
export E2E_LIB="$here/lib.sh"

work=$(mktemp -d "${NOTELARK_TEST_TMP:-/tmp}/e2e.XXXXXX")
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start"; cat "$work/xvfb.log"; kill "$xvfb_pid" 2>/dev/null; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Ready once it announces what it supports; on a machine busy with other tests that can take
# seconds, and a test run without it would fail in ways that point elsewhere.
wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; }
for _ in $(seq 400); do
    wm_ready && break
    sleep 0.05
done
if ! wm_ready; then
    echo "openbox did not start"; cat "$work/openbox.log"
    kill "$wm_pid" "$xvfb_pid" 2>/dev/null; exit 1
fi
# The X server is the only display: a Wayland session around the tests must not take over.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export E2E_WORK="$work"

bash "$script"
rc=$?

kill "$wm_pid" "$xvfb_pid" 2>/dev/null
wait "$wm_pid" "$xvfb_pid" 2>/dev/null
exit $rc
