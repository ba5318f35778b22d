# Every way of reaching a page lands the keyboard in that page's editor, also on the first visit
# of a run (editors are built when a page is first shown): a marker typed after the switch is in
# that page's file and in no other, and Ctrl+A, Delete empties only that page. Alt combinations
# never type into a page.
source "$E2E_LIB"

PAGES=12

# A program folder with pages P0 .. P11 holding "text 0" .. "text 11"; PageIndex as given.
setup_folder() {
    nl_copy_program
    local i
    for ((i = 0; i < PAGES; i++)); do
        nl_write_page "$NL_APP/Data/p$i.txt" "$i" "P$i" "text $i"
    done
    printf '[Config]\r\nPageIndex=%s\r\nPromptMinToTray=0\r\n' "$1" >"$NL_APP/Config.ini"
}

# Every page as one line: its title, a tab, then its text with the lines joined by "|".
pages_now() {
    local f
    for f in "$NL_APP"/Data/*.txt; do
        nl_read_page "$f" | awk 'NR == 2 {t = $0} NR > 3 {x = x (x == "" ? "" : "|") $0} END {print t "\t" x}'
    done
}

start_window() {
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    xdotool windowactivate --sync "$(nl_windows | head -n1)"
    sleep 0.4
}

# The titles of the pages holding $1.
titles_holding() { pages_now | awk -F '\t' -v m="$1" 'index($2, m) {print $1}'; }

stop_program() {
    kill "$NL_PID"
    wait_for 10 nl_exited "$NL_PID" || fail "the program did not end on SIGTERM"
}

# way | start page | keys | page that must get the keyboard
cases=(
    "Ctrl+Tab|0|ctrl+Tab|P1"
    "Ctrl+Shift+Tab|0|ctrl+shift+Tab|P11"
    "Alt+2|0|alt+2|P1"
    "Alt+0|0|alt+0|P9"
    "Alt+Right|0|alt+Right|P1"
    "Alt+Left|0|alt+Left|P11"
    "Alt+End|0|alt+End|P11"
    "Alt+Home|5|alt+Home|P0"
    "pick menu|0|alt+d Down Down Down Return|P2"
    "after Alt+Del|0|alt+Delete Return|P1"
    "back after F4|0|F4 ctrl+shift+Tab|P11"
    # Stay on top makes the window anew; a dialog opened from the menu and closed again hands
    # the keyboard back to the page, not to the menu bar.
    "after F6 and a dialog|3|F6 click alt+o b pause Escape|P3"
)
# A key for xdotool, or: click (into the middle of the note window), pause (for a dialog).
press() {
    case "$1" in
    click)
        eval "$(xdotool getwindowgeometry --shell "$(nl_windows | head -n1)")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
        ;;
    pause) sleep 1.5 ;;
    *) xdotool key "$1" ;;
    esac
}
for case in "${cases[@]}"; do
    IFS='|' read -r way start keys expected <<<"$case"
    setup_folder "$start"
    start_window
    for key in $keys; do
        press "$key"
        sleep 0.3
    done
    marker="mark$RANDOM"
    xdotool type --delay 20 "$marker"
    wait_for 5 eval '[ -n "$(titles_holding "$marker")" ]' || fail "$way: the typed text reached no page file"
    holders=$(titles_holding "$marker")
    [ "$holders" = "$expected" ] || fail "$way: the typed text went to '$holders', not to $expected"
    xdotool key ctrl+a Delete
    empty_now() { pages_now | awk -F '\t' -v p="$expected" '$1 == p && $2 == "" {ok = 1} END {exit !ok}'; }
    wait_for 5 empty_now || fail "$way: Ctrl+A, Delete did not empty $expected"
    # Every other page still holds its own text (a page deleted by the case itself is gone).
    others=$(pages_now | awk -F '\t' -v p="$expected" '$1 != p && $1 ~ /^P[0-9]+$/ && $2 != "text " substr($1, 2) {print $1}')
    [ -z "$others" ] || fail "$way: $others lost their text"
    stop_program
    echo "ok: $way"
done

# Alt combinations switch pages and type nothing, also Alt+Z once the hot key has moved.
setup_folder 0
printf 'HotKeyBase=47\r\nHotKeyModifiers=6\r\n' >>"$NL_APP/Config.ini"
before=$(md5sum "$NL_APP"/Data/*.txt)
start_window
for key in alt+2 alt+1 alt+End alt+Left alt+z alt+q alt+Home; do
    xdotool key "$key"
    sleep 0.3
done
sleep 1.5
stop_program
[ "$(md5sum "$NL_APP"/Data/*.txt)" = "$before" ] || fail "an Alt combination changed a page file"
pass "page keys"
