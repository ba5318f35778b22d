# Start-up faults on the real program, one case a row: whatever sits in Data or stands in the
# way, no byte the user wrote is lost, and the program neither hangs nor runs twice on one
# folder. Every case checks the bytes on disk.
source "$E2E_LIB"

cases=(devices foreign_file invalid_utf8 leftovers head_cache second_instance config_folder
    config_immutable config_junk no_display)
# STORE_CASES="a b" runs only those.
[ -n "${STORE_CASES:-}" ] && read -r -a cases <<<"$STORE_CASES"

page0() { echo "{00000000-0000-0000-0000-000000000000}.txt"; }

# Every regular file below the program folder (the log aside) with its checksum, and every
# other entry with its kind: what "no file touched" is checked against. Never reads a pipe or
# follows a link.
snapshot() {
    (cd "$NL_APP/${1:-}" && find . ! -name program.log -printf '%p %y %l\n' | sort &&
        find . -type f ! -name program.log -exec md5sum {} + | sort)
}

# Starts the copy, waits for its window, then ends it as the session would.
run_once() {
    nl_start "$@"
    wait_for 20 nl_window_shown || fail "no window"
    end_by_sigterm
}

end_by_sigterm() {
    kill -TERM "$NL_PID"
    wait_for 10 nl_exited "$NL_PID" || fail "SIGTERM did not end the program"
    wait "$NL_PID"
    local rc=$?
    [ $rc -eq 0 ] || fail "ended with $rc"
}

# The program's box titled $2 (错误 unless given) of process $1, if one shows. Names are
# compared here, not by xdotool's pattern, which does not take Chinese reliably.
error_box() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" = "${2:-错误}" ] && { echo "$w"; return 0; }
    done
    return 1
}

# Presses Return on the error box of process $1.
confirm_error_box() {
    xdotool windowactivate --sync "$(error_box "$1")"
    xdotool key Return
    wait_for 5 eval '! error_box $1 >/dev/null' || fail "the message stayed"
}

# A page file as the store writes it, decoded; and its text lines (4 and following).
page_text() { nl_read_page "$1" | tail -n +4; }

case_devices() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    mkfifo "$NL_APP/Data/pipe.txt"
    ln -s pipe.txt "$NL_APP/Data/to-pipe.txt"
    ln -s /dev/zero "$NL_APP/Data/zero.txt"
    local before
    before=$(snapshot Data)
    nl_start
    wait_for 20 nl_window_shown || fail "no window with a pipe and /dev/zero in Data"
    local rss
    rss=$(ps -o rss= -p "$NL_PID")
    [ "$rss" -lt 400000 ] || fail "the program grew to $rss kB"
    end_by_sigterm
    [ "$(snapshot Data)" = "$before" ] || fail "files in Data changed"
    [ -p "$NL_APP/Data/pipe.txt" ] && [ -L "$NL_APP/Data/zero.txt" ] || fail "pipe or link replaced"
}

# A file put into Data by hand or by another program, beside a page of the store's: the start
# renumbers both, and the file is a page whose title and text hold every line it had, with its
# original bytes in Data/.originals. check_foreign NAME PRINTF_FORMAT TITLE TEXT
check_foreign() {
    local f="$NL_APP/Data/$1"
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Existing" "x"
    printf "$2" >"$f"
    cp "$f" "$E2E_WORK/original"
    run_once
    [ "$(nl_read_page "$f" | sed -n 2p)" = "$3" ] || fail "$1: title $(nl_read_page "$f" | sed -n 2p)"
    [ "$(page_text "$f")" = "$4" ] || fail "$1 lost text: $(page_text "$f" | tr '\n' '|')"
    cmp -s "$E2E_WORK/original" "$NL_APP/Data/.originals/$1" || fail "no original of $1"
}

case_foreign_file() {
    check_foreign "my notes.txt" 'shopping list\nmilk\neggs\nbread\n' "my notes" \
        "$(printf 'shopping list\nmilk\neggs\nbread')"
}

case_invalid_utf8() {
    check_foreign utf8.txt '0\r\n\xe6\xa0\x87\xe9\xa2\x98\r\n\r\n\xe4\xb8\xad\xe6\x96\x87\xff end\r\n' \
        "标题" "$(printf '中文\xc3\xbf end')"
}

