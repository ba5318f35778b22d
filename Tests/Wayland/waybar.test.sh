# The tray of a real panel (waybar, a StatusNotifierWatcher and host) that comes up after the
# program, as at a login where autostart entries race the panel: the icon appears once the
# panel does, and again after the panel restarts; its left click (Activate, as the panel sends
# it) hides and shows the window. A "/min" start with neither tray nor hot key shows the window
# after a short wait, and hides it again when a tray comes.
source "$SWAY_LIB"
command -v waybar >/dev/null || sw_skip "waybar is not installed (scripts/deps.sh --test)"
nl_copy_program
watcher=org.kde.StatusNotifierWatcher
mkdir -p "$E2E_WORK/waybar"
cat >"$E2E_WORK/waybar/config" <<'CONF'
{ "layer": "top", "position": "top", "height": 26, "modules-right": ["tray"] }
CONF
: >"$E2E_WORK/waybar/style.css"
start_bar() {
    waybar -c "$E2E_WORK/waybar/config" -s "$E2E_WORK/waybar/style.css" >>"$E2E_WORK/waybar.log" 2>&1 &
    BAR_PID=$!
    NL_PIDS+=($!)
    wait_for 10 sw_bus_has "$watcher" || fail "waybar's tray did not come up: $(cat "$E2E_WORK/waybar.log")"
}
items() {
    gdbus call --session --dest "$watcher" --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get "$watcher" RegisteredStatusNotifierItems |
        grep -o "'[^']*'" | tr -d "'"
}
# The item of process NL_PID, "service/path", as the watcher lists it.
item_of_program() {
    local item service
    for item in $(items); do
        service=${item%%/*}
        [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null |
            grep -o '[0-9]*' | tail -n1)" = "$NL_PID" ] && { echo "$item"; return 0; }
    done
    return 1
}
registered() { item_of_program >/dev/null; }
click() {
    local item
    item=$(item_of_program) || fail "no item of the program to click"
    gdbus call --session --dest "${item%%/*}" --object-path "/${item#*/}" \
        --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
}

# The program first, the panel later.
nw_write_config PromptMinToTray=False
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up"
sleep 1
start_bar
wait_for 10 registered || fail "the icon did not come to a panel started later: [$(items)]"
click
wait_for 10 sw_hidden || fail "a click on the icon did not hide the window"
click
wait_for 10 sw_shown_and_focused || fail "a click on the icon did not show the window"

# The panel restarts: the icon comes back.
kill "$BAR_PID"
wait_for 10 eval '! sw_bus_has $watcher' || fail "waybar did not end"
start_bar
wait_for 10 registered || fail "the icon did not come back to the restarted panel: [$(items)]"
click
wait_for 10 sw_hidden || fail "a click on the icon did not hide the window after the restart"
nw_terminate
kill "$BAR_PID"
wait_for 10 eval '! sw_bus_has $watcher' || fail "waybar did not end"

# "/min" with no tray and no hot key: the window comes (sway cannot minimise) after a wait,
# and goes to the tray of a panel that comes later.
nl_start /min
sleep 1
sw_hidden || fail "the window did not wait for a late tray"
wait_for 10 sw_shown || fail "a /min start with no way back left no window"
start_bar
wait_for 10 registered || fail "the icon did not come to the panel: [$(items)]"
wait_for 10 sw_hidden || fail "the window stayed although a tray came"
click
wait_for 10 sw_shown_and_focused || fail "a click on the icon did not show the window"
nw_terminate

# A first window on a small screen (640x400 logical pixels at scale 2) with the bar up: all of
# it on the screen, its title clear of the bar.
nl_copy_program
nw_write_config PromptMinToTray=False
swaymsg output HEADLESS-1 scale 2 >/dev/null
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up at scale 2"
sleep 0.5
rect=$(sw_note_window | jq -c .rect)
bar=$(swaymsg -t get_workspaces -r | jq -c '.[] | select(.focused) | .rect')
jq -e --argjson w "$rect" --argjson a "$bar" -n \
    '$w.x >= $a.x and $w.y >= $a.y and $w.x + $w.width <= $a.x + $a.width and
     $w.y + $w.height <= $a.y + $a.height and $a.y > 0' >/dev/null ||
    fail "the first window $rect is not within the area clear of the bar $bar"
nw_terminate
pass "a panel started later and restarted gets the icon; /min without a way back shows, then goes to the tray"
