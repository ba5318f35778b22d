# The hot key through the desktop portal as Debian ships it (xdg-desktop-portal with its KDE
# backend and KDE's global shortcut service, kglobalaccel5): the shortcut is registered at start
# without the desktop's shortcut settings being opened, under one name per program folder that
# stays across a changed key and a restart; pressing it (kglobalaccel's invokeShortcut, as a key
# press would) hides and shows the window.
source "$SWAY_LIB"
nl_copy_program
sw_start_kde_portal
components() { sw_accel_components; }
press() {
    sw_accel "$(components | head -n1)" kglobalaccel.Component.invokeShortcut show-hide >/dev/null
}
# What the program asked the KDE backend for; a bind opens Plasma's shortcut settings.
binds() { grep -c "BindShortcuts called" "$E2E_WORK/portal-kde.log"; }

nw_write_config PromptMinToTray=False
nl_start /min
wait_for 20 sw_accel_holds_show_hide || fail "the desktop holds no show-hide shortcut: $(cat "$E2E_WORK/portal-kde.log")"
[ "$(components | wc -l)" = 1 ] || fail "not one component: $(components)"
component=$(components)
keys=$(sw_accel "$component" kglobalaccel.Component.allShortcutInfos)
grep -q "134217818" <<<"$keys" || fail "Alt+Z is not the key the desktop holds: $keys"
sleep 1
sw_hidden || fail "a /min start with a working hot key showed the window"

press
wait_for 10 sw_shown_and_focused || fail "the hot key did not show the window"
press
wait_for 10 sw_hidden || fail "the hot key did not hide the window"
press
wait_for 10 sw_shown_and_focused || fail "the hot key did not show the window again"

# The settings dialog takes the hot key away while it is open and gives it back after OK with
# another key: the desktop keeps the program's one entry, and is never asked to bind.
sw_settings_ctrl_alt_n kde-settings-hotkey
wait_for 10 sw_shown_and_focused || fail "the window did not get the keyboard back after OK"
sleep 1
[ "$(components)" = "$component" ] || fail "the key moved to another entry: $(components)"
[ "$(binds)" = 0 ] || fail "the desktop was asked to bind (its settings would open)"
press
wait_for 10 sw_hidden || fail "the hot key did not hide the window after the settings"

# A restart keeps the entry: the user's own choice of key there stays the program's.
nw_terminate
wait "$NL_PID"
nl_start /min
sleep 2
wait_for 10 sw_accel_holds_show_hide || fail "the restarted program holds no shortcut"
[ "$(components)" = "$component" ] || fail "a restart filed the key anew: $(components)"
press
wait_for 10 sw_shown_and_focused || fail "the hot key did not show the window after a restart"
[ "$(binds)" = 0 ] || fail "the desktop was asked to bind (its settings would open)"
nw_terminate
pass "KDE portal hot key: registered at start without the settings, one entry across a new key and a restart, shows and hides"
