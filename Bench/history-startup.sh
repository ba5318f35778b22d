#!/usr/bin/env bash
# Start to window of the real program with the page history on and off, under Xvfb + openbox:
# the same 20 pages of S kilobytes and a history database of a year's use (20 pages, a few
# hundred versions each) beside Config.ini in both folders. The two starts take turns in
# every round; medians and their ratio are printed. Each start settles for SETTLE ms before it
# ends, long enough for the history to open and check its database.
#   Bench/history-startup.sh BUILD_DIR [RUNS] [KB_PER_PAGE] [SETTLE_MS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}
kb=${3:-8}
settle=${4:-2500}
source "$(dirname "$0")/bench-lib.sh"
bench_desktop

# A history database as the program keeps it: texts as qCompress pieces (the form of the first
# databases, which the program still reads), changes not yet worked out.
make_history() {
    python3 - "$1" "$kb" <<'PY'
import hashlib, random, sqlite3, struct, sys, zlib
db = sqlite3.connect(sys.argv[1])
kb = int(sys.argv[2])
db.executescript("""
PRAGMA application_id = 1313622856;
CREATE TABLE texts(id INTEGER PRIMARY KEY, hash BLOB NOT NULL UNIQUE, length INTEGER NOT NULL);
CREATE TABLE chunks(text INTEGER NOT NULL, seq INTEGER NOT NULL, data BLOB NOT NULL,
                    PRIMARY KEY(text, seq));
CREATE TABLE versions(id INTEGER PRIMARY KEY, page TEXT NOT NULL, time INTEGER NOT NULL,
                      immediate INTEGER NOT NULL, title TEXT NOT NULL, text INTEGER NOT NULL);
CREATE INDEX versions_page ON versions(page, time);
CREATE INDEX versions_text ON versions(text);
CREATE TABLE deleted(page TEXT PRIMARY KEY, time INTEGER NOT NULL);
""")
rng = random.Random(1)
words = "the of and to in is that for it as was with 会议 记录 今天 明天 需要 完成 项目".split()
import time
now = int(time.time() * 1000)
for p in range(20):
    text = [rng.choice(words) for _ in range(kb * 512 // 4)]
    for v in range(250):
        i = rng.randrange(len(text))
        text[i] = rng.choice(words)
        body = (" ".join(text) + " %d" % v).encode("utf-16-le")
        cur = db.execute("INSERT INTO texts(hash, length) VALUES (?, ?)",
                         (hashlib.sha256(body).digest(), len(body) // 2))
        db.execute("INSERT INTO chunks VALUES (?, 0, ?)",
                   (cur.lastrowid, struct.pack(">I", len(body)) + zlib.compress(body)))
        db.execute("INSERT INTO versions(page, time, immediate, title, text) VALUES (?, ?, 0, ?, ?)",
                   ("page%d.txt" % p, now - (250 - v) * 3600 * 1000, "Page %d" % p, cur.lastrowid))
db.commit()
PY
}

make_app "$work/on" 20
make_app "$work/off" 20
make_history "$work/on/History.db"
cp "$work/on/History.db" "$work/off/History.db"
printf 'PageHistory=True\n' >>"$work/on/Config.ini"
printf 'PageHistory=False\n' >>"$work/off/Config.ini"
labels=(off on)
for label in "${labels[@]}"; do
    "$build/Bench/StartupProbe" --settle-ms "$settle" "$work/$label/notelark" >/dev/null # warm up
    : >"$work/$label.times"
done
for _ in $(seq "$runs"); do
    for label in "${labels[@]}"; do
        "$build/Bench/StartupProbe" --settle-ms "$settle" "$work/$label/notelark" >>"$work/$label.times"
    done
done
ms_of() { sed -E 's/mapped_ms=([0-9.]+).*/\1/' "$work/$1.times" | median; }
off_ms=$(ms_of off)
on_ms=$(ms_of on)
printf 'history off: median start-to-mapped %6.1f ms (%s runs)\n' "$off_ms" "$runs"
printf 'history on:  median start-to-mapped %6.1f ms, %.3fx off (target within 1.02x)\n' \
    "$on_ms" "$(awk -v a="$on_ms" -v b="$off_ms" 'BEGIN {print a / b}')"
printf 'database after the runs with history on: %s kB\n' "$(du -k "$work/on/History.db" | cut -f1)"
