# Pages that can no longer be written (Data made read-only under the running program) are never
# dropped: the exit command says so and stays; SIGTERM, also while the error box is open, ends
# the program with the text in a rescue file outside Data, and the next start says where it is.
# With the rescue folders read-only too, the text goes beside Config.ini; with every folder
# read-only, to stderr in full, the program ends with an error, and the next start says so.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

rescue_dir="$XDG_DATA_HOME/notelark/rescue"
box_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# The error of a failed save comes in a box titled like the program.
error_box_shown() { [ "$(xdotool search --onlyvisible --name '^Notelark$' 2>/dev/null | wc -l)" -ge 2 ]; }

# Folders made read-only by this test, the last one first.
read_only=()
read_only() {
    mount --bind "$1" "$1" 2>/dev/null && mount -o remount,bind,ro "$1" 2>/dev/null &&
        read_only=("$1" "${read_only[@]}")
}
writable_again() {
    local d
    for d in "${read_only[@]}"; do umount "$d" 2>/dev/null; done
    read_only=()
}
read_only_data() { read_only "$NL_APP/Data"; }
writable_data() { writable_again; }
trap 'writable_again; nl_cleanup' EXIT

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

# The rescue folder and the temporary folder read-only as well: the text goes beside Config.ini.
rm -rf "$rescue_dir"
mkdir -p "$rescue_dir" "$E2E_WORK/tmp" "$E2E_WORK/home"
export TMPDIR="$E2E_WORK/tmp" HOME="$E2E_WORK/home"
start_and_break "beside the settings"
read_only "$rescue_dir" && read_only "$TMPDIR" || fail "the rescue folders could not be made read-only"
nw_terminate
wait "$NL_PID"
[ $? -eq 0 ] || fail "SIGTERM with the text beside Config.ini ended with an error"
grep -qs "beside the settings" "$NL_APP"/notelark-rescue-*.txt ||
    fail "the text is not beside Config.ini: $(ls -A "$NL_APP")"
writable_again
nl_start
wait_for 20 box_shown 警告 || fail "the next start did not point to the rescue file beside Config.ini"
xdotool key Return
nw_terminate

# Every folder read-only: the text is on stderr in full and the end is an error.
start_and_break "nowhere at all"
for d in "$rescue_dir" "$TMPDIR" "$HOME" "$NL_APP"; do
    read_only "$d" || fail "$d could not be made read-only"
done
nw_terminate
wait "$NL_PID"
[ $? -ne 0 ] || fail "SIGTERM with the text written nowhere ended as a success"
grep -q "======== 第一页 ========" "$NL_APP/program.log" && grep -q "nowhere at all" "$NL_APP/program.log" ||
    fail "the text is not on stderr in full"
writable_again
# The next start, the folder writable again, says so; once.
nl_start
wait_for 20 box_shown 警告 || fail "the next start said nothing of the text written nowhere"
xdotool key Return
nw_terminate
nl_start
wait_for 20 nw_shown || fail "no window after the start that told"
sleep 1
box_shown 警告 && fail "the text written nowhere was told twice"
nw_terminate
pass "nothing lost when pages cannot be written"
