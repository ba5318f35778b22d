#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through ctest.
# NOTELARK_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" --test
if [ "${NOTELARK_SANITIZE:-0}" = 1 ]; then
    build="$top/build-asan"
    extra=(-DNOTELARK_SANITIZE=ON -DNOTELARK_BENCH=OFF)
else
    build="$top/build-test"
    extra=()
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${extra[@]}"
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j2 --timeout 900
