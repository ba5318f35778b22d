# A page deleted to the trash comes back after a restart with Ctrl+Shift+T: its title and text
# (up to the last key typed before the delete) are in a page file again, at the place it had, it
# is selected, and the trash no longer holds it. With nothing left to restore, a message says so.
source "$E2E_LIB"

nl_copy_program
nl_write_page "$NL_APP/Data/a.txt" 0 "Alpha" "alpha text"
nl_write_page "$NL_APP/Data/b.txt" 1 "Beta" "beta line one"$'\r\n'"beta line two"
nl_write_page "$NL_APP/Data/c.txt" 2 "Gamma" "gamma text"
printf '[Config]\r\nPageIndex=1\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
trash="$XDG_DATA_HOME/Trash"

start_window() {
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    xdotool windowactivate --sync "$(nl_windows | head -n1)"
    sleep 0.4
}
stop_program() {
    kill "$NL_PID"
    wait_for 10 nl_exited "$NL_PID" || fail "the program did not end on SIGTERM"
}
# The page file whose title (line 2) is $1.
file_of() {
    local f
    for f in "$NL_APP"/Data/*.txt; do
        [ "$(nl_read_page "$f" | sed -n 2p)" = "$1" ] && { echo "$f"; return; }
    done
}

start_window
# Deleted right after typing, before the save timer could write the keys.
xdotool key ctrl+End
xdotool type --delay 10 " JUST-TYPED"
xdotool key alt+Delete
sleep 0.5
xdotool key Return
wait_for 5 eval '[ ! -e "$NL_APP/Data/b.txt" ]' || fail "Alt+Del left the page file"
[ -f "$trash/files/b.txt" ] && [ -f "$trash/info/b.txt.trashinfo" ] || fail "the page is not in the trash"
nl_read_page "$trash/files/b.txt" | grep -qx " JUST-TYPED" ||
    fail "the trash lacks the last keys: $(nl_read_page "$trash/files/b.txt" | tr '\n' '|')"
stop_program

start_window
[ -z "$(file_of Beta)" ] || fail "the deleted page came back by itself"
xdotool key ctrl+shift+t
wait_for 5 eval '[ -n "$(file_of Beta)" ]' || fail "Ctrl+Shift+T restored no page"
restored=$(file_of Beta)
expected=$'1\nBeta\n\nbeta line one\nbeta line two\n JUST-TYPED'
[ "$(nl_read_page "$restored")" = "$expected" ] || fail "restored page differs: $(nl_read_page "$restored")"
[ ! -e "$trash/files/b.txt" ] && [ ! -e "$trash/info/b.txt.trashinfo" ] || fail "the trash still holds the page"
[ "$(nl_read_page "$NL_APP/Data/c.txt" | head -n1)" = 2 ] || fail "the page after it did not move on"
# Selected, with the keyboard: typing goes into it.
xdotool key ctrl+End
xdotool type --delay 15 "typed after"
wait_for 5 eval 'nl_read_page "$restored" | grep -qx "typed after"' || fail "the restored page is not the selected one"
[ -n "${E2E_SHOTS:-}" ] && import -window root -display "$DISPLAY" "$E2E_SHOTS/restored.png"

xdotool key ctrl+shift+t
wait_for 5 eval 'xdotool search --onlyvisible --name "^提示$" >/dev/null' || fail "no message when nothing is left to restore"
[ -n "${E2E_SHOTS:-}" ] && import -window root -display "$DISPLAY" "$E2E_SHOTS/nothing-to-restore.png"
xdotool key Return
sleep 0.3
[ "$(ls "$NL_APP"/Data/*.txt | wc -l)" -eq 3 ] || fail "a page was made from nothing"
stop_program
pass "restore the deleted page"
