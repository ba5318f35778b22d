# A second start brings the running window to the front with the keyboard, also when it is
# shown but covered or on another workspace: without an activation token (a compositor's key
# binding passes none) and with one that the compositor only uses to mark the window (sway's
# default "focus_on_window_activation urgent"). A terminal (foot) holds the focus before.
source "$SWAY_LIB"
command -v foot >/dev/null || sw_skip "foot is not installed (scripts/deps.sh --test)"
nl_copy_program
nw_write_config PromptMinToTray=False
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up"

foot_focused() {
    swaymsg -t get_tree -r | jq -e '.. | objects | select(.app_id? == "foot" and .focused)' >/dev/null
}
open_foot() {
    foot -o "font=monospace:size=8" sleep 600 >>"$E2E_WORK/foot.log" 2>&1 &
    NL_PIDS+=($!)
    wait_for 10 foot_focused || fail "foot did not take the focus: $(cat "$E2E_WORK/foot.log")"
}
workspace_of_window() {
    swaymsg -t get_tree -r | jq -r --argjson pid "$NL_PID" '.. | objects |
        select(.type? == "workspace") |
        select([.. | objects | select(.pid? == $pid and .name? == "Notelark")] | length > 0) | .name'
}
current_workspace() { swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | .name'; }
second_start() { "$NL_EXE" >>"$NL_APP/program.log" 2>&1 || fail "the second start failed"; }
page_has() { nl_read_page "$NL_APP"/Data/*.txt 2>/dev/null | grep -qF "$1"; }

# Shown, but covered by the terminal on the same workspace.
open_foot
sw_focused && fail "the note window kept the focus (the test proves nothing)"
second_start
wait_for 10 sw_focused || fail "a second start did not bring a covered window forward"
sw_type "same workspace "
wait_for 10 page_has "same workspace" || fail "keys do not reach the window brought forward"

# Shown on another workspace than the user's.
swaymsg workspace 2 >/dev/null
open_foot
second_start
wait_for 10 sw_focused || fail "a second start did not bring the window from another workspace"
[ "$(workspace_of_window)" = "$(current_workspace)" ] ||
    fail "the window stays on workspace $(workspace_of_window), the user is on $(current_workspace)"
sw_type "other workspace "
wait_for 10 page_has "other workspace" || fail "keys do not reach the window from elsewhere"

# A launcher's token, which sway's default only turns into a mark of urgency.
swaymsg focus_on_window_activation urgent >/dev/null
swaymsg workspace 3 >/dev/null
open_foot
token=$(/usr/bin/python3 "$WAYLAND_TESTS/activation-token.py") || fail "no activation token"
XDG_ACTIVATION_TOKEN=$token second_start
wait_for 10 sw_focused || fail "a second start with a token did not bring the window forward"
[ "$(workspace_of_window)" = 3 ] || fail "the window stays on workspace $(workspace_of_window)"
sw_type "with token"
wait_for 10 page_has "with token" || fail "keys do not reach the window brought forward"
nw_terminate
pass "a second start brings a covered window forward, from another workspace too, token or not"
