# The window "Notelark" comes up on a plain start.
source "$E2E_LIB"
nl_copy_program
nl_start
wait_for 20 nl_window_shown || fail "no window titled Notelark"
pass "window shown"
