# Placement recorded under one scale factor brings the window back whole on the screen under any
# other: the title bar, menus and tabs are never off-screen.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
nl_copy_program

# The whole window on the 1280 x 800 screen (no panel: the work area is the screen).
on_screen() {
    local l t r b
    read -r l t r b <<<"$(nw_bounds)"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1280 ] && [ "$b" -le 800 ]
}

run_at() {
    QT_SCALE_FACTOR=$1 nl_start
    wait_for 20 nw_shown || fail "no window at scale $1"
    sleep 0.5
}

for saved in 1 1.5 2; do
    # Recorded at this scale: first the default place, then a window dragged partly off the
    # bottom right corner, as the user left it.
    nw_write_config PromptMinToTray=False
    run_at "$saved"
    read -r l t _ <<<"$(nw_bounds)"
    xdotool mousemove $((l + 100)) $((t + 8)) mousedown 1 sleep 0.1 mousemove $((l + 200)) $((t + 108)) \
        sleep 0.1 mousemove $((l + 300)) $((t + 158)) sleep 0.1 mouseup 1
    sleep 0.5
    nw_terminate
    cp "$NL_APP/Config.ini" "$NL_APP/saved.ini"
    for shown in 1 1.5 2; do
        [ "$shown" = "$saved" ] && continue
        cp "$NL_APP/saved.ini" "$NL_APP/Config.ini"
        run_at "$shown"
        on_screen || fail "recorded at $saved, shown at $shown: $(nw_bounds) is off the screen ($(tr '\r\n' '  ' <"$NL_APP/saved.ini"))"
        # Hidden and shown again: still whole.
        nw_keys_until Escape nw_hidden || fail "Esc did not hide the window at scale $shown"
        nw_keys_until alt+z nw_shown || fail "the hot key did not show the window at scale $shown"
        on_screen || fail "recorded at $saved, shown again at $shown: $(nw_bounds)"
        echo "ok: recorded at $saved, shown at $shown: $(nw_bounds)"
        nw_terminate
    done
done
pass "placement across scale factors"
