# The tab strip and the editor through AT-SPI: the page tab list holds the pages by title with
# the selected one marked, the selection follows Ctrl+Tab and a rename, and the editor is named
# by its page.
source "$E2E_LIB"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

nl_with_a11y_bus "${BASH_SOURCE[0]}"
tree() { /usr/bin/python3 "$here/tree.py" "$@"; }
tree_is() { [ "$(tree)" = "$1" ]; }

nl_copy_program
nl_write_page "$NL_APP/Data/a.txt" 0 Inbox "first"
nl_write_page "$NL_APP/Data/b.txt" 1 购物清单 "second"
nl_write_page "$NL_APP/Data/c.txt" 2 "Trip notes" "third"
nl_start
source "$(dirname "$E2E_LIB")/window-lib.sh"
wait_for 20 nw_shown_and_active || fail "the window did not come up"

expected=$'tab Inbox selected\ntab 购物清单\ntab Trip notes\neditor Inbox'
wait_for 20 tree_is "$expected" || fail "AT-SPI shows: $(tree 2>&1)"

xdotool key ctrl+Tab
expected=$'tab Inbox\ntab 购物清单 selected\ntab Trip notes\neditor 购物清单'
wait_for 10 tree_is "$expected" || fail "after Ctrl+Tab AT-SPI shows: $(tree 2>&1)"

# The select action of a tab selects its page.
tree --select 2 || fail "the select action failed"
expected=$'tab Inbox\ntab 购物清单\ntab Trip notes selected\neditor Trip notes'
wait_for 10 tree_is "$expected" || fail "after the select action AT-SPI shows: $(tree 2>&1)"

# A renamed page: the tab and its editor carry the new title.
xdotool key F2
sleep 1
xdotool key ctrl+a
xdotool type --delay 20 Renamed
xdotool key Return
expected=$'tab Inbox\ntab 购物清单\ntab Renamed selected\neditor Renamed'
wait_for 10 tree_is "$expected" || fail "after a rename AT-SPI shows: $(tree 2>&1)"
pass "tabs through AT-SPI"
