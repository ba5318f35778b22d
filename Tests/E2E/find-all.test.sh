# Find in all pages: a marker typed into page 7 of 30 is found from page 1, and Enter in the
# dialog lands the keyboard in that page's editor with the caret on the marker: what is typed
# next stands right before the marker in that page's file.
source "$E2E_LIB"

nl_copy_program
for ((i = 0; i < 30; i++)); do
    nl_write_page "$NL_APP/Data/p$(printf %02d $i).txt" "$i" "Page $((i + 1))" "text of page $((i + 1))"
done
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
page7="$NL_APP/Data/p06.txt"

nl_start
wait_for 20 nl_window_shown || fail "no window"
win=$(nl_windows | head -n1)
xdotool windowactivate --sync "$win"
sleep 0.4

xdotool key alt+7
sleep 0.3
xdotool key ctrl+End Return
xdotool type --delay 15 "before qzmarker after"
wait_for 5 eval 'nl_read_page "$page7" | grep -qx "before qzmarker after"' || fail "the marker did not reach page 7's file"

xdotool key alt+1
sleep 0.3
xdotool key ctrl+shift+f
wait_for 10 eval 'xdotool search --onlyvisible --name "^在所有页面中查找$" >/dev/null' || fail "no find-in-all-pages dialog"
dialog=$(xdotool search --onlyvisible --name "^在所有页面中查找$" | head -n1)
wait_for 5 eval '[ "$(xdotool getactivewindow)" = "$dialog" ]' || fail "the dialog does not have the keyboard"
xdotool type --delay 30 "qzmarker"
sleep 0.5
[ -n "${E2E_SHOTS:-}" ] && import -window root -display "$DISPLAY" "$E2E_SHOTS/find-all.png"
xdotool key Return

wait_for 5 eval '[ "$(xdotool getactivewindow)" = "$win" ]' || fail "Enter did not bring the note window back"
xdotool type --delay 15 "NEW"
wait_for 5 eval 'nl_read_page "$page7" | grep -qx "before NEWqzmarker after"' ||
    fail "what was typed after Enter is not right before the marker in page 7: $(nl_read_page "$page7" | tail -n 2)"
nl_read_page "$NL_APP/Data/p00.txt" | grep -q NEW && fail "page 1 got the text"
pass "find in all pages"
