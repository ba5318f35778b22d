# Replace all keeps to whole words and one Ctrl+Z takes it back, in the page's file too; the
# tab strip's menu acts on the tab that was right-clicked, not on the page selected before;
# Ctrl+V with nothing on the clipboard changes nothing, and a copied text goes in once.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
# A page file's text, lines joined by "|"; its title.
text_of() { nl_read_page "$1" | awk 'NR > 3 {x = x (x == "" ? "" : "|") $0} END {print x}'; }
title_of() { nl_read_page "$1" | sed -n 2p; }
text_is() { [ "$(text_of "$1")" = "$2" ]; }
title_is() { [ "$(title_of "$1")" = "$2" ]; }

nl_copy_program
# Titles wider than a tab may be: every tab is equally wide.
nl_write_page "$NL_APP/Data/p0.txt" 0 "Page zero with a long title" $'dog hotdog dog\r\ndog condog'
nl_write_page "$NL_APP/Data/p1.txt" 1 "Page one with a long title" "one"
nl_write_page "$NL_APP/Data/p2.txt" 2 "Page two with a long title" "two"
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
nl_start
wait_for 20 nw_shown || fail "no window"
xdotool windowactivate --sync "$(nw_window)"
sleep 0.4

# No program owns the clipboard of this new X server.
xdotool key ctrl+v
sleep 0.5
nl_exited "$NL_PID" && fail "Ctrl+V with an empty clipboard ended the program"

xdotool key ctrl+h
wait_for 10 active_is 替换 || fail "Ctrl+H did not open the replace dialog"
xdotool type --delay 20 dog
xdotool key Tab
xdotool type --delay 20 cat
xdotool key alt+w alt+a
wait_for 5 text_is "$NL_APP/Data/p0.txt" "cat hotdog cat|cat condog" ||
    fail "replace all with whole word gave '$(text_of "$NL_APP/Data/p0.txt")'"
xdotool key Escape
wait_for 10 nw_active || fail "Esc in the replace dialog did not give the keyboard back"
xdotool key ctrl+z
wait_for 5 text_is "$NL_APP/Data/p0.txt" "dog hotdog dog|dog condog" ||
    fail "Ctrl+Z after replace all left '$(text_of "$NL_APP/Data/p0.txt")'"

# Right-click on the third tab, then 修改页面标题 (M). The strip lies under the menu bar: the
# pointer goes down the third tab's column until a click opens the strip's menu, which is much
# shorter than the editor's.
eval "$(xdotool getwindowgeometry --shell "$(nw_window)")"
tab_x=$((X + 1 + 26 + 2 * 102 + 50))
menu=
for ((dy = 4; dy < 100; dy += 3)); do
    xdotool mousemove "$tab_x" $((Y + dy)) click 3
    sleep 0.4
    menu=$(popup_menu) || continue
    [ "$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')" -lt 130 ] && break
    fail "the pointer reached the editor before the tab strip"
done
[ -n "$menu" ] || fail "no menu on the tab strip"
# The strip's top edge has no tab: once more, surely on the tab.
xdotool key Escape
sleep 0.3
xdotool mousemove "$tab_x" $((Y + dy + 5)) click 3
wait_for 5 popup_menu >/dev/null || fail "no menu on the third tab"
xdotool key m
sleep 0.7
xdotool key ctrl+a
xdotool type --delay 20 "Renamed"
xdotool key Return
wait_for 5 title_is "$NL_APP/Data/p2.txt" Renamed ||
    fail "the right-clicked tab's page is titled '$(title_of "$NL_APP/Data/p2.txt")'"
title_is "$NL_APP/Data/p0.txt" "Page zero with a long title" || fail "the page selected before was renamed"

xdotool key ctrl+a ctrl+c ctrl+End ctrl+v
wait_for 5 text_is "$NL_APP/Data/p2.txt" "two|two" ||
    fail "copy and paste in the page gave '$(text_of "$NL_APP/Data/p2.txt")'"
text_is "$NL_APP/Data/p0.txt" "dog hotdog dog|dog condog" || fail "Ctrl+V changed the first page"
nw_terminate
pass "replace all with whole word and its undo; the tab menu acts on the tab pointed at; paste"
