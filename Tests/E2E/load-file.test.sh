# Loading a file into a page: one that cannot be read (a pipe, a device, a huge file, an
# unreadable one) leaves no page behind, neither in the strip nor in Data, only a message; a GBK
# file comes in as its text, in a page named after it.
source "$E2E_LIB"

nl_copy_program
alpha="$NL_APP/Data/a.txt"
nl_write_page "$alpha" 0 "alpha" "alpha text"
printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
files=$(mktemp -d "$E2E_WORK/files.XXXXXX")
mkfifo "$files/pipe.txt"
truncate -s 300M "$files/huge.txt"
printf 'secret' >"$files/locked.txt"
chmod 000 "$files/locked.txt"
printf '中文GBK编码\r\n第二行' | iconv -f UTF-8 -t GBK >"$files/gbk note.txt"

nl_start
wait_for 20 nl_window_shown || fail "no window"
win=$(nl_windows | head -n1)
xdotool windowactivate --sync "$win"
sleep 0.4

active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is_box() { [ "$(active_name)" = Notelark ] && [ "$(xdotool getactivewindow)" != "$win" ]; }
page_files() { find "$NL_APP/Data" -maxdepth 1 -name '*.txt' | wc -l; }

# Through the file menu and the open dialog, the file's whole name typed in.
load() {
    xdotool key alt+f l
    wait_for 10 eval '[ "$(active_name)" = 打开 ]' || fail "no open dialog"
    sleep 0.3
    xdotool type --delay 10 "$1"
    xdotool key Return
}

# FILE MARKER: the load fails with a message box; afterwards Data holds the one page it had, and
# the keyboard is back in that page: MARKER typed next reaches its file. (The message's words
# are the file reader's, checked where they are made.)
refused() {
    local marker=$2
    load "$1"
    wait_for 10 active_is_box || fail "no message for $1"
    xdotool key Escape
    wait_for 10 eval '[ "$(xdotool getactivewindow)" = "$win" ]' || fail "the box for $1 did not close"
    [ "$(page_files)" = 1 ] || fail "a page file was left behind by $1: $(ls "$NL_APP/Data")"
    xdotool key ctrl+End Return
    xdotool type --delay 15 "$marker"
    wait_for 5 eval 'nl_read_page "$alpha" | grep -qx "$marker"' ||
        fail "typing after the message for $1 did not reach the page: $(nl_read_page "$alpha" | tail -n 3)"
}

refused "$files/pipe.txt" AFTERPIPE
refused /dev/zero AFTERZERO
refused "$files/huge.txt" AFTERHUGE
# Root reads any file.
[ "$(id -u)" != 0 ] && refused "$files/locked.txt" AFTERLOCKED
pass "failed loads leave no page"

load "$files/gbk note.txt"
loaded_page() { grep -l . "$NL_APP"/Data/*.txt | grep -v "^$alpha$" | head -n1; }
wait_for 10 eval '[ "$(page_files)" = 2 ] && nl_read_page "$(loaded_page)" | grep -qx "第二行"' ||
    fail "the GBK file did not become a page"
page=$(loaded_page)
[ "$(nl_read_page "$page" | sed -n 2p)" = "gbk note" ] || fail "the page is titled $(nl_read_page "$page" | sed -n 2p)"
[ "$(nl_read_page "$page" | sed -n 4,5p)" = "$(printf '中文GBK编码\n第二行')" ] ||
    fail "the page holds $(nl_read_page "$page" | sed -n 4,5p)"
pass "a GBK file loads as its text"
