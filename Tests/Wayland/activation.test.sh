# Wayland lets no program bring its own window to the front: a second start hands over the
# activation token its launcher gave it, and the running window comes to the front with it.
source "$SWAY_LIB"
nl_copy_program
nw_write_config PromptMinToTray=False
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up"
first=$NL_PID first_app=$NL_APP

# Someone else's window takes the focus: another copy, with its own instance.
nl_copy_program
nw_write_config PromptMinToTray=False
mkdir -m 700 "$E2E_WORK/other-run"
XDG_RUNTIME_DIR="$E2E_WORK/other-run" nl_start
wait_for 20 sw_shown_and_focused || fail "the other window did not come up"
other=$NL_PID
NL_PID=$first NL_APP=$first_app
sw_focused && fail "the first window kept the focus"

# Without a token the compositor keeps the focus where the user put it.
"$first_app/notelark" >>"$first_app/program.log" 2>&1 || fail "the second start failed"
sleep 1
sw_focused && fail "a second start without a token took the focus (the test proves nothing)"
sw_focused "$other" || fail "the other window lost the focus"

# A launcher's token: the window comes to the front.
token=$(/usr/bin/python3 "$WAYLAND_TESTS/activation-token.py") || fail "no activation token"
XDG_ACTIVATION_TOKEN=$token "$first_app/notelark" >>"$first_app/program.log" 2>&1 ||
    fail "the second start with a token failed"
wait_for 10 sw_focused || fail "the token of a second start did not bring the window to the front"
sw_type "after activation"
page_has() { nl_read_page "$first_app"/Data/*.txt 2>/dev/null | grep -qF "$1"; }
wait_for 10 page_has "after activation" || fail "keys do not reach the activated window"
pass "a second start's activation token brings the running window to the front"
