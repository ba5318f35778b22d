# Helpers for the end-to-end tests: a copy of the program in a folder of its own, started and
# watched under the test's X server. Sourced by each *.test.sh.
set -u

NL_PIDS=()

nl_cleanup() {
    local pid
    for pid in "${NL_PIDS[@]}"; do
        kill -9 "$pid" 2>/dev/null
    done
}
trap nl_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${NL_APP:-}" ] && [ -f "$NL_APP/program.log" ]; then
        echo "--- program output ---" >&2
        cat "$NL_APP/program.log" >&2
    fi
    exit 1
}

pass() { echo "PASS: $*"; }

# A fresh copy of the program: NL_APP is its folder, NL_EXE the executable.
nl_copy_program() {
    NL_APP=$(mktemp -d "$E2E_WORK/app.XXXXXX")
    cp "$NOTELARK_EXE" "$NL_APP/notelark"
    cp "$(dirname "$NOTELARK_EXE")/Readme.txt" "$NL_APP/" 2>/dev/null || true
    NL_EXE="$NL_APP/notelark"
}

# Starts the copy in the background; NL_PID is its process.
nl_start() {
    "$NL_EXE" "$@" >>"$NL_APP/program.log" 2>&1 &
    NL_PID=$!
    NL_PIDS+=("$NL_PID")
}

# The ids of the program's visible top-level windows titled exactly "Notelark".
nl_windows() { xdotool search --onlyvisible --name '^Notelark$' 2>/dev/null; }

# Waits until CONDITION (a command) succeeds or SECONDS pass.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

nl_window_shown() { [ -n "$(nl_windows)" ]; }
nl_window_hidden() { [ -z "$(nl_windows)" ]; }
nl_exited() { ! kill -0 "$1" 2>/dev/null; }

# Writes a page file the way the store does: UTF-16 LE with a mark, CR LF after every line.
# nl_write_page FILE INDEX TITLE TEXT
nl_write_page() {
    mkdir -p "$(dirname "$1")"
    { printf '\xff\xfe'; printf '%s\r\n%s\r\n\r\n%s\r\n' "$2" "$3" "$4" | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

# The text of a page file as UTF-8 with LF line ends.
nl_read_page() { tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }

# The keys of Config.ini, one per line, in file order.
nl_config_keys() { iconv -f UTF-8 -t UTF-8 "$NL_APP/Config.ini" | grep -o '^[A-Za-z]*=' | tr -d '='; }
nl_config_value() { grep "^$1=" "$NL_APP/Config.ini" | head -n1 | cut -d= -f2- | tr -d '\r'; }

# For tests that read the program through AT-SPI: runs the test script SCRIPT once more inside a
# session bus of its own, then starts the accessibility bus on it; call it first, with
# "${BASH_SOURCE[0]}".
nl_with_a11y_bus() {
    if [ -z "${NL_A11Y_BUS:-}" ]; then
        NL_A11Y_BUS=1 exec dbus-run-session -- bash "$1"
    fi
    /usr/libexec/at-spi-bus-launcher --launch-immediately >>"$E2E_WORK/at-spi.log" 2>&1 &
    NL_PIDS+=($!)
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
