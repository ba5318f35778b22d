# The command line for quick capture, on the real program: text handed to the running
# instance lands in the right page's file whether the window is hidden, a dialog is open or the
# page is being typed in (and there it is one undo step); with no instance running, one is
# started; the exit codes and stderr tell what went wrong.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

# The file of the page titled TITLE (line 2 of a page file), empty when there is none.
page_file() {
    local f
    for f in "$NL_APP"/Data/*.txt; do
        [ -f "$f" ] && [ "$(nl_read_page "$f" | sed -n 2p)" = "$1" ] && echo "$f"
    done
}
# The text of the page titled TITLE (lines 4 on).
page_text() {
    local f
    f=$(page_file "$1")
    [ -n "$f" ] && nl_read_page "$f" | tail -n +4
}
page_text_is() { [ "$(page_text "$1")" = "$2" ]; }

nl_copy_program
# --help and --version need no display and no running instance.
out=$(DISPLAY= "$NL_EXE" --help) || fail "--help exited with $?"
grep -q -- "--append" <<<"$out" || fail "--help does not describe --append: $out"
out=$(DISPLAY= "$NL_EXE" --version) || fail "--version exited with $?"
grep -q '^Notelark [0-9]' <<<"$out" || fail "--version printed '$out'"
DISPLAY= "$NL_EXE" --bogus 2>"$E2E_WORK/err" >/dev/null
rc=$?
[ $rc -eq 2 ] && [ -s "$E2E_WORK/err" ] || fail "an unknown option gave exit code $rc and stderr '$(cat "$E2E_WORK/err")'"

nl_start /min
wait_for 20 test -S "${XDG_RUNTIME_DIR:-/nonexistent}/Notelark" || sleep 3

# Hidden window: a new title makes a page, the next text goes below on a line of its own.
printf '第一条\n' | "$NL_EXE" --append 收集箱 || fail "--append to a new title exited with $?"
page_text_is 收集箱 '第一条' || fail "the new page holds '$(page_text 收集箱)'"
printf 'second' | "$NL_EXE" --append 收集箱 || fail "a second --append exited with $?"
"$NL_EXE" --append 收集箱 from the arguments || fail "--append with the text as arguments failed"
page_text_is 收集箱 $'第一条\nsecond\nfrom the arguments' ||
    fail "after three appends the page holds '$(page_text 收集箱)'"
nw_hidden || fail "appending showed the hidden window"
printf 'a\r\nb\n' | "$NL_EXE" --new-page 新页 || fail "--new-page exited with $?"
page_text_is 新页 $'a\nb' || fail "--new-page made '$(page_text 新页)'"
# More than a pipe holds at once, and its end written later: all of it goes in.
big=$(head -c 300000 /dev/zero | tr '\0' x)
{ printf '%s\n' "$big"; sleep 0.3; printf '末尾\n'; } | "$NL_EXE" --new-page 长文 ||
    fail "--new-page of a long input exited with $?"
page_text_is 长文 "$big"$'\n末尾' || fail "a long input arrived as $(page_text 长文 | wc -c) bytes"

# Failures: exit code 1 and a message on stderr, nothing changed.
"$NL_EXE" --show 没有这页 2>"$E2E_WORK/err"
rc=$?
[ $rc -eq 1 ] && grep -q 没有这页 "$E2E_WORK/err" || fail "--show of a missing page: exit $rc, '$(cat "$E2E_WORK/err")'"
printf x | "$NL_EXE" --new-page $'bad\ntitle' 2>"$E2E_WORK/err"
[ $? -eq 1 ] && [ -s "$E2E_WORK/err" ] || fail "a title with a line break was taken"
nw_hidden || fail "a failed command showed the window"

# --show brings the window up with that page selected; the user types into it.
"$NL_EXE" --show 收集箱 || fail "--show exited with $?"
wait_for 20 nw_shown_and_active || fail "--show did not bring the window up"
xdotool key ctrl+End
xdotool type --delay 20 typed
printf 'captured\n' | "$NL_EXE" --append || fail "--append to the selected page failed"
page_text_is 收集箱 $'第一条\nsecond\nfrom the argumentstyped\ncaptured' ||
    fail "append while typing gave '$(page_text 收集箱)'"
# One Ctrl+Z takes the captured text back, and only it.
xdotool key ctrl+z
wait_for 10 page_text_is 收集箱 $'第一条\nsecond\nfrom the argumentstyped' ||
    fail "after one undo the page holds '$(page_text 收集箱)'"

# A dialog open over the window: the text still goes in, the dialog stays.
xdotool key F2
wait_for 10 active_is 修改页面标题 || fail "F2 did not open the title dialog"
"$NL_EXE" --append 新页 under the dialog || fail "--append under a dialog exited with $?"
page_text_is 新页 $'a\nb\nunder the dialog' || fail "under a dialog the page holds '$(page_text 新页)'"
active_is 修改页面标题 || fail "the capture took the keyboard from the dialog"
xdotool key Escape

# No instance running: the command starts one (hidden) and its text arrives.
nw_terminate
printf 'cold\n' | timeout 60 "$NL_EXE" --append 收集箱 || fail "--append with no instance running failed"
page_text_is 收集箱 $'第一条\nsecond\nfrom the argumentstyped\ncold' ||
    fail "the started instance wrote '$(page_text 收集箱)'"
started=$(pgrep -f "^$NL_EXE /min")
[ -n "$started" ] || fail "no instance kept running after the command started one"
NL_PIDS+=($started)
nw_hidden || fail "the instance started for --append showed its window"
kill -TERM $started
pass "command line"
