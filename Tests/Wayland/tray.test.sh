# The tray over StatusNotifierItem, with a fake watcher and host on the test's bus: the program
# registers its item with an icon; the item's Activate toggles the window; its menu shows the
# show/hide item with the caption for the window's state and the exit command, which ends the
# program with the page saved.
source "$SWAY_LIB"
nl_copy_program
tray=org.kde.StatusNotifierWatcher
sw_start_service fake-tray-watcher.py "$tray"
control() { sw_control "$tray" "org.notelark.TestTray.$@"; }

nw_write_config PromptMinToTray=False
nl_start
wait_for 20 sw_shown_and_focused || fail "the window did not come up"
wait_for 10 eval '[ -n "$(control Items)" ]' || fail "the program registered no tray item"
item=$(control Items | head -n1)
icon=$(control Icon "$item")
[[ $icon == "pixmap "* || $icon == "name "?* ]] || fail "the item has no icon: $icon"

# A left click on the icon hides the window, and shows it again.
control Activate "$item" >/dev/null
wait_for 10 sw_hidden || fail "Activate did not hide the window"
control Activate "$item" >/dev/null
wait_for 10 sw_shown_and_focused || fail "Activate did not show the window"

# The menu protocol marks the access key with "_" where the program's captions have "&".
menu=$(control Menu "$item")
[ "$menu" = "$(printf '隐藏主窗口(_S)\n-\n退出(_X)')" ] ||
    fail "the tray menu of a shown window reads: $menu"
[ "$(control Click "$item" "'隐藏主窗口(_S)'")" = true ] || fail "no show/hide item to click"
wait_for 10 sw_hidden || fail "the menu's first item did not hide the window"
[ "$(control Menu "$item" | head -n1)" = "显示主窗口(_S)" ] ||
    fail "the tray menu of a hidden window reads: $(control Menu "$item")"

# With a tray, Esc hides the window for real; the exit command works while it is hidden.
control Activate "$item" >/dev/null
wait_for 10 sw_shown_and_focused || fail "Activate did not show the window again"
sw_type "tray on wayland"
sw_key_until Escape sw_hidden || fail "Esc did not hide the window although there is a tray"
control Click "$item" "'退出(_X)'" >/dev/null
wait_for 10 nl_exited "$NL_PID" || fail "the menu's exit command did not end the program"
wait "$NL_PID"
[ $? -eq 0 ] || fail "the program ended with an error"
nl_read_page "$NL_APP"/Data/*.txt | grep -q "tray on wayland" || fail "the page is not saved"
pass "tray item: icon, left click, menu captions, exit while hidden"
