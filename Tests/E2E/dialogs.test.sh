# The find dialog as a user meets it: the keyboard comes back to it after "not found", Esc
# closes it and not the note window, and it comes back above the note window with the hot key.
# Qt's own pieces (the editor's context menu) speak Chinese.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
find_shown() { [ -n "$(xdotool search --onlyvisible --name '^查找$' 2>/dev/null)" ]; }
find_gone() { ! find_shown; }

# Opens the editor's context menu and keeps a picture of it in FILE.
context_menu_picture() {
    local x y
    read -r x y < <(nw_bounds | awk '{print int(($1 + $3) / 2), int(($2 + $4) / 2)}')
    xdotool mousemove "$x" "$y" click 3
    wait_for 10 popup_menu >/dev/null || fail "the editor's context menu did not open"
    sleep 0.3
    import -window "$(popup_menu)" "$1" || fail "no picture of the context menu"
    xdotool key Escape
}

nl_copy_program
nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up"

xdotool key ctrl+f
wait_for 10 active_is 查找 || fail "Ctrl+F did not open the find dialog"
xdotool type qqq
xdotool key Return
wait_for 10 active_is 提示 || fail "no not-found message"
xdotool key Return
wait_for 10 active_is 查找 || fail "after the message the keyboard went to '$(xdotool getactivewindow getwindowname)', not to the find dialog"
xdotool key Escape
wait_for 10 find_gone || fail "Esc did not close the find dialog"
sleep 0.5
nw_shown || fail "Esc in the find dialog hid the note window"

# Hidden and shown with the hot key: the dialog goes and comes back above its window.
xdotool key ctrl+f
wait_for 10 active_is 查找 || fail "Ctrl+F did not open the find dialog again"
xdotool windowactivate --sync "$(nw_window)"
nw_keys_until alt+z nw_hidden || fail "the hot key did not hide the window"
find_gone || fail "the find dialog stayed on the desktop without its window"
nw_keys_until alt+z nw_shown_and_active || fail "the hot key did not show the window"
wait_for 10 find_shown || fail "the find dialog did not come back with its window"
dialog=$(xdotool search --onlyvisible --name '^查找$')
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)
above=$(for w in $stacking; do printf '%d\n' "$w"; done |
    awk -v d="$dialog" -v m="$(nw_window)" '$1 == m {seen = 1} $1 == d && seen {print "yes"}')
[ "$above" = yes ] || fail "the find dialog came back behind the note window"
xdotool windowactivate --sync "$dialog"
xdotool key Escape
wait_for 10 find_gone || fail "Esc did not close the find dialog"

context_menu_picture "$E2E_WORK/menu-zh.png"
nw_terminate

# The same menu where Qt finds no translations: it must look different, being in English.
nl_copy_program
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
printf '[Paths]\nPlugins=%s\nTranslations=%s/none\n' "$plugins" "$NL_APP" >"$NL_APP/qt.conf"
nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up without translations"
context_menu_picture "$E2E_WORK/menu-en.png"
nw_terminate
if /usr/bin/compare -metric AE "$E2E_WORK/menu-zh.png" "$E2E_WORK/menu-en.png" null: 2>/dev/null; then
    fail "the context menu looks the same with and without Qt's Chinese texts"
fi
pass "find dialog keeps the keyboard, Esc closes it, it follows its window; Qt's menu in Chinese"
