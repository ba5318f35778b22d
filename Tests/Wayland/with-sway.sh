#!/usr/bin/env bash
# Runs one Wayland test script against the real program under a compositor of its own (sway's
# headless backend) with a session bus of its own: with-sway.sh TEST_SCRIPT NOTELARK_EXECUTABLE
# A missing package skips the test (exit 0, "SKIP: ...").
set -u
script=$1
export NOTELARK_EXE=$2
here=$(cd "$(dirname "$0")" && pwd)
export E2E_LIB="$here/../E2E/lib.sh" SWAY_LIB="$here/sway-lib.sh" WAYLAND_TESTS="$here"

skip() { echo "SKIP: $*"; exit 0; }
for tool in sway swaymsg wtype grim jq dbus-daemon gdbus; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh --test)"
done
/usr/bin/python3 -c 'import dbus, gi.repository.GLib' 2>/dev/null ||
    skip "python3-dbus or python3-gi is not installed (scripts/deps.sh --test)"
plugins=$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$plugins/platforms/libqwayland-generic.so" ] ||
    skip "Qt's Wayland plugin is not installed (qt6-wayland, scripts/deps.sh)"

work=$(mktemp -d "${NOTELARK_TEST_TMP:-/tmp}/wayland.XXXXXX")
# Outside the test's private folder, which the compositor's user may not be able to enter.
sway_run=$(mktemp -d /tmp/notelark-sway.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait "${pids[@]}" 2>/dev/null
    rm -rf "$sway_run"
}
trap cleanup EXIT

# A session bus that starts nothing by itself: every service on it is one the test starts.
cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus-address" \
    >"$work/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus-address" ] && break; sleep 0.05; done
[ -s "$work/bus-address" ] || { echo "dbus-daemon did not start"; cat "$work/bus.log"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")

# The compositor has a runtime folder of its own; clients reach it by absolute paths. sway
# refuses to run as root: there it runs as nobody (root's clients may still connect).
cat >"$sway_run/sway.conf" <<CONF
output HEADLESS-1 resolution 1280x800
xwayland disable
focus_on_window_activation focus
default_border normal
for_window [app_id="notelark"] floating enable
CONF
chmod 644 "$sway_run/sway.conf"
sway_env=(env -i PATH="$PATH" HOME="$sway_run" XDG_RUNTIME_DIR="$sway_run" WLR_BACKENDS=headless
          WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
if [ "$(id -u)" = 0 ]; then
    chown nobody "$sway_run"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    as_user=()
fi
"${as_user[@]}" "${sway_env[@]}" sway -c "$sway_run/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    ls "$sway_run"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$sway_run/wayland-1" ] && break
    sleep 0.05
done
SWAYSOCK=$(ls "$sway_run"/sway-ipc.*.sock 2>/dev/null | head -n1)
if [ -z "$SWAYSOCK" ] || [ ! -S "$sway_run/wayland-1" ]; then
    grep -q "Unable to drop root" "$work/sway.log" && skip "sway cannot run as root here"
    echo "sway did not start"; cat "$work/sway.log"; exit 1
fi
export SWAYSOCK WAYLAND_DISPLAY="$sway_run/wayland-1"
# Nothing falls back to an X server: the program must come up natively.
unset DISPLAY QT_QPA_PLATFORM XDG_ACTIVATION_TOKEN
export E2E_WORK="$work"
# A desktop always has a keyboard. Without one, the seat would lose its keyboard each time a typing
# helper below ends (each brings a virtual keyboard of its own), and with it the window's focus.
# This one stays for the whole test and never presses a key.
wtype -s 3000000 -k F24 &
pids+=($!)

bash "$script"
rc=$?
[ $rc -ne 0 ] && { echo "--- sway log (tail) ---"; tail -n 20 "$work/sway.log"; }
exit $rc
