# What stands in the page history's place cannot stop the program: a folder, a file that is no
# database, and one that can be neither used nor moved aside. Each time the program starts,
# pages are saved, and one message tells what happened; what could be moved aside is kept
# under a name with the time.
source "$E2E_LIB"

cases=(folder garbage stuck)

make_folder() { mkdir -p "$NL_APP/History.db/inside"; }
make_garbage() { head -c 8192 /dev/urandom >"$NL_APP/History.db"; }
# A damaged file that cannot be renamed: history is off for the run.
make_stuck() {
    make_garbage
    chattr +i "$NL_APP/History.db" 2>/dev/null || return 1
}

# The program's visible windows titled $1.
boxes() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$NL_PID" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w")" = "$1" ] && echo "$w"
    done
}
text_of() { nl_read_page "$1" | awk 'NR > 3 {x = x (x == "" ? "" : "|") $0} END {print x}'; }

failed=0
for c in "${cases[@]}"; do
    (
        trap 'chattr -i "$NL_APP/History.db" 2>/dev/null; nl_cleanup' EXIT
        nl_copy_program
        nl_write_page "$NL_APP/Data/a.txt" 0 "Alpha" "alpha"
        printf '[Config]\r\nPageIndex=0\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
        if ! "make_$c"; then
            echo "SKIP: $c (cannot make it here)"
            exit 0
        fi
        nl_start
        wait_for 20 nl_window_shown || fail "$c: no window"
        wait_for 10 eval '[ -n "$(boxes 警告)" ]' || fail "$c: no message"
        [ "$(boxes 警告 | wc -l)" -eq 1 ] || fail "$c: more than one message"
        xdotool windowactivate --sync "$(boxes 警告)"
        xdotool key Return
        wait_for 5 eval '[ -z "$(boxes 警告)" ]' || fail "$c: the message stayed"
        xdotool windowactivate --sync "$(nl_windows | head -n1)"
        sleep 0.3
        xdotool key ctrl+End
        xdotool type --delay 20 "typed"
        wait_for 5 eval '[ "$(text_of "$NL_APP/Data/a.txt")" = "alpha|typed" ]' ||
            fail "$c: the page was not saved: $(text_of "$NL_APP/Data/a.txt")"
        # Leaving the page records a version, in the new database or nowhere: no second message.
        xdotool key Escape
        sleep 1.5
        [ -z "$(boxes 警告)" ] || fail "$c: a second message"
        case $c in
        folder | garbage)
            ls -d "$NL_APP"/History.db.damaged-* >/dev/null 2>&1 || fail "$c: nothing was moved aside"
            [ -f "$NL_APP/History.db" ] || fail "$c: no new database"
            ;;
        stuck) ! ls -d "$NL_APP"/History.db.damaged-* >/dev/null 2>&1 || fail "stuck: moved aside" ;;
        esac
        kill "$NL_PID"
        wait_for 10 nl_exited "$NL_PID" || fail "$c: the program did not end on SIGTERM"
    ) && echo "PASS: $c" || { echo "FAIL in case $c" >&2; failed=1; }
done
[ $failed -eq 0 ] || exit 1
pass "page history faults"
