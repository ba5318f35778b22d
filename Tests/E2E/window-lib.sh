# Helpers for the tests of the note window's visibility, tray icon and placement. Sourced after
# lib.sh.

# The note window of the program last started (NL_PID), mapped or not; not the tray icon,
# which carries the same name.
nw_window() {
    local w
    for w in $(xdotool search --all --pid "$NL_PID" --name '^Notelark$' 2>/dev/null); do
        [ "$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')" -gt 100 ] 2>/dev/null &&
            { echo "$w"; return 0; }
    done
    return 1
}

# The note window's state as the window manager keeps it: Normal, Iconic or Withdrawn.
nw_state() {
    local w
    w=$(nw_window) || { echo Withdrawn; return; }
    xprop -id "$w" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}' | grep . || echo Withdrawn
}

nw_shown() { [ "$(nw_state)" = Normal ]; }
nw_hidden() { [ "$(nw_state)" = Withdrawn ]; }
nw_minimized() { [ "$(nw_state)" = Iconic ]; }
nw_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(nw_window)" ]; }
nw_shown_and_active() { nw_shown && nw_active; }

# The note window's outer bounds, "Left Top Right Bottom" (Right and Bottom exclusive): the
# client area where the server has it, grown by the frame the window manager reports.
nw_bounds() {
    local w
    w=$(nw_window) || return 1
    nw_bounds_of "$w"
}

# The same for the window with the id given.
nw_bounds_of() {
    local w=$1 info x y width height l r t b
    info=$(xwininfo -id "$w")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    read -r l r t b < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed -E 's/.*= //; s/,//g')
    echo "$((x - l)) $((y - t)) $((x + width + r)) $((y + height + b))"
}

nw_bounds_are() { [ "$(nw_bounds)" = "$1" ]; }

# The placement Config.ini holds, in the same form.
nw_config_bounds() {
    echo "$(nl_config_value WinLeft) $(nl_config_value WinTop) $(nl_config_value WinRight) $(nl_config_value WinBottom)"
}

# A program of someone else's that holds the keyboard focus.
nw_start_other_window() {
    xterm -T Other >/dev/null 2>&1 &
    NL_PIDS+=($!)
    NW_OTHER=$(xdotool search --sync --name '^Other$' | head -n1)
}
nw_focus_other() { xdotool windowactivate --sync "$NW_OTHER" 2>/dev/null; }

# Presses keys and waits until CONDITION holds.
nw_keys_until() {
    local keys=$1
    shift
    xdotool key "$keys"
    wait_for 10 "$@"
}

# Writes Config.ini for the copy of the program: "Key=Value" lines under [Config].
nw_write_config() {
    { echo '[Config]'; printf '%s\n' "$@"; } >"$NL_APP/Config.ini"
}

# Ends the program the way the session does and waits for it.
nw_terminate() {
    kill -TERM "$NL_PID"
    wait_for 10 nl_exited "$NL_PID" || fail "the program did not end on SIGTERM"
}

# A tray on the test's X server (trayer); NW_TRAY_PID is its process.
nw_start_tray() {
    trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
    NW_TRAY_PID=$!
    NL_PIDS+=($!)
}

# The tray icon: the small window of ours that the tray holds.
tray_icon() {
    local w width
    for w in $(xdotool search --onlyvisible --pid "$NL_PID" 2>/dev/null); do
        width=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
        [ "$width" -gt 1 ] && [ "$width" -lt 64 ] && { echo "$w"; return 0; }
    done
    return 1
}

# Clicks the tray icon with the button given (the left one when none is).
click_tray_icon() {
    local info x y
    info=$(xwininfo -id "$(tray_icon)")
    x=$(awk '/Absolute upper-left X:/ {print $4 + 5}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4 + 5}' <<<"$info")
    xdotool mousemove "$x" "$y" click "${1:-1}"
}

# A visible window of ours, neither the note window nor the tray icon, whose Width or Height
# ($1) is more than $2 pixels: a balloon, a menu.
other_window_above() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$NL_PID" 2>/dev/null); do
        [ "$w" = "$(nw_window)" ] || [ "$w" = "$(tray_icon)" ] && continue
        [ "$(xwininfo -id "$w" | awk -v d="$1:" '$1 == d {print $2}')" -gt "$2" ] && return 0
    done
    return 1
}

tray_menu_shown() { other_window_above Height 40; }

# Opens the tray menu with the right button and chooses its exit command (X); fails when the
# menu does not open.
tray_menu_exit() {
    click_tray_icon 3
    wait_for 10 tray_menu_shown || return 1
    xdotool key x
}

# The small visible window of the program that is not the note window: an open pop-up menu.
popup_menu() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$NL_PID" --name '' 2>/dev/null); do
        [ "$w" = "$(nw_window)" ] && continue
        local width
        width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
        [ "${width:-0}" -gt 100 ] && [ "$width" -lt 600 ] && { echo "$w"; return 0; }
    done
    return 1
}
