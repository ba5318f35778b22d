# Helpers for the Wayland tests: the program's windows as the compositor sees them, keys typed
# through a virtual keyboard, screenshots, and the fake desktop services on the test's bus.
# Sourced by each *.test.sh in this folder; brings the end-to-end tests' helpers along.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

# The compositor's view of the windows of process PID (default: NL_PID), as JSON lines.
sw_windows_of() {
    swaymsg -t get_tree -r 2>/dev/null |
        jq -c --argjson pid "${1:-$NL_PID}" \
            '.. | objects | select((.type == "con" or .type == "floating_con") and .pid == $pid)'
}

# The note window of process PID (default NL_PID) as JSON, when it is mapped.
sw_note_window() {
    sw_windows_of "${1:-$NL_PID}" | jq -c 'select(.name == "Notelark")' | head -n1
}

sw_shown() { [ -n "$(sw_note_window "$@")" ]; }
sw_hidden() { [ -z "$(sw_note_window "$@")" ]; }
sw_focused() { [ "$(sw_note_window "$@" | jq -r .focused)" = true ]; }
sw_shown_and_focused() { sw_shown "$@" && sw_focused "$@"; }

# Types TEXT into the focused window. The first key of a new virtual keyboard can get lost
# while the program takes in its key map: wait a moment before typing.
sw_type() { wtype -s 250 "$@"; }
sw_key() { wtype -s 250 -k "$1"; }

# Presses KEY until CONDITION holds (a key can still go to the previous window for a moment).
sw_key_until() {
    local key=$1
    shift
    local i
    for i in 1 2 3 4 5; do
        sw_key "$key"
        wait_for 3 "$@" && return 0
    done
    return 1
}

# A screenshot of the whole output to FILE.
sw_screenshot() { grim "$1"; }

# A fake desktop service on the test's bus (fake-portal.py, fake-tray-watcher.py), up when
# its bus NAME is owned; SW_SERVICE_PID is its process.
sw_start_service() {
    local script=$1 name=$2
    /usr/bin/python3 "$WAYLAND_TESTS/$script" >>"$E2E_WORK/$script.log" 2>&1 &
    SW_SERVICE_PID=$!
    NL_PIDS+=($!)
    wait_for 10 sw_bus_has "$name" || fail "$script did not come up: $(cat "$E2E_WORK/$script.log")"
}
sw_bus_has() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# Calls a method of a fake service's /control object; prints its one string or Boolean result.
sw_control() {
    local dest=$1 method=$2
    shift 2
    gdbus call --session --dest "$dest" --object-path /control --method "$method" "$@" |
        sed -E "s/^\\((.*),\\)$/\\1/; s/^'(.*)'$/\\1/" | sed 's/\\n/\n/g'
}

# Ends the test as skipped: a component it needs is not installed.
sw_skip() {
    echo "SKIP: $*"
    exit 0
}

# A program of the desktop, started in the background and ended with the test (log in E2E_WORK).
sw_start_program() {
    local log=$1
    shift
    "$@" >>"$E2E_WORK/$log.log" 2>&1 &
    NL_PIDS+=($!)
}

# The desktop portal as Debian ships it, with its KDE backend and KDE's global shortcut service,
# on the test's bus. Neither KDE program needs a screen for shortcuts: they run off-screen.
SW_PORTAL_KDE=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
sw_start_kde_portal() {
    local need
    for need in /usr/libexec/xdg-desktop-portal "$SW_PORTAL_KDE" /usr/bin/kglobalaccel5; do
        [ -x "$need" ] || sw_skip "$need is not installed (xdg-desktop-portal," \
            "xdg-desktop-portal-kde, libkf5globalaccel-bin: scripts/deps.sh --test)"
    done
    sw_start_program kglobalaccel env QT_QPA_PLATFORM=offscreen kglobalaccel5
    wait_for 10 sw_bus_has org.kde.kglobalaccel || fail "kglobalaccel5 did not come up: $(cat "$E2E_WORK/kglobalaccel.log")"
    sw_start_program portal-kde env XDG_CURRENT_DESKTOP=KDE QT_QPA_PLATFORM=offscreen "$SW_PORTAL_KDE"
    wait_for 10 sw_bus_has org.freedesktop.impl.portal.desktop.kde ||
        fail "the portal's KDE backend did not come up: $(cat "$E2E_WORK/portal-kde.log")"
    sw_start_program portal env XDG_CURRENT_DESKTOP=KDE /usr/libexec/xdg-desktop-portal -r
    wait_for 10 sw_bus_has org.freedesktop.portal.Desktop ||
        fail "xdg-desktop-portal did not come up: $(cat "$E2E_WORK/portal.log")"
}

# Calls METHOD (after "org.kde.") on kglobalaccel's object PATH.
sw_accel() {
    local path=$1 method=$2
    shift 2
    gdbus call --session --dest org.kde.kglobalaccel --object-path "$path" \
        --method "org.kde.$method" "$@"
}
# The object paths of the programs that kglobalaccel holds shortcuts of, one per line.
sw_accel_components() {
    sw_accel /kglobalaccel KGlobalAccel.allComponents | grep -o "/component/[A-Za-z0-9_]*"
}
# The (first) program holds a shortcut "show-hide" there.
sw_accel_holds_show_hide() {
    [ -n "$(sw_accel_components)" ] &&
        sw_accel "$(sw_accel_components | head -n1)" kglobalaccel.Component.shortcutNames |
        grep -q "'show-hide'"
}

# F8 opens the settings, Ctrl+Tab its hot key page (a screenshot of it: NAME.png, also in
# NOTELARK_SCREENSHOT_DIR as wayland-NAME.png), then the key becomes Ctrl+Alt+N and OK closes it.
sw_settings_open() { swaymsg -t get_tree -r | jq -e '.. | objects | select(.name? == "设置")' >/dev/null; }
sw_settings_ctrl_alt_n() {
    local shot="$E2E_WORK/$1.png"
    sw_key_until F8 sw_settings_open || fail "F8 did not open the settings"
    wtype -s 250 -M ctrl -k Tab -m ctrl
    sleep 0.5
    sw_screenshot "$shot"
    [ -n "${NOTELARK_SCREENSHOT_DIR:-}" ] && cp "$shot" "$NOTELARK_SCREENSHOT_DIR/wayland-$1.png"
    sw_type n
    sw_key Tab
    sw_key Home
    sw_key space
    sw_key Return
    wait_for 10 eval '! sw_settings_open' || fail "OK did not close the settings"
}
