# A left click on the tray icon hides and shows the note window; the close button hides it too;
# the first hide to the tray shows the balloon prompt once.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
nw_start_tray

nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up"

wait_for 20 tray_icon >/dev/null || fail "no tray icon"
# Qt's own balloon: a window of ours that is neither the note window nor the icon.
balloon_shown() { other_window_above Width 64; }

# The close button (MinOnClose on by default) only hides the window: no balloon yet.
xdotool key alt+F4
wait_for 10 nw_hidden || fail "the close button did not hide the window"
balloon_shown && fail "the close button showed the balloon"
click_tray_icon
wait_for 10 nw_shown_and_active || fail "a click on the tray icon did not show the closed window"

click_tray_icon
wait_for 10 nw_hidden || fail "a click on the tray icon did not hide the window"
wait_for 10 balloon_shown || fail "no balloon after the first hide"
click_tray_icon
wait_for 10 nw_shown_and_active || fail "a click on the tray icon did not show the window"

# While the window is hidden, the tray menu still opens and its exit command ends the program
# with the page saved.
xdotool type --delay 20 "tray exit"
nw_keys_until Escape nw_hidden || fail "Esc did not hide the window"
tray_menu_exit || fail "no tray menu while the window is hidden"
wait_for 10 nl_exited "$NL_PID" || fail "the tray menu's exit did not end the program"
wait "$NL_PID"
[ $? -eq 0 ] || fail "the program ended with an error"
nl_read_page "$NL_APP"/Data/*.txt | grep -q "tray exit" || fail "the page typed before exiting is not saved"
[ "$(nl_config_value PromptMinToTray)" = False ] || fail "the prompt is still due after it was shown"
pass "tray icon toggles, balloon once, exit from the tray menu while hidden"
