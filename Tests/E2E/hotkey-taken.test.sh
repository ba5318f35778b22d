# A hot key already held by another program leaves ours unregistered and the program running.
# With neither hot key nor tray, Esc and the close button minimise the window instead of hiding it, so it keeps its
# taskbar entry; a second start brings it back.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

# The other program: another copy of ours in a session of its own, holding Alt+Z.
nl_copy_program
other_runtime=$(mktemp -d "$E2E_WORK/run.XXXXXX")
chmod 700 "$other_runtime"
XDG_RUNTIME_DIR=$other_runtime nl_start /min
other_pid=$NL_PID
other_app=$NL_APP
# It listens for later starts once its window is built, hot key included.
wait_for 20 test -S "$other_runtime/Notelark" || fail "the other program did not start"

nl_copy_program
nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up with the hot key taken"
me=$NL_PID

xdotool key alt+z
NL_PID=$other_pid NL_APP=$other_app wait_for 10 nw_shown ||
    fail "Alt+Z did not reach the program that holds it"
kill -0 "$me" || fail "the program ended"
nw_shown || fail "Alt+Z changed the window whose hot key is not registered"

xdotool windowactivate --sync "$(nw_window)"
nw_keys_until Escape nw_minimized || fail "Esc left the window $(nw_state) without tray and hot key"
"$NL_EXE" >>"$NL_APP/program.log" 2>&1 || fail "the second start failed"
wait_for 10 nw_shown_and_active || fail "a second start did not restore the minimised window"
# The close button (MinOnClose on) follows the same rule.
xdotool key alt+F4
wait_for 10 nw_minimized || fail "the close button left the window $(nw_state) without tray and hot key"
kill -0 "$me" || fail "the close button ended the program"
pass "hot key taken: running, minimised instead of hidden"
