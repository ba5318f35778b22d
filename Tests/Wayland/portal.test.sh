# The hot key through the desktop portal's global shortcuts: the program binds "show-hide" with
# the configured key as the preferred trigger; Activated shows the hidden window and hides it
# again; a key changed in the settings is bound anew; a second start shows a hidden window; a
# portal that refuses the shortcut or goes away leaves the window reachable.
source "$SWAY_LIB"
nl_copy_program
portal=org.freedesktop.portal.Desktop
sw_start_service fake-portal.py "$portal"
portal_pid=$SW_SERVICE_PID
portal_log() { sw_control "$portal" org.notelark.TestPortal.Log; }
activate() { sw_control "$portal" org.notelark.TestPortal.Activate show-hide; }
bound() { portal_log | grep -q "^bind .* show-hide|显示或隐藏 Notelark窗口|$1\$"; }

nw_write_config PromptMinToTray=False
nl_start /min
wait_for 20 bound "ALT+z" || fail "Alt+Z was not bound: $(portal_log)"
# The key and its modifiers are set one after the other: still one session, one request.
[ "$(portal_log | grep -c '^bind')" = 1 ] || fail "more than one bind at start: $(portal_log)"
sw_hidden || fail "a /min start showed the window"

[ "$(activate)" = true ] || fail "no session of the program holds show-hide"
wait_for 10 sw_shown_and_focused || fail "Activated did not show the window"
activate >/dev/null
wait_for 10 sw_hidden || fail "a second Activated did not hide the window"

# A second start shows the hidden window.
"$NL_EXE" >>"$NL_APP/program.log" 2>&1 || fail "the second start failed"
wait_for 10 sw_shown_and_focused || fail "a second start did not show the hidden window"

# F8, the hot key page: it says the hot key works; Ctrl+Alt+N, OK.
sw_settings_ctrl_alt_n settings-hotkey
wait_for 10 bound "CTRL+ALT+n" || fail "the new key was not bound: $(portal_log)"
first_session=$(portal_log | awk '/^session/ {print $2; exit}')
portal_log | grep -qxF "closed $first_session" || fail "the old session stays open: $(portal_log)"
[ "$(sw_control "$portal" org.notelark.TestPortal.Sessions | grep -c .)" = 1 ] ||
    fail "not exactly one session open: $(sw_control "$portal" org.notelark.TestPortal.Sessions)"
# The keyboard goes back to the note window once the dialog is gone; only then does the hot key
# hide it (before that it brings the window to the front).
wait_for 10 sw_shown_and_focused || fail "the window did not get the keyboard back after OK"
activate >/dev/null
# Qt on Wayland sometimes loses the window's activation when the keyboard comes back from a
# closed dialog: the hot key then brings the window to the front, and the next one hides it.
if ! wait_for 5 sw_hidden; then
    echo "note: the first Activated after the dialog raised the window"
    activate >/dev/null
fi
wait_for 10 sw_hidden || fail "Activated after the new bind did not hide the window"
activate >/dev/null
wait_for 10 sw_shown_and_focused || fail "Activated after the new bind did not show the window"

# The portal goes away: its shortcut with it, so Esc keeps the window where it can be found.
kill "$portal_pid"
wait_for 10 eval '! sw_bus_has $portal' || fail "the fake portal did not end"
sleep 0.5
sw_key Escape
sleep 1
sw_shown || fail "Esc hid the window with no hot key and no tray left"
nw_terminate

# A portal that refuses the shortcut (the user said no): likewise.
FAKE_PORTAL_REFUSE_BIND=1 sw_start_service fake-portal.py "$portal"
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up"
wait_for 10 eval 'portal_log | grep -q ^bind' || fail "no bind asked for: $(portal_log)"
sleep 0.5
sw_key Escape
sleep 1
sw_shown || fail "Esc hid the window although the portal refused the hot key"
nw_terminate
pass "portal hot key: bind, Activated, re-bind, second start, refusal and a vanished portal"
