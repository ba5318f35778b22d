# A tray that starts after the program, with no hot key: a "/min" start shows the window
# minimised after a short wait for a tray, and it goes to the tray when one comes; the icon is
# there and works; once the tray is gone again, Esc only minimises the window.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
nw_write_config PromptMinToTray=False HotKeyBase=0

nl_start /min
sleep 1
nw_window >/dev/null 2>&1 && nw_shown && fail "the window did not wait for a late tray"
wait_for 10 nw_minimized || fail "a /min start with no way back left no window in the taskbar"

nw_start_tray
wait_for 10 tray_icon >/dev/null || fail "the icon did not come to a tray started later"
wait_for 10 nw_hidden || fail "the window stayed in the taskbar although a tray came"
click_tray_icon
wait_for 10 nw_shown_and_active || fail "a click on the late tray's icon did not show the window"

# The tray goes: hiding would strand the window again.
kill "$NW_TRAY_PID"
sleep 1
xdotool key Escape
sleep 1
nw_hidden && fail "Esc hid the window after the tray had gone"
nw_minimized || fail "Esc did not minimise the window after the tray had gone"
nw_terminate
pass "a late tray gets the icon and the /min window; without it Esc minimises"
