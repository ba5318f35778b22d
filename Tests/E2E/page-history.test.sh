# The page history on the real program, across restarts: a page emptied by select-all and
# Delete comes back from its history (and the emptied state is then one version back); a
# replace-all is undone from the history; a page deleted for good comes back from the list of
# deleted pages.
source "$E2E_LIB"

nl_copy_program
nl_write_page "$NL_APP/Data/a.txt" 0 "Alpha" $'first line\r\nsecond line'
nl_write_page "$NL_APP/Data/b.txt" 1 "Beta" "foo bar foo"
nl_write_page "$NL_APP/Data/c.txt" 2 "Gamma" "gamma text"
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
# A page file's text, lines joined by "|".
text_of() { nl_read_page "$1" | awk 'NR > 3 {x = x (x == "" ? "" : "|") $0} END {print x}'; }
text_is() { [ "$(text_of "$1")" = "$2" ]; }
# The page file whose title (line 2) is $1.
file_of() {
    local f
    for f in "$NL_APP"/Data/*.txt; do
        [ "$(nl_read_page "$f" | sed -n 2p)" = "$1" ] && { echo "$f"; return; }
    done
}
# The texts of a page's recorded versions, newest first, one a line, line breaks as "|", read
# from the database as any SQLite client reads it.
versions_of() {
    python3 - "$NL_APP/History.db" "$1" <<'PY'
import sqlite3, subprocess, sys, zlib
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT text FROM versions WHERE page = ? ORDER BY time DESC, id DESC", (sys.argv[2],))
def unpack(c):
    # A zstd frame, or (from databases of earlier versions) a piece as qCompress makes it: the
    # length, then zlib's stream (none for no bytes).
    if c.startswith(b"\x28\xb5\x2f\xfd"):
        return subprocess.run(["zstd", "-dcq"], input=c, stdout=subprocess.PIPE, check=True).stdout
    return zlib.decompress(c[4:]) if len(c) > 4 else b""
for (text,) in rows.fetchall():
    chunks = db.execute("SELECT data FROM chunks WHERE text = ? ORDER BY seq", (text,)).fetchall()
    data = b"".join(unpack(c) for (c,) in chunks)
    print(data.decode("utf-16-le").replace("\r\n", "|"))
PY
}
# The titles of a page's recorded versions, newest first, one a line.
titles_of() {
    python3 - "$NL_APP/History.db" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for (title,) in db.execute("SELECT title FROM versions WHERE page = ? ORDER BY time DESC, id DESC",
                           (sys.argv[2],)):
    print(title)
PY
}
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
open_history() {
    xdotool key ctrl+shift+h
    wait_for 10 active_is "页面历史 - $1" || fail "Ctrl+Shift+H opened no history of $1"
    # The versions and the shown one's text come from the history's own thread.
    sleep 1
}

start_window
xdotool key ctrl+End
xdotool type --delay 20 " more"
wait_for 5 text_is "$NL_APP/Data/a.txt" "first line|second line| more" || fail "typing was not saved"
xdotool key ctrl+a Delete
wait_for 5 text_is "$NL_APP/Data/a.txt" "" || fail "the emptied page was not saved"
stop_program

start_window
open_history Alpha
[ -n "${E2E_SHOTS:-}" ] && import -window root -display "$DISPLAY" "$E2E_SHOTS/history.png"
xdotool key Down
sleep 0.7
xdotool key alt+r
wait_for 5 text_is "$NL_APP/Data/a.txt" "first line|second line| more" ||
    fail "restoring left '$(text_of "$NL_APP/Data/a.txt")'"
[ "$(nl_read_page "$NL_APP/Data/a.txt" | sed -n 2p)" = Alpha ] || fail "the restored page lost its title"

# Replace-all, then the version from before it brought back.
xdotool key alt+2
sleep 0.3
xdotool key ctrl+h
wait_for 10 active_is 替换 || fail "Ctrl+H did not open the replace dialog"
xdotool type --delay 20 foo
xdotool key Tab
xdotool type --delay 20 X
xdotool key alt+a
wait_for 5 text_is "$NL_APP/Data/b.txt" "X bar X" || fail "replace all gave '$(text_of "$NL_APP/Data/b.txt")'"
xdotool key Escape
sleep 0.5
open_history Beta
xdotool key alt+r
wait_for 5 text_is "$NL_APP/Data/b.txt" "foo bar foo" ||
    fail "the replace-all was not undone: '$(text_of "$NL_APP/Data/b.txt")'"

# Deleted for good.
xdotool key alt+3
sleep 0.3
xdotool key shift+alt+Delete
sleep 0.5
xdotool key Return
wait_for 5 eval '[ ! -e "$NL_APP/Data/c.txt" ]' || fail "Shift+Alt+Del left the page file"
stop_program

# Newest first: the restored text, then the emptied page.
[ "$(versions_of a.txt | head -n 2 | tr '\n' /)" = "first line|second line| more//" ] ||
    fail "Alpha's history, newest first: $(versions_of a.txt | tr '\n' '/')"
# (Versions are recorded without the break that ends the page's file.)
[ "$(versions_of b.txt | head -n 2 | tr '\n' /)" = "foo bar foo/X bar X/" ] ||
    fail "Beta's history, newest first: $(versions_of b.txt | tr '\n' '/')"

start_window
[ -z "$(file_of Gamma)" ] || fail "the deleted page came back by itself"
xdotool key alt+1
sleep 0.3
open_history Alpha
xdotool key ctrl+Tab
sleep 0.5
xdotool key alt+b
wait_for 5 eval '[ -n "$(file_of Gamma)" ]' || fail "the deleted page did not come back"
text_is "$(file_of Gamma)" "gamma text" || fail "the page came back as '$(text_of "$(file_of Gamma)")'"

# A new title alone is a new state of the page: recorded (here at the end of the run) with the
# text it had.
xdotool key alt+1
sleep 0.3
xdotool key F2
wait_for 10 active_is 修改页面标题 || fail "F2 opened no title dialog"
xdotool key ctrl+a
xdotool type --delay 20 Renamed
xdotool key Return
wait_for 5 eval '[ "$(nl_read_page "$NL_APP/Data/a.txt" | sed -n 2p)" = Renamed ]' ||
    fail "the new title was not saved"
stop_program
[ "$(titles_of a.txt | sed -n 1,2p | tr '\n' /)" = "Renamed/Alpha/" ] ||
    fail "the renamed page's titles, newest first: $(titles_of a.txt | tr '\n' /)"
newest=$(versions_of a.txt | sed -n 1p)
[ "$newest" = "first line|second line| more" ] || fail "the renamed page's newest version: $newest"

# A page long enough to be written in the background has its history as any other: typing
# into it records nothing at once; emptied by select-all and Delete, its text becomes a version
# at once; what was typed last becomes one at the end of the run.
nl_copy_program
mkdir -p "$NL_APP/Data"
python3 - "$NL_APP/Data/big.txt" <<'PY'
import sys
body = "".join(f"line {i} of a page written in the background\r\n" for i in range(8000))
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + f"0\r\nBig\r\n\r\n{body}".encode("utf-16-le"))
PY
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
start_window
xdotool type --delay 20 "typed first "
first_line_is() { [ "$(nl_read_page "$NL_APP/Data/big.txt" | sed -n 4p)" = "$1" ]; }
wait_for 10 first_line_is "typed first line 0 of a page written in the background" ||
    fail "typing into the long page was not saved"
sleep 1.5
xdotool key ctrl+a Delete
wait_for 10 text_is "$NL_APP/Data/big.txt" "" || fail "the emptied long page was not saved"
xdotool type --delay 20 "typed last"
wait_for 10 text_is "$NL_APP/Data/big.txt" "typed last" || fail "typing into the long page was not saved"
stop_program
[ "$(versions_of big.txt | wc -l)" -eq 2 ] || fail "the long page has $(versions_of big.txt | wc -l) versions, not 2"
[ "$(versions_of big.txt | sed -n 1p)" = "typed last" ] ||
    fail "the long page's newest version: $(versions_of big.txt | sed -n 1p | cut -c 1-80)"
expected=$(python3 -c 'print("typed first " + "|".join(f"line {i} of a page written in the background" for i in range(8000)))')
[ "$(versions_of big.txt | sed -n 2p)" = "$expected" ] ||
    fail "the long page's text before it was emptied is no version: $(versions_of big.txt | sed -n 2p | cut -c 1-80)"

pass "page history: restore after a restart, replace-all undone, a deleted page brought back, a rename recorded, a long page's versions"
