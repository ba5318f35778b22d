# Page files changed or deleted by another program (a text editor, a sync tool) while Notelark
# runs: a page without unsaved edits takes the new version, one with unsaved edits keeps both,
# and a deleted page file comes back with the page's text.
source "$E2E_LIB"
nl_copy_program
p0="$NL_APP/Data/{00000000-0000-0000-0000-000000000001}.txt"
p1="$NL_APP/Data/{00000000-0000-0000-0000-000000000002}.txt"
nl_write_page "$p0" 0 "P0" "zero"
nl_write_page "$p1" 1 "P1" "one"
printf '[Config]\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
nl_start
wait_for 20 nl_window_shown || fail "no window"
xdotool windowactivate --sync "$(nl_windows | head -n1)"
sleep 0.5

# Changed outside, no unsaved edits: the window takes the new text, and typing goes on from it.
nl_write_page "$p1.new" 1 "P1" "one changed"
mv "$p1.new" "$p1"
sleep 1
xdotool key ctrl+Tab ctrl+End
xdotool type --delay 20 "typed"
wait_for 5 eval 'nl_read_page "$p1" | grep -q typed' || fail "typing after the outside change was not saved"
[ "$(nl_read_page "$p1" | sed -n '4,$p' | tr '\n' '|')" = "one changed|typed|" ] ||
    fail "the outside change was not taken in: $(nl_read_page "$p1" | tr '\n' '|')"

# Changed outside while there are unsaved edits: both versions stay.
xdotool type --delay 5 "X"
nl_write_page "$p1" 1 "P1" "their version"
copy_file() { grep -l . "$NL_APP"/Data/*.txt | while read -r f; do
    nl_read_page "$f" | sed -n 2p | grep -qx 'P1（外部修改）' && echo "$f"; done; }
wait_for 5 eval '[ -n "$(copy_file)" ]' || fail "the outside version was not kept as a page of its own"
nl_read_page "$(copy_file)" | grep -qx "their version" || fail "the kept version lost its text"
wait_for 5 eval '[ "$(nl_read_page "$p1" | sed -n "4,\$p" | tr "\n" "|")" = "one changed|typedX|" ]' ||
    fail "the unsaved edits were lost: $(nl_read_page "$p1" | tr '\n' '|')"

# Deleted outside: written again with the page's text.
rm "$p0"
wait_for 5 test -f "$p0" || fail "the deleted page file did not come back"
nl_read_page "$p0" | grep -qx "zero" || fail "the page file came back without its text"
kill -TERM "$NL_PID"
wait_for 10 nl_exited "$NL_PID" || fail "SIGTERM did not end the program"
[ "$(ls "$NL_APP"/Data/*.txt | wc -l)" -eq 3 ] || fail "expected three page files at the end"
pass "other programs' changes"
