# The hot key, Esc, minimising and a second start show and hide the note window; it comes back
# where it was, active and with the focus in the page.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
nw_start_other_window

nl_start
wait_for 20 nw_shown || fail "the window did not come up"
# First start on the 1280 x 800 screen: 800 x 600 in the bottom right corner.
placed="480 200 1280 800"
nw_bounds_are "$placed" || fail "first placement $(nw_bounds), not $placed"

nw_focus_other
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not bring a covered window to the front: $(nw_state) active=$(xdotool getactivewindow) win=$(nw_window) other=$NW_OTHER"
nw_keys_until alt+z nw_hidden || fail "the hot key did not hide the active window"
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not show the hidden window"
nw_bounds_are "$placed" || fail "shown at $(nw_bounds), not $placed"
xdotool type hot
page_has() { nl_read_page "$NL_APP"/Data/*.txt | grep -q "$1"; }
wait_for 10 page_has hot ||
    fail "typing after the hot key did not reach the page"

nw_keys_until Escape nw_hidden || fail "Esc did not hide the window"
"$NL_EXE" >>"$NL_APP/program.log" 2>&1 || fail "the second start failed"
wait_for 10 nw_shown_and_active || fail "a second start did not show the hidden window"
nw_bounds_are "$placed" || fail "shown again at $(nw_bounds), not $placed"

xdotool windowminimize "$(nw_window)"
wait_for 10 nw_hidden || fail "minimising left the window $(nw_state), not hidden"
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not restore a minimised window"
nw_bounds_are "$placed" || fail "restored at $(nw_bounds), not $placed"

# F6 puts the window into the always-on-top band and takes it out again, where it is.
above() { xprop -id "$(nw_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
nw_keys_until F6 above || fail "F6 did not keep the window on top"
wait_for 10 nw_shown_and_active || fail "the window lost the focus to F6"
nw_bounds_are "$placed" || fail "F6 moved the window to $(nw_bounds)"

nw_terminate
[ "$(nw_config_bounds)" = "$placed" ] || fail "Config.ini holds $(nw_config_bounds)"
[ "$(nl_config_value StayOnTop)" = True ] || fail "stay on top not stored"
pass "hot key, Esc, minimise, second start, stay on top"
