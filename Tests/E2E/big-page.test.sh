# A page of several million characters: keys typed as soon as the window is up land at the
# caret of the right page, the rest of the text comes whole behind them, and the page's file
# (written while typing goes on) holds both; the way out leaves the newest text in the file and
# no temporary file beside it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

nl_copy_program
mkdir -p "$NL_APP/Data"
python3 - "$NL_APP/Data" <<'PY'
import sys
folder = sys.argv[1]
body = "".join(f"line {i} of a long page\r\n" for i in range(120000))
with open(f"{folder}/big.txt", "wb") as f:
    f.write(b"\xff\xfe" + f"0\r\nBig\r\n\r\n{body}".encode("utf-16-le"))
with open(f"{folder}/small.txt", "wb") as f:
    f.write(b"\xff\xfe" + "1\r\nSmall\r\n\r\nsmall text\r\n".encode("utf-16-le"))
PY
body_lines=120000
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
nl_start
wait_for 20 nw_shown || fail "no window"
xdotool windowactivate --sync "$(nw_window)"
xdotool type --delay 5 "typed first "

big="$NL_APP/Data/big.txt"
first_line() { nl_read_page "$big" | sed -n 4p; }
first_line_is() { [ "$(first_line)" = "$1" ]; }
whole() {
    [ "$(nl_read_page "$big" | wc -l)" -eq $((3 + body_lines)) ] &&
        [ "$(nl_read_page "$big" | tail -n1)" = "line $((body_lines - 1)) of a long page" ]
}
wait_for 15 first_line_is "typed first line 0 of a long page" ||
    fail "the typed keys did not reach the page's file: '$(first_line)'"
whole || fail "the page's file lost part of its text"
[ "$(nl_read_page "$NL_APP/Data/small.txt" | sed -n 4p)" = "small text" ] ||
    fail "the other page changed"

# More keys, then the end of the session at once: the last ones are in the file, which is whole.
xdotool key End
xdotool type --delay 5 " and last"
kill -TERM "$NL_PID"
wait_for 20 nl_exited "$NL_PID" || fail "the program did not end"
[ "$(first_line)" = "typed first line 0 of a long page and last" ] ||
    fail "the last keys were lost: '$(first_line)'"
whole || fail "the page's file is not whole after the way out"
[ "$(ls -A "$NL_APP/Data" | grep -vc '\.txt$')" -eq 0 ] || fail "files left beside the pages: $(ls -A "$NL_APP/Data")"
pass "a big page takes keys at once and saves them whole"
