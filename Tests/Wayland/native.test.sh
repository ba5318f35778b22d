# On a Wayland compositor the program runs natively: its window appears under the desktop
# entry's name, typed text lands in the page file, Esc keeps the window within reach where
# there is neither tray nor hot key, SIGTERM saves; placement keeps the remembered size and
# place and never records a position the compositor did not tell.
source "$SWAY_LIB"
nl_copy_program

nw_write_config PromptMinToTray=False
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up focused: $(sw_windows_of)"
window=$(sw_note_window)
[ "$(jq -r .shell <<<"$window")" = xdg_shell ] || fail "not a native window: $window"
[ "$(jq -r .app_id <<<"$window")" = notelark ] || fail "app id is not the desktop entry's: $window"

sw_type "typed on wayland 中文"
page_has() { nl_read_page "$NL_APP"/Data/*.txt 2>/dev/null | grep -qF "$1"; }
wait_for 10 page_has "typed on wayland 中文" || fail "typed text is not in the page file"
sw_screenshot "$E2E_WORK/native.png"
[ -n "${NOTELARK_SCREENSHOT_DIR:-}" ] && cp "$E2E_WORK/native.png" "$NOTELARK_SCREENSHOT_DIR/wayland-native.png"

# No tray, no hot key: hiding would strand the window, so Esc leaves it where it can be found.
sw_key Escape
sleep 1
sw_shown || fail "Esc left no way back to the window"

# The first start's size, recorded at the default corner: the compositor told no position.
sw_type " before the end"
nw_terminate
wait "$NL_PID"
[ $? -eq 0 ] || fail "SIGTERM ended the program with an error"
page_has "before the end" || fail "SIGTERM did not save the page"
[ "$(nw_config_bounds)" = "480 200 1280 800" ] ||
    fail "a first start on 1280x800 recorded $(nw_config_bounds), not 800x600 in the corner"

# A remembered place: the window comes back at its size, and the place stays as it was.
nw_write_config PromptMinToTray=False WinLeft=100 WinTop=120 WinRight=740 WinBottom=600 \
    MonitorLeft=0 MonitorTop=0 MonitorRight=1280 MonitorBottom=800
nl_start
wait_for 20 sw_shown || fail "the window did not come up with a remembered place"
size() { sw_note_window | jq -r '"\(.window_rect.width)x\(.window_rect.height)"'; }
wait_for 5 eval '[ "$(size)" = 640x480 ]' || fail "shown at $(size), not the remembered 640x480"
nw_terminate
[ "$(nw_config_bounds)" = "100 120 740 600" ] ||
    fail "the remembered place became $(nw_config_bounds)"
[ "$(nl_config_value MonitorRight) $(nl_config_value MonitorBottom)" = "1280 800" ] ||
    fail "the work area of the remembered place changed"

# Bounds larger than the output, and a place on a monitor that is not there: the window fits
# the output and the program keeps running.
nw_write_config PromptMinToTray=False WinLeft=-5000 WinTop=9000 WinRight=9000 WinBottom=19000 \
    MonitorLeft=3840 MonitorTop=0 MonitorRight=5760 MonitorBottom=1080
nl_start
wait_for 20 sw_shown || fail "the window did not come up with damaged bounds"
read -r w h < <(sw_note_window | jq -r '"\(.window_rect.width) \(.window_rect.height)"')
[ "$w" -le 1280 ] && [ "$h" -le 800 ] || fail "a window of ${w}x$h does not fit the output"
sw_type "still typing"
wait_for 10 page_has "still typing" || fail "the program stopped taking keys"
nw_terminate
pass "native window, typing, Esc without tray, SIGTERM, placement"