case_leftovers() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    nl_write_page "$NL_APP/Data/{11111111-0000-0000-0000-000000000000}.txt.Ab3xQ9" 1 "Deleted" "secret"
    nl_write_page "$NL_APP/Data/$(page0).k2P0zz" 0 "Page" "newer"
    printf 'my own backup\n' >"$NL_APP/Data/notes.txt.backup"
    printf 'my own file\n' >"$NL_APP/Data/notes.txt.Ab3xQ"
    run_once
    local left
    left=$(cd "$NL_APP/Data" && ls -A | sort | tr '\n' ' ')
    [ "$left" = "notes.txt.Ab3xQ notes.txt.backup $(page0) " ] || fail "left in Data: $left"
    [ "$(cat "$NL_APP/Data/notes.txt.backup")" = "my own backup" ] || fail "the backup changed"
    [ "$(page_text "$NL_APP/Data/$(page0)")" = text ] || fail "the page changed"
}

# Rewrites the kept page heads (PageHeads.cache) with positions $1 (one a head, or "same"),
# leaving the hash at their end as it is ($2 = stale) or fitting the new contents.
rewrite_heads() {
    python3 - "$NL_APP/PageHeads.cache" "$1" "$2" <<'PY'
import hashlib, struct, sys
path, positions, hashing = sys.argv[1], sys.argv[2].split(), sys.argv[3]
data = open(path, "rb").read()
body, at = bytearray(data[:-32]), 10
def skip_string(at):
    n = struct.unpack_from(">I", body, at)[0]
    return at + 4 + (0 if n == 0xFFFFFFFF else n)
for i in range(struct.unpack_from(">I", body, 6)[0]):
    at = skip_string(at) + 24
    if positions != ["same"]:
        struct.pack_into(">i", body, at, int(positions[i % len(positions)]))
    at = skip_string(at + 4)
tail = data[-32:] if hashing == "stale" else hashlib.sha256(body).digest()
open(path, "wb").write(bytes(body) + tail)
PY
}

