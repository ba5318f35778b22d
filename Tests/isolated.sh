#!/usr/bin/env bash
# Runs one test with runtime, config and data folders of its own, so that sockets, autostart
# entries and the trash of a test never touch the user's own or another test's.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/notelark-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run" "$tmp/config" "$tmp/data"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
export NOTELARK_TEST_TMP="$tmp"
# The program speaks the language of the messages locale; the tests read its Chinese texts
# unless they choose another language themselves.
unset LC_ALL LANGUAGE
export LC_MESSAGES=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$@"
