# One instance per session: a second start hands over and exits 0 without a window of its own;
# "/min" starts hidden and makes a second start end silently.
source "$E2E_LIB"
nl_copy_program

nl_start /min
first=$NL_PID
sleep 2
nl_window_hidden || fail "a /min start showed a window"
kill -0 "$first" || fail "the /min start did not keep running"

"$NL_EXE" /min >>"$NL_APP/program.log" 2>&1 || fail "a second /min start exited non-zero"
nl_window_hidden || fail "a second /min start showed a window"

timeout 20 "$NL_EXE" >>"$NL_APP/program.log" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "the second start exited with $rc"
wait_for 10 nl_window_shown || fail "the second start did not bring up the running window"
[ "$(nl_windows | wc -l)" -eq 1 ] || fail "more than one window titled Notelark"
[ "$(pgrep -c -f "$NL_EXE")" -eq 1 ] || fail "more than one process runs"

# A start with "/MIN" (another letter case) is a plain second start.
timeout 20 "$NL_EXE" /MIN >>"$NL_APP/program.log" 2>&1 || fail "a /MIN second start failed"
[ "$(pgrep -c -f "$NL_EXE")" -eq 1 ] || fail "a /MIN second start kept running"

# A crashed instance leaves a stale socket behind: the next start must still come up.
kill -9 "$first"
wait_for 5 nl_exited "$first"
nl_start
wait_for 20 nl_window_shown || fail "no window after a crashed instance"
pass "single instance"
