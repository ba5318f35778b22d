#!/usr/bin/env bash
# Start-up cost of the real program under Xvfb + openbox: time from start to the mapped window
# and resident memory, with N pages of S kilobytes against the same start with one page.
#   Bench/startup.sh BUILD_DIR [PAGES] [KB_PER_PAGE] [RUNS]
# Prints the medians. Build BUILD_DIR in Release for figures worth reporting.
set -euo pipefail
build=$(cd "$1" && pwd)
pages=${2:-100}
kb=${3:-4}
runs=${4:-15}
work=$(mktemp -d)
trap 'kill $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A program folder with COUNT pages of KB kilobytes each (UTF-16 LE page files).
make_app() {
    local dir=$1 count=$2
    mkdir -p "$dir/Data"
    cp "$build/bin/notelark" "$dir/"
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
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

measure() {
    local dir=$1 label=$2 out
    "$build/Bench/StartupProbe" "$dir/notelark" >/dev/null  # warm the caches once
    : >"$work/$label"
    for _ in $(seq "$runs"); do
        out=$("$build/Bench/StartupProbe" "$dir/notelark")
        echo "$out" >>"$work/$label"
    done
    local ms rss
    ms=$(sed -E 's/mapped_ms=([0-9.]+).*/\1/' "$work/$label" | median)
    rss=$(sed -E 's/.*rss_kb=([0-9]+).*/\1/' "$work/$label" | median)
    echo "$label: median start-to-mapped ${ms} ms, median RSS ${rss} kB ($runs runs)"
}

make_app "$work/one" 1
make_app "$work/many" "$pages"
measure "$work/one" "1-page"
measure "$work/many" "${pages}-pages-of-${kb}KB"