# The kept page heads as a link to /dev/zero, a pipe, positions that do not fit the pages, or
# damaged: the start neither hangs nor fills the memory, the pages keep their order (typing
# reaches the first page's file) and no page file is renumbered.
case_head_cache() {
    local row long pid before rss
    long=$(printf 'line of text %s\n' $(seq 40))
    for row in zero_link pipe all_zero gap reversed_damaged; do
        rm -rf "$NL_APP/Data" "$NL_APP/PageHeads.cache"
        for p in 0 1 2; do
            nl_write_page "$NL_APP/Data/{00000000-0000-0000-0000-00000000000$p}.txt" $p "P$p" "$long"
        done
        touch -d '-1 hour' "$NL_APP"/Data/*.txt
        run_once # keeps the heads
        [ -s "$NL_APP/PageHeads.cache" ] || fail "$row: no heads were kept"
        case $row in
        zero_link) ln -sf /dev/zero "$NL_APP/PageHeads.cache" ;;
        pipe) rm "$NL_APP/PageHeads.cache" && mkfifo "$NL_APP/PageHeads.cache" ;;
        all_zero) rewrite_heads 0 fitting ;;
        gap) rewrite_heads "0 1 5" fitting ;;
        reversed_damaged) rewrite_heads "2 1 0" stale ;;
        esac
        before=$(snapshot Data)
        nl_start
        wait_for 20 nl_window_shown || fail "$row: no window"
        rss=$(ps -o rss= -p "$NL_PID")
        [ "$rss" -lt 400000 ] || fail "$row: the program grew to $rss kB"
        xdotool windowactivate --sync "$(nl_windows | head -n1)"
        xdotool key ctrl+Home
        xdotool type --delay 20 "FIRST"
        wait_for 10 eval 'page_text "$NL_APP/Data/{00000000-0000-0000-0000-000000000000}.txt" | grep -q FIRST' ||
            fail "$row: the typing did not reach the first page's file"
        end_by_sigterm
        # The first page holds the typing (and its original, the file not in the store's form).
        others() { grep -v -e 000000000000 -e '\.originals'; }
        [ "$(snapshot Data | others)" = "$(others <<<"$before")" ] ||
            fail "$row: page files were rewritten"
        [ "$(nl_read_page "$NL_APP/Data/{00000000-0000-0000-0000-000000000000}.txt" | head -n1)" = 0 ] ||
            fail "$row: the first page was renumbered"
    done
}

case_second_instance() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    local first=$NL_PID before other rc
    before=$(snapshot)
    # Another session of the same user: its runtime folder (and socket) differ.
    other=$(mktemp -d "$E2E_WORK/run.XXXXXX")
    chmod 700 "$other"
    XDG_RUNTIME_DIR=$other timeout 60 "$NL_EXE" /min >"$E2E_WORK/second.log" 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "a second program on the folder ended with $rc"
    [ "$(wc -l <"$E2E_WORK/second.log")" -eq 1 ] && grep -q "$NL_APP" "$E2E_WORK/second.log" ||
        fail "no clear line: $(cat "$E2E_WORK/second.log")"
    [ "$(snapshot)" = "$before" ] || fail "the second program touched files"

    # Without /min the user is told in a box as well.
    XDG_RUNTIME_DIR=$other "$NL_EXE" >"$E2E_WORK/second.log" 2>&1 &
    local second=$!
    NL_PIDS+=("$second")
    wait_for 30 error_box "$second" >/dev/null || fail "the second program showed no message"
    confirm_error_box "$second"
    wait_for 10 nl_exited "$second" || fail "the second program stayed after its message"
    wait "$second"
    rc=$?
    [ $rc -eq 1 ] || fail "the second program ended with $rc"
    [ "$(snapshot)" = "$before" ] || fail "the second program touched files"
    kill -0 "$first" || fail "the first program ended"
    [ "$(pgrep -c -f "$NL_EXE")" -eq 1 ] || fail "two programs run on one folder"
    NL_PID=$first
    end_by_sigterm
}

# Config.ini cannot be written: the user is told once (at the first failed write, at start),
# the exit command then ends the program without another word, and nothing is lost.
expect_config_told_once() {
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    wait_for 10 error_box "$NL_PID" >/dev/null || fail "an unwritable Config.ini was not reported"
    confirm_error_box "$NL_PID"
    xdotool windowactivate --sync "$(nl_windows | head -n1)"
    xdotool key ctrl+w # a setting changed: it cannot be kept
    xdotool key alt+f x
    wait_for 10 nl_exited "$NL_PID" ||
        fail "the exit command did not end the program (a second message?)"
    wait "$NL_PID" || fail "the exit command ended the program with $?"
    [ "$(page_text "$NL_APP/Data/$(page0)")" = text ] || fail "the page changed"
}

case_config_folder() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    mkdir "$NL_APP/Config.ini"
    expect_config_told_once
    [ -d "$NL_APP/Config.ini" ] || fail "the folder in Config.ini's place was replaced"
}

case_config_immutable() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    printf '[Config]\r\nWordWrap=True\r\n' >"$NL_APP/Config.ini"
    if ! chattr +i "$NL_APP/Config.ini" 2>/dev/null; then
        echo "SKIP: config_immutable: cannot make a file immutable here"
        return 0
    fi
    trap 'chattr -i "$NL_APP/Config.ini"; nl_cleanup' EXIT
    expect_config_told_once
    chattr -i "$NL_APP/Config.ini"
    [ "$(cat "$NL_APP/Config.ini")" = "$(printf '[Config]\r\nWordWrap=True\r')" ] ||
        fail "the read-only Config.ini changed"
}

# Stray bytes in front of the section are read past; a Config.ini that still gives no setting
# is kept in .originals and the user is told once that the defaults are in use.
case_config_junk() {
    nl_write_page "$NL_APP/Data/$(page0)" 0 "Page" "text"
    printf '\xc3\x28[Config]\r\nWordWrap=False\r\nPromptMinToTray=False\r\n' >"$NL_APP/Config.ini"
    run_once
    [ "$(nl_config_value WordWrap)" = False ] || fail "the settings behind two stray bytes were lost"

    rm -rf "$NL_APP/.originals"
    printf '\xff\xfe[Config]\r\nWordWrap=False\r\n' >"$NL_APP/Config.ini"
    cp "$NL_APP/Config.ini" "$E2E_WORK/original.ini"
    nl_start
    wait_for 20 error_box "$NL_PID" 警告 >/dev/null || fail "an unreadable Config.ini was not told"
    xdotool windowactivate --sync "$(error_box "$NL_PID" 警告)"
    xdotool key Return
    end_by_sigterm
    cmp -s "$E2E_WORK/original.ini" "$NL_APP/.originals/Config.ini" || fail "the original was not kept"
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    sleep 1
    error_box "$NL_PID" 警告 >/dev/null && fail "the defaults were told twice"
    end_by_sigterm
}

case_no_display() {
    local rc
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$NL_EXE" >"$E2E_WORK/nodisplay.log" 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "without a display the program ended with $rc"
    [ "$(wc -l <"$E2E_WORK/nodisplay.log")" -eq 1 ] ||
        fail "not one line without a display: $(cat "$E2E_WORK/nodisplay.log")"
    [ -z "$(ls -A "$NL_APP" | grep -v -e notelark -e Readme.txt -e program.log)" ] ||
        fail "files were written without a display"
}

failed=0
for c in "${cases[@]}"; do
    (
        trap nl_cleanup EXIT
        nl_copy_program
        "case_$c"
    ) && echo "PASS: $c" || { echo "FAIL in case $c" >&2; failed=1; }
done
[ $failed -eq 0 ] && pass "store safety" || exit 1
