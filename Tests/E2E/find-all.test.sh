# Find in all pages: a marker typed into page 7 of 30 is found from page 1, and Enter in the
# dialog lands the keyboard in that page's editor with the marker selected: what is typed next
# takes the marker's place in that page's file. The dialog opens beside the note window, and
# goes and comes back with it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

nl_copy_program
for ((i = 0; i < 30; i++)); do
    nl_write_page "$NL_APP/Data/p$(printf %02d $i).txt" "$i" "Page $((i + 1))" "text of page $((i + 1))"
done
# Room for the dialog right of the window.
nw_write_config PageIndex=0 PromptMinToTray=False WinLeft=20 WinTop=20 WinRight=620 WinBottom=520 \
    MonitorLeft=0 MonitorTop=0 MonitorRight=1280 MonitorBottom=800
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
read -r wl wt wr wb < <(nw_bounds_of "$win")
read -r dl dt dr db < <(nw_bounds_of "$dialog")
[ "$dl" -ge "$wr" ] || [ "$dr" -le "$wl" ] || [ "$dt" -ge "$wb" ] || [ "$db" -le "$wt" ] ||
    fail "the dialog ($dl $dt $dr $db) covers the note window ($wl $wt $wr $wb)"
xdotool type --delay 15 "NEW"
wait_for 5 eval 'nl_read_page "$page7" | grep -qx "before NEW after"' ||
    fail "what was typed after Enter did not replace the marker in page 7: $(nl_read_page "$page7" | tail -n 2)"
nl_read_page "$NL_APP/Data/p00.txt" | grep -q NEW && fail "page 1 got the text"
pass "find in all pages"

dialog_shown() { xdotool search --onlyvisible --name "^在所有页面中查找$" >/dev/null; }
dialog_shown || fail "the dialog went away after Enter"
nw_keys_until Escape nw_hidden || fail "Esc did not hide the note window"
wait_for 5 eval '! dialog_shown' || fail "the find-in-all-pages dialog stayed on the screen without the note window"
nw_keys_until alt+z nw_shown_and_active || fail "Alt+Z did not bring the note window back"
wait_for 5 dialog_shown || fail "the dialog did not come back with the note window"
sleep 0.3
nw_active || fail "the dialog took the keyboard from the note window"
xdotool type --delay 15 "BACK"
wait_for 5 eval 'nl_read_page "$page7" | grep -qx "before NEWBACK after"' ||
    fail "typing after Alt+Z did not reach page 7: $(nl_read_page "$page7" | tail -n 2)"
pass "the dialog hides and comes back with the note window"
