# The note window comes back at its remembered bounds, also after a restart and on a smaller
# work area; a hidden start waits for the hot key; the close button with MinOnClose off ends
# the program with the placement stored; the autostart entry follows RunOnStartup.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
entry="$XDG_CONFIG_HOME/autostart/Notelark.desktop"
exe=$(realpath "$NL_EXE")

nw_write_config RunOnStartup=True MinOnClose=False PromptMinToTray=False \
    WinLeft=100 WinTop=120 WinRight=700 WinBottom=520 \
    MonitorLeft=0 MonitorTop=0 MonitorRight=1280 MonitorBottom=800
nl_start /min
wait_for 20 test -f "$entry" || fail "no autostart entry with RunOnStartup on"
grep -qxF "Exec=\"$exe\" /min" "$entry" || fail "autostart entry: $(grep Exec "$entry")"
nw_hidden || fail "a /min start showed the window"
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not show the window after /min"
nw_bounds_are "100 120 700 520" || fail "remembered bounds not restored: $(nw_bounds)"

# The user drags the window by its title bar; hiding records where it went.
read -r left top _ <<<"$(nw_bounds)"
xdotool mousemove $((left + 150)) $((top + 8)) mousedown 1 sleep 0.1 \
    mousemove $((left + 200)) $((top + 38)) sleep 0.1 mousemove $((left + 210)) $((top + 48)) sleep 0.1 \
    mouseup 1
moved() { ! nw_bounds_are "100 120 700 520"; }
wait_for 10 moved || fail "the window could not be dragged"
placed=$(nw_bounds)
nw_keys_until Escape nw_hidden || fail "Esc did not hide the window"
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not show the window"
nw_bounds_are "$placed" || fail "shown at $(nw_bounds), not where it was hidden ($placed)"

xdotool key alt+F4
wait_for 10 nl_exited "$NL_PID" || fail "the close button with MinOnClose off did not end the program"
[ "$(nw_config_bounds)" = "$placed" ] || fail "Config.ini holds $(nw_config_bounds), not $placed"

sed -i 's/^RunOnStartup=True/RunOnStartup=False/' "$NL_APP/Config.ini"
nl_start
wait_for 20 nw_shown || fail "no window after the restart"
nw_bounds_are "$placed" || fail "restarted at $(nw_bounds), not $placed"
[ -e "$entry" ] && fail "the autostart entry is still there with RunOnStartup off"

# Bounds recorded on a larger work area are scaled onto this one, the bottom edge kept.
nw_terminate
nw_write_config PromptMinToTray=False WinLeft=960 WinTop=440 WinRight=1920 WinBottom=1040 \
    MonitorLeft=0 MonitorTop=0 MonitorRight=1920 MonitorBottom=1040
nl_start
wait_for 20 nw_shown || fail "no window after the restart"
nw_bounds_are "640 338 1280 800" || fail "scaled bounds $(nw_bounds)"
pass "placement, /min, close button, autostart entry"
