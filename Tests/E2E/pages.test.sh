# Typing reaches the page file within a second and Ctrl+Enter calculates; a page is created
# (F4), renamed (F2) and deleted to the trash (Alt+Del).
source "$E2E_LIB"
nl_copy_program
nl_start
wait_for 20 nl_window_shown || fail "no window"
win=$(nl_windows | head -n1)
xdotool windowactivate --sync "$win"
sleep 0.3

page=$(ls "$NL_APP"/Data/*.txt)
xdotool type --delay 15 "first line"
xdotool key Return
xdotool type --delay 15 "12*3"
xdotool key ctrl+Return
wait_for 5 eval 'nl_read_page "$page" | grep -qx "12\*3 = 36"' || fail "12*3 = 36 not in the page file"
nl_read_page "$page" | grep -qx "first line" || fail "the first line is not in the page file"

xdotool key F4
wait_for 5 eval '[ $(ls "$NL_APP"/Data/*.txt | wc -l) -eq 2 ]' || fail "F4 made no page file"
new=$(ls "$NL_APP"/Data/*.txt | grep -vxF "$page")
nl_read_page "$new" | sed -n 2p | grep -qx "新建页" || fail "the new page is not titled 新建页"
xdotool type --delay 15 "keep me"
sleep 1.5

xdotool key F2
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 15 "Renamed"
xdotool key Return
wait_for 5 eval 'nl_read_page "$new" | sed -n 2p | grep -qx Renamed' || fail "F2 did not rename the page file"

xdotool key alt+Delete
sleep 0.5
xdotool key Return   # the question's default answer is Yes
wait_for 5 eval '[ ! -e "$new" ]' || fail "Alt+Del left the page file"
trash="$XDG_DATA_HOME/Trash/files/$(basename "$new")"
[ -f "$trash" ] || fail "the deleted page is not in the trash"
nl_read_page "$trash" | grep -qx "keep me" || fail "the trashed page lost its text"
[ $(ls "$NL_APP"/Data/*.txt | wc -l) -eq 1 ] || fail "wrong number of pages left"
pass "pages"
