# Pages that can no longer be written (Data made read-only under the running program) are never
# dropped: the exit command says so and stays; SIGTERM, also while the error box is open, ends
# the program with the text in a rescue file outside Data, and the next start says where it is.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

rescue_dir="$XDG_DATA_HOME/notelark/rescue"
box_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# The error of a failed save comes in a box titled like the program.
error_box_shown() { [ "$(xdotool search --onlyvisible --name '^Notelark$' 2>/dev/null | wc -l)" -ge 2 ]; }

read_only_data() {
    mount --bind "$NL_APP/Data" "$NL_APP/Data" 2>/dev/null &&
        mount -o remount,bind,ro "$NL_APP/Data" 2>/dev/null
}
writable_data() { umount "$NL_APP/Data" 2>/dev/null; }
trap 'writable_data; nl_cleanup' EXIT

# Started with one page holding "saved"; then Data becomes read-only and "$1" is typed.
start_and_break() {
    nl_copy_program
    nl_write_page "$NL_APP/Data/{00000000-0000-0000-0000-000000000001}.txt" 0 "第一页" "saved"
    nw_write_config PromptMinToTray=False
    nl_start
    wait_for 20 nw_shown || fail "no window"
    xdotool windowactivate --sync "$(nw_window)"
    if ! read_only_data; then
        echo "SKIP: this machine refuses a read-only bind mount"
        exit 0
    fi
    xdotool key ctrl+End
    xdotool type --delay 20 "$1"
    wait_for 10 error_box_shown || fail "no message when the page could not be saved"
}

rescued() { grep -rqs "$1" "$rescue_dir"; }

# The exit command keeps the program while a page is unsaved.
start_and_break "first try"
xdotool key Return
sleep 0.3
xdotool type --delay 20 " more"
sleep 1.5
xdotool key alt+f x
wait_for 10 box_shown 错误 || fail "the exit command said nothing of the unsaved page"
sleep 1
kill -0 "$NL_PID" 2>/dev/null || fail "the exit command ended the program with a page unsaved"
xdotool key Return
# SIGTERM then ends it, the text rescued.
nw_terminate
wait "$NL_PID"
[ $? -eq 0 ] || fail "SIGTERM after a failed save ended with an error"
rescued "first try more" || fail "the unsaved text is in no rescue file"
writable_data
nl_read_page "$NL_APP"/Data/*.txt | grep -qx "saved" || fail "the page file lost what was saved"

# The next start says where the text is, once.
nl_start
wait_for 20 box_shown 警告 || fail "the next start did not point to the rescue file"
xdotool key Return
nw_terminate
nl_start
wait_for 20 nw_shown || fail "no window on the third start"
sleep 1
box_shown 警告 && fail "the rescue file was pointed out twice"
nw_terminate

# SIGTERM while the first error box is open still ends the program.
rm -rf "$rescue_dir"
start_and_break "in the box"
nw_terminate
rescued "in the box" || fail "the text typed before SIGTERM is in no rescue file"
writable_data
pass "nothing lost when pages cannot be written"
