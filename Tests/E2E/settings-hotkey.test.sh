# F8, the hot key changed to Ctrl+Alt+N, OK: the old combination no longer shows the window,
# the new one does, and Config.ini holds the new values at once.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
nw_start_other_window
nl_start
wait_for 20 nw_shown || fail "the window did not come up"
xdotool windowactivate --sync "$(nw_window)"

settings_open() { xdotool search --onlyvisible --name '^设置$' >/dev/null 2>&1; }
xdotool key F8
wait_for 10 settings_open || fail "F8 did not open the settings"
dialog=$(xdotool search --onlyvisible --name '^设置$' | head -n1)
xdotool windowactivate --sync "$dialog"
# To the hot key page (its key editor takes the focus), then the modifier list: Ctrl on, Alt
# stays on.
xdotool key ctrl+Tab
sleep 0.3
xdotool key n
xdotool key Tab
sleep 0.2
xdotool key Home space
sleep 0.2
xdotool key Return
wait_for 10 eval '! settings_open' || fail "OK did not close the settings"

[ "$(nl_config_value HotKeyBase)" = 47 ] || fail "HotKeyBase is $(nl_config_value HotKeyBase), not 47 (N)"
[ "$(nl_config_value HotKeyModifiers)" = 6 ] ||
    fail "HotKeyModifiers is $(nl_config_value HotKeyModifiers), not 6 (Ctrl+Alt)"

nw_keys_until Escape nw_hidden || fail "Esc did not hide the window"
xdotool key alt+z
sleep 1
nw_hidden || fail "the old hot key still shows the window"
nw_keys_until ctrl+alt+n nw_shown || fail "the new hot key does not show the window"
pass "settings change the hot key"
