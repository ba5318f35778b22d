# Alt+D with 300 pages: the pick menu reaches every page from the keyboard, the last one with
# End, and typing the beginning of a title (letters or Chinese) goes to that page. Which file
# gets what is typed next tells which page was chosen.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

nl_copy_program
title() {
    case $1 in
    200) echo "zebra notes" ;;
    250) echo "中文标题" ;;
    *) echo "Page $1" ;;
    esac
}
for ((i = 1; i <= 300; i++)); do
    nl_write_page "$NL_APP/Data/p$(printf %03d $i).txt" "$((i - 1))" "$(title $i)" "text $i"
done
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"

nl_start
wait_for 20 nl_window_shown || fail "no window"
win=$(nl_windows | head -n1)
xdotool windowactivate --sync "$win"
sleep 0.4

# KEYS... then Return in the pick menu, then a marker typed at the end of the chosen page.
pick() {
    local marker=$1 try
    shift
    for try in 1 2 3; do
        xdotool key alt+d
        # Keys sent before the menu is up would go to the page.
        wait_for 10 popup_menu >/dev/null || fail "Alt+D did not open the pick menu"
        xdotool "$@"
        sleep 0.3
        xdotool key Return
        wait_for 3 eval '! popup_menu >/dev/null' && break
        # xdotool types a character that no key has by mapping a spare key to it for a moment,
        # and on a busy machine such a key now and then comes through as nothing: no title
        # matches and the menu stays open. Then the whole pick again.
        xdotool key Escape
        wait_for 5 eval '! popup_menu >/dev/null'
    done
    popup_menu >/dev/null && fail "the pick menu stayed open after Return"
    xdotool key ctrl+End
    xdotool type --delay 15 "$marker"
}
page_got() {
    local file=$NL_APP/Data/$1 marker=$2
    wait_for 5 eval 'nl_read_page "$file" | grep -q "$marker"'
}

pick LASTPAGE key End
page_got p300.txt LASTPAGE || fail "End in the pick menu did not reach the last page"
pick ZEBRA type --delay 50 zeb
page_got p200.txt ZEBRA || fail "typing zeb did not go to \"zebra notes\""
pick CHINESE type --delay 50 中文
page_got p250.txt CHINESE || fail "typing 中文 did not go to \"中文标题\""
# Home goes back to the first page.
pick FIRST key Home
page_got p001.txt FIRST || fail "Home in the pick menu did not reach the first page"
[ -n "${E2E_SHOTS:-}" ] && { xdotool key alt+d; sleep 0.6; import -window root -display "$DISPLAY" "$E2E_SHOTS/pick-menu.png"; xdotool key Escape; }
pass "pick menu with 300 pages"
