#!/usr/bin/env bash
# Runs one end-to-end test script against the real program on an X server of its own, with a
# window manager: with-xvfb.sh TEST_SCRIPT NOTELARK_EXECUTABLE
set -u
script=$1
export NOTELARK_EXE=$2
here=$(cd "$(dirname "$0")" && pwd)
export E2E_LIB="$here/lib.sh"

work=$(mktemp -d "${NOTELARK_TEST_TMP:-/tmp}/e2e.XXXXXX")
xvfb_pid=
wm_pid=
stop_desktop() {
    kill $wm_pid $xvfb_pid 2>/dev/null
    wait $wm_pid $xvfb_pid 2>/dev/null
    wm_pid= xvfb_pid=
}
# Ready once the window manager announces what it supports; on a machine busy with other tests
# that can take seconds, and a test run without it would fail in ways that point elsewhere.
wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; }
# Xvfb on a display of its own, then openbox; a window manager that gave up on the display is
# started again once.
start_desktop() {
    : >"$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >>"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    local restarts=0
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 200); do
        wm_ready && return 0
        if ! kill -0 "$wm_pid" 2>/dev/null && [ $restarts -lt 1 ]; then
            restarts=$((restarts + 1))
            sleep 0.2
            openbox --sm-disable >>"$work/openbox.log" 2>&1 &
            wm_pid=$!
        fi
        sleep 0.05
    done
    return 1
}
started=no
for _ in 1 2 3; do
    start_desktop && { started=yes; break; }
    stop_desktop
done
if [ $started = no ]; then
    echo "Xvfb with openbox did not start"
    cat "$work/xvfb.log" "$work/openbox.log"
    exit 1
fi
# The X server is the only display: a Wayland session around the tests must not take over.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export E2E_WORK="$work"

bash "$script"
rc=$?

stop_desktop
exit $rc
