#!/usr/bin/env bash
# Fails when a translation is behind the sources: a text of the program that the .ts file does
# not hold (or holds unfinished), or an entry whose text the program no longer has.
# check-translations.sh SOURCE_ROOT [LUPDATE]
set -uo pipefail
root=$1
lupdate=${2:-/usr/lib/qt6/bin/lupdate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$root"/Translations/*.ts; do
    name=$(basename "$ts")
    lang=${name%.ts}
    lang=${lang#notelark_}
    cp "$ts" "$work/$name"
    # Without -no-obsolete: texts that left the sources stay, marked vanished, and show here.
    (cd "$root" && "$lupdate" -silent -locations none -source-language zh_CN \
        -target-language "$lang" Source -ts "$work/$name") 2>/dev/null
    if ! diff -u "$ts" "$work/$name" >"$work/diff"; then
        echo "FAIL: $name is out of date with the sources (run scripts/update-translations.sh):"
        cat "$work/diff"
        status=1
    fi
    if grep -n 'type="\(unfinished\|vanished\|obsolete\)"' "$work/$name"; then
        echo "FAIL: $name has entries that are unfinished or no longer in the sources"
        status=1
    fi
    if grep -n '<translation></translation>\|<translation/>' "$work/$name"; then
        echo "FAIL: $name has empty translations"
        status=1
    fi
done
[ $status -eq 0 ] && echo "PASS: every translation is complete and up to date"
exit $status
