# Page files changed or deleted by another program (a text editor, a sync tool) while Notelark
# runs: a page without unsaved edits takes the new version, one with unsaved edits keeps both,
# and a deleted page file comes back with the page's text.
source "$E2E_LIB"
nl_copy_program
p0="$NL_APP/Data/{00000000-0000-0000-0000-000000000001}.txt"
p1="$NL_APP/Data/{00000000-0000-0000-0000-000000000002}.txt"
nl_write_page "$p0" 0 "P0" "zero"
nl_write_page "$p1" 1 "P1" "one"
printf '[Config]\r\nPromptMinToTray=0\r\n' >"$NL_APP/Config.ini"
nl_start
wait_for 20 nl_window_shown || fail "no window"
xdotool windowactivate --sync "$(nl_windows | head -n1)"
sleep 0.5

# Changed outside, no unsaved edits: the window takes the new text, and typing goes on from it.
nl_write_page "$p1.new" 1 "P1" "one changed"
mv "$p1.new" "$p1"
sleep 1
xdotool key ctrl+Tab ctrl+End
xdotool type --delay 20 "typed"
wait_for 5 eval 'nl_read_page "$p1" | grep -q typed' || fail "typing after the outside change was not saved"
[ "$(nl_read_page "$p1" | sed -n '4,$p' | tr '\n' '|')" = "one changed|typed|" ] ||
    fail "the outside change was not taken in: $(nl_read_page "$p1" | tr '\n' '|')"

# Changed outside while there are unsaved edits: both versions stay.
xdotool type --delay 5 "X"
nl_write_page "$p1" 1 "P1" "their version"
copy_file() { grep -l . "$NL_APP"/Data/*.txt | while read -r f; do
    nl_read_page "$f" | sed -n 2p | grep -qx 'P1（外部修改）' && echo "$f"; done; }
wait_for 5 eval '[ -n "$(copy_file)" ]' || fail "the outside version was not kept as a page of its own"
nl_read_page "$(copy_file)" | grep -qx "their version" || fail "the kept version lost its text"
wait_for 5 eval '[ "$(nl_read_page "$p1" | sed -n "4,\$p" | tr "\n" "|")" = "one changed|typedX|" ]' ||
    fail "the unsaved edits were lost: $(nl_read_page "$p1" | tr '\n' '|')"

# Deleted outside: written again with the page's text.
rm "$p0"
wait_for 5 test -f "$p0" || fail "the deleted page file did not come back"
nl_read_page "$p0" | grep -qx "zero" || fail "the page file came back without its text"
kill -TERM "$NL_PID"
wait_for 10 nl_exited "$NL_PID" || fail "SIGTERM did not end the program"
[ "$(ls "$NL_APP"/Data/*.txt | wc -l)" -eq 3 ] || fail "expected three page files at the end"

# What a tool that keeps Data in step between machines does, one case a row, each on a fresh
# copy: pages A ("alpha", selected) and B. No word the user typed may be lost, and another
# program's version is kept beside the page as "A（外部修改）".
cases=(old_copy_in_place old_copy_after_delete same_size_time_reset dropped_text_file)
# SYNC_CASES="a b" runs only those.
[ -n "${SYNC_CASES:-}" ] && read -r -a cases <<<"$SYNC_CASES"

start_ab() {
    a="$NL_APP/Data/a.txt"
    b="$NL_APP/Data/b.txt"
    nl_write_page "$a" 0 "A" "alpha"
    nl_write_page "$b" 1 "B" "beta"
    touch -d '-1 hour' "$a" "$b"
    printf '[Config]\r\nPromptMinToTray=0\r\nPageIndex=%s\r\n' "${1:-0}" >"$NL_APP/Config.ini"
    nl_start
    wait_for 20 nl_window_shown || fail "no window"
    xdotool windowactivate --sync "$(nl_windows | head -n1)"
    sleep 0.5
}
text_of() { nl_read_page "$1" | sed -n '4,$p' | tr '\n' '|'; }
# The page file titled $1.
titled() { for f in "$NL_APP"/Data/*.txt; do
    [ "$(nl_read_page "$f" | sed -n 2p)" = "$1" ] && echo "$f"; done; }
# A holds the typed word, and the other version is a page of its own.
expect_both() {
    wait_for 5 eval '[ -n "$(titled "A（外部修改）")" ]' || fail "the other version was not kept"
    [ "$(text_of "$(titled "A（外部修改）")")" = "$1|" ] ||
        fail "the kept version: $(text_of "$(titled "A（外部修改）")")"
    wait_for 5 eval '[ "$(text_of "$a")" = "alpha| WORD1|" ]' || fail "A lost the word: $(text_of "$a")"
}
type_word_and_wait() {
    xdotool key ctrl+End
    xdotool type --delay 20 " WORD1"
    wait_for 5 eval '[ "$(text_of "$a")" = "alpha| WORD1|" ]' || fail "the word was not saved"
    sleep 0.5
}

case_old_copy_in_place() {
    start_ab
    cp -p "$a" "$E2E_WORK/old"
    type_word_and_wait
    cat "$E2E_WORK/old" >"$a"
    touch -r "$E2E_WORK/old" "$a"
    expect_both alpha
}

case_old_copy_after_delete() {
    start_ab
    cp -p "$a" "$E2E_WORK/old"
    type_word_and_wait
    rm "$a"
    sleep 0.1
    cp -p "$E2E_WORK/old" "$a"
    expect_both alpha
}

# Same size, time set back: only the content tells.
case_same_size_time_reset() {
    start_ab
    local was
    was=$(stat -c %y "$a")
    nl_write_page "$a.new" 0 "A" "ALPHA"
    cat "$a.new" >"$a"
    rm "$a.new"
    touch -d "$was" "$a"
    sleep 2
    xdotool key ctrl+End
    xdotool type --delay 20 " WORD1"
    expect_both ALPHA
}

# A text file without an index put into Data while the program runs: a new last page titled by
# its name; the selected page stays the one that gets the keys.
case_dropped_text_file() {
    start_ab 1
    printf 'milk\neggs\n' >"$NL_APP/Data/Shopping list.txt"
    sleep 1.5
    xdotool key ctrl+End
    xdotool type --delay 20 "X"
    wait_for 5 eval '[ "$(text_of "$b")" = "beta|X|" ]' || fail "B did not get the keys: $(text_of "$b")"
    xdotool key alt+End ctrl+End
    xdotool type --delay 20 "Y"
    local f="$NL_APP/Data/Shopping list.txt"
    wait_for 5 eval 'nl_read_page "$f" | grep -q Y' || fail "the last page is not the dropped file"
    [ "$(nl_read_page "$f" | sed -n '1,2p' | tr '\n' '|')" = "2|Shopping list|" ] ||
        fail "place or title: $(nl_read_page "$f" | tr '\n' '|')"
    [ "$(text_of "$f")" = "milk|eggs|Y|" ] || fail "the dropped text: $(text_of "$f")"
}

kill_program() { kill -TERM "$NL_PID"; wait_for 10 nl_exited "$NL_PID"; }
failed=0
for c in "${cases[@]}"; do
    (
        trap nl_cleanup EXIT
        nl_copy_program
        "case_$c"
        kill_program
    ) && echo "PASS: $c" || { echo "FAIL in case $c" >&2; failed=1; }
done
[ $failed -eq 0 ] || exit 1
pass "other programs' changes"
