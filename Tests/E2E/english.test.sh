# The interface in English where the locale is not Chinese: the command line's messages, the
# menus and a dialog. A choice in the settings dialog overrides the locale at the next start.
# Texts are read as a screen reader reads them, through AT-SPI.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

nl_with_a11y_bus "${BASH_SOURCE[0]}"
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=en_US.UTF-8

texts() { /usr/bin/python3 "$here/ui-texts.py"; }
menus() { texts | sed -n 's/^menu //p' | tr '\n' ' '; }
menus_are() { [ "$(menus)" = "$1" ]; }
active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

nl_copy_program
out=$(DISPLAY= "$NL_EXE" --help) || fail "--help exited with $?"
grep -q '^Usage: notelark' <<<"$out" || fail "--help printed: $out"
DISPLAY= "$NL_EXE" --bogus 2>"$E2E_WORK/err" >/dev/null
grep -q '^Unknown option: --bogus$' "$E2E_WORK/err" || fail "an unknown option printed: $(cat "$E2E_WORK/err")"

nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up"
english='File Edit Page Format Insert Tools Help '
wait_for 20 menus_are "$english" || fail "the menus are: $(menus) (AT-SPI: $(texts 2>&1 | head -n 20))"

xdotool key F8
wait_for 10 active_is Settings || fail "F8 opened '$(xdotool getactivewindow getwindowname)', not Settings"
shown=$(texts)
for line in 'tab General' 'tab Hot Key' 'tab Insert Text' 'label Language:' 'button OK' 'button Cancel'; do
    grep -qxF "$line" <<<"$shown" || fail "the settings dialog lacks '$line': $shown"
done
LC_ALL=C.UTF-8 grep -qP '\p{Han}' <<<"$shown" && fail "Chinese texts in the English interface: $shown"

# 中文 is the item after Automatic; it takes effect at the next start, whatever the locale.
xdotool key Tab Tab Down Return
wait_for 10 nw_shown_and_active || fail "the settings dialog did not close"
menus_are "$english" || fail "the language changed before a new start: $(menus)"
nw_terminate
[ "$(nl_config_value UiLanguage)" = 1 ] || fail "Config.ini holds UiLanguage=$(nl_config_value UiLanguage)"

nl_start
wait_for 20 nw_shown_and_active || fail "the window did not come up again"
chinese='文件(F) 编辑(E) 页面(P) 格式(O) 插入(I) 工具(T) 帮助(H) '
wait_for 20 menus_are "$chinese" || fail "with 中文 chosen the menus are: $(menus)"
DISPLAY= "$NL_EXE" --bogus 2>"$E2E_WORK/err" >/dev/null
grep -q '^不认识的选项：--bogus$' "$E2E_WORK/err" || fail "the command line ignored the choice: $(cat "$E2E_WORK/err")"
nw_terminate
pass "English menus, settings dialog and command line; the choice in the settings wins"
