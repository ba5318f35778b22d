# SIGTERM (the end of the desktop session) writes the settings with all their keys, leaves the
# pages whole and ends the program; so does the exit command after a hidden start.
source "$E2E_LIB"
nl_copy_program
nl_write_page "$NL_APP/Data/{00000000-0000-0000-0000-000000000001}.txt" 0 "第一页" "hello"
nl_write_page "$NL_APP/Data/{00000000-0000-0000-0000-000000000002}.txt" 1 "Second" "line 1
line 2"
before=$(md5sum "$NL_APP"/Data/*.txt)

nl_start
wait_for 20 nl_window_shown || fail "no window"
rm -f "$NL_APP/Config.ini"
kill -TERM "$NL_PID"
wait_for 10 nl_exited "$NL_PID" || fail "SIGTERM did not end the program"
wait "$NL_PID"
rc=$?
[ $rc -eq 0 ] || fail "ended with $rc after SIGTERM"
[ -f "$NL_APP/Config.ini" ] || fail "Config.ini not written at the end of the session"
[ "$(nl_config_keys | wc -l)" -eq 32 ] || fail "Config.ini holds $(nl_config_keys | wc -l) keys, not 32"
[ "$(nl_config_keys | head -n1)" = RunOnStartup ] || fail "the first key is not RunOnStartup"
[ "$(nl_config_keys | tail -n4 | tr '\n' ' ')" = "PageHistory PageHistoryLimitMB SaveEncoding UiLanguage " ] ||
    fail "the newest keys are not the last ones: $(nl_config_keys | tail -n4 | tr '\n' ' ')"
[ "$(md5sum "$NL_APP"/Data/*.txt)" = "$before" ] || fail "the pages changed"
ls "$NL_APP/Data" | grep -qv '\.txt$' && fail "a temporary file was left in Data"
pass "SIGTERM"
