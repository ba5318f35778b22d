# Shared by the benchmark scripts that start the real program: an X server of their own with a
# window manager, program folders with generated pages, medians. Source it after setting
# build (the build folder) and kb (kilobytes per generated page).

# Starts Xvfb and openbox (and trayer with "tray"), isolates the user folders in $work.
bench_desktop() {
    work=$(mktemp -d)
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    BENCH_PIDS=($!)
    while [ ! -s "$work/display" ]; do sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
    openbox --sm-disable >/dev/null 2>&1 &
    BENCH_PIDS+=($!)
    if [ "${1:-}" = tray ]; then
        trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
        BENCH_PIDS+=($!)
    fi
    trap 'kill "${BENCH_PIDS[@]}" 2>/dev/null; rm -rf "$work"' EXIT
    sleep 1
    export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# A program folder DIR with COUNT pages of $kb kilobytes each (UTF-16 LE page files), left alone
# for an hour as most pages are at a start: the first start keeps their heads for the next.
make_app() {
    local dir=$1 count=$2
    mkdir -p "$dir/Data"
    cp "$build/bin/notelark" "$dir/"
    printf '[Config]\nPromptMinToTray=False\n' >"$dir/Config.ini"
    python3 - "$dir/Data" "$count" "$kb" <<'PY'
import sys, uuid
folder, count, kb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
line = "Notelark 记事本 benchmark line with some text 1234567890\r\n"
body = (line * (kb * 1024 // (len(line) * 2) + 1))[: kb * 512]
for i in range(count):
    name = "{%s}.txt" % str(uuid.uuid4()).upper()
    with open(f"{folder}/{name}", "wb") as f:
        f.write(b"\xff\xfe" + f"{i}\r\nPage {i}\r\n\r\n{body}\r\n".encode("utf-16-le"))
PY
    find "$dir/Data" -type f -exec touch -d '-1 hour' {} +
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# A program folder DIR with one page of MILLIONS million characters: lines of about 80
# characters, or one single line with "line".
make_big_app() {
    local dir=$1 millions=$2 shape=${3:-lines}
    mkdir -p "$dir/Data"
    cp "$build/bin/notelark" "$dir/"
    printf '[Config]\nPromptMinToTray=False\n' >"$dir/Config.ini"
    python3 - "$dir/Data" "$millions" "$shape" <<'PY'
import sys
folder, millions, shape = sys.argv[1], float(sys.argv[2]), sys.argv[3]
size = int(millions * 1_000_000)
unit = "Notelark 记事本 a long page of exported log lines 1234567890 abcdefghij ABCDEFGHIJ"
if shape == "line":
    body = (unit + " ") * (size // (len(unit) + 1) + 1)
else:
    body = (unit + "\r\n") * (size // (len(unit) + 2) + 1)
with open(f"{folder}/big.txt", "wb") as f:
    f.write(b"\xff\xfe" + f"0\r\nBig\r\n\r\n{body[:size]}\r\n".encode("utf-16-le"))
PY
    find "$dir/Data" -type f -exec touch -d '-1 hour' {} +
}
