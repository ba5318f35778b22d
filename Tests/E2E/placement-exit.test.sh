# Ending from the tray menu while the window is up records where the window is, together with
# the work area it was measured on: after a restart under another scale factor the window is
# where it was left, of the same size on the screen, and whole on it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program
nw_start_tray

run_at() {
    QT_SCALE_FACTOR=$1 nl_start
    wait_for 20 nw_shown || fail "no window at scale $1"
    wait_for 20 tray_icon >/dev/null || fail "no tray icon at scale $1"
    sleep 0.5
}

# The whole window on the 1280 x 800 screen.
on_screen() {
    local l t r b
    read -r l t r b <<<"$(nw_bounds)"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1280 ] && [ "$b" -le 800 ]
}

# Both bounds ("L T R B", screen pixels) the same within a few pixels of rounding.
near() {
    local a b i
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    for i in 0 1 2 3; do
        [ $((a[i] - b[i])) -le 4 ] && [ $((b[i] - a[i])) -le 4 ] || return 1
    done
}

# scale of the run that moves the window and exits | scale of the next run
for case in "1|2" "2|1.5" "1.5|1"; do
    IFS='|' read -r first second <<<"$case"
    nw_write_config PromptMinToTray=False MinOnClose=True
    run_at "$first"
    # A smaller window than the default, dragged by its title bar to the top (a window left near
    # the bottom edge is kept on it, whatever its height).
    xdotool windowsize "$(nw_window)" 700 450
    sleep 0.3
    read -r l t _ <<<"$(nw_bounds)"
    xdotool mousemove $((l + 100)) $((t + 8)) mousedown 1 sleep 0.1 mousemove $((l + 80)) $((t + 20)) \
        sleep 0.1 mousemove 400 60 sleep 0.1 mouseup 1
    sleep 0.5
    left=$(nw_bounds)
    tray_menu_exit || fail "scale $first: no tray menu"
    wait_for 10 nl_exited "$NL_PID" || fail "scale $first: the tray menu's exit did not end the program"

    run_at "$second"
    shown=$(nw_bounds)
    on_screen || fail "left at $left under scale $first, shown at $shown under $second: off the screen"
    near "$shown" "$left" || fail "left at $left under scale $first, shown at $shown under $second"
    echo "ok: left at $left under scale $first, shown at $shown under $second"
    nw_terminate
done
pass "the tray exit records the placement, kept across scale factors"
