# A long page that is one line, shown at start: keys typed as soon as the window is up land in
# front of the line, never inside what the window showed before the rest was read, and the
# page's file holds both, whole.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

nl_copy_program
mkdir -p "$NL_APP/Data"
python3 - "$NL_APP" <<'PY'
import sys
app = sys.argv[1]
line = "".join(f"{i:06d} 记 " for i in range(50000))
with open(f"{app}/Data/line.txt", "wb") as f:
    f.write(b"\xff\xfe" + f"0\r\nLine\r\n\r\n{line}\r\n".encode("utf-16-le"))
with open(f"{app}/expected.txt", "w", encoding="utf-8") as f:
    f.write(f"typed {line}\n")
PY
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
nl_start
wait_for 20 nw_shown || fail "no window"
xdotool windowactivate --sync "$(nw_window)"
xdotool type --delay 5 "typed "

page="$NL_APP/Data/line.txt"
saved() { nl_read_page "$page" | sed -n 4p | cmp -s - "$NL_APP/expected.txt"; }
wait_for 30 saved ||
    fail "the page's file does not hold the keys in front of the line: $(nl_read_page "$page" | sed -n 4p | cut -c1-40)"
[ "$(nl_read_page "$page" | wc -l)" -eq 4 ] || fail "the line was split"
pass "keys typed into a long line at start land in front of it"
