#!/usr/bin/env bash
# Brings Translations/*.ts up to date with the texts in Source/: new texts come in unfinished,
# texts no longer in the sources go. Then translate the unfinished entries (Qt Linguist, or any
# editor) and remove their type="unfinished"; the test translations_complete checks the result.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
for ts in Translations/*.ts; do
    lang=$(basename "$ts" .ts)
    lang=${lang#notelark_}
    "$LUPDATE" -silent -locations none -no-obsolete -source-language zh_CN -target-language "$lang" \
        Source -ts "$ts"
done
