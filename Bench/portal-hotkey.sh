#!/usr/bin/env bash
# The hot key of the real program on Wayland, through the desktop portal's global shortcuts:
# under a headless sway with xdg-desktop-portal, its KDE backend and kglobalaccel5 on a bus of
# its own (PORTAL=fake: the test's fake portal instead), from the portal's Activated signal to
# the note window mapped by the compositor (shown) and, for the next one, unmapped (hidden);
# median of ROUNDS. Compare with Bench/hotkey.sh, the same on X11.
#   [PORTAL=fake] Bench/portal-hotkey.sh BUILD_DIR [ROUNDS]
# Build BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_WORK:-}" ]; then
    export PORTAL_ROUNDS=${2:-20}
    build=$(cd "$1" && pwd)
    exec bash "$here/../Tests/isolated.sh" bash "$here/../Tests/Wayland/with-sway.sh" \
        "$here/portal-hotkey.sh" "$build/bin/notelark"
fi

source "$SWAY_LIB"
nl_copy_program
if [ "${PORTAL:-kde}" = fake ]; then
    sw_start_service fake-portal.py org.freedesktop.portal.Desktop
    bound() {
        sw_control org.freedesktop.portal.Desktop org.notelark.TestPortal.Log | grep -q '^bind'
    }
else
    sw_start_kde_portal
    bound() { sw_accel_holds_show_hide; }
fi
# No balloon and no tray: the window only comes and goes.
printf '[Config]\nPromptMinToTray=False\n' >"$NL_APP/Config.ini"
nl_start /min
wait_for 20 bound || fail "the program bound no shortcut"
sleep 0.5
component=()
[ "${PORTAL:-kde}" = fake ] || component=("$(sw_accel_components | head -n1)")
out=$(/usr/bin/python3 "$here/portal-probe.py" "$PORTAL_ROUNDS" "$NL_PID" "${component[@]}")
echo "$out"
echo "portal Activated to window shown: median $(sed -E 's/.*show_ms=([0-9.]+).*/\1/' <<<"$out") ms;" \
    "to hidden: median $(sed -E 's/.*hide_ms=([0-9.]+).*/\1/' <<<"$out") ms ($PORTAL_ROUNDS rounds)"
