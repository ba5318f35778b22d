#!/usr/bin/env bash
# Builds the expression fuzzer with clang (the expression sources themselves instrumented,
# Qt6Core from the system) and runs it for a bounded time.
# Usage: fuzz.sh SOURCE_DIR BUILD_DIR SECONDS
# Fails on any crash, sanitizer report, leak, timeout or out-of-memory.
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
seconds=${3:-50}
mkdir -p "$out/obj" "$out/corpus"

cxx=clang++-14
launcher=$(command -v ccache || true)
flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=all
       -DQT_NO_KEYWORDS -DQT_USE_QSTRINGBUILDER -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII
       -DQT_NO_NARROWING_CONVERSIONS_IN_CONNECT -I"$src/Source")
read -r -a qt_cflags <<< "$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<< "$(pkg-config --libs Qt6Core)"

sources=("$src"/Source/Core/Expr/*.cpp
         "$src/Source/Core/FormatSettings.cpp")
objects=()
for source in "${sources[@]}"; do
    object="$out/obj/$(basename "${source%.cpp}").o"
    $launcher $cxx "${flags[@]}" -fsanitize=fuzzer-no-link "${qt_cflags[@]}" -c "$source" -o "$object"
    objects+=("$object")
done
$launcher $cxx "${flags[@]}" -fsanitize=fuzzer "${qt_cflags[@]}" -c "$src/Tests/Fuzz/ExprFuzz.cpp" \
    -o "$out/obj/ExprFuzz.o"
$cxx "${flags[@]}" -fsanitize=fuzzer "$out/obj/ExprFuzz.o" "${objects[@]}" "${qt_libs[@]}" \
    -o "$out/ExprFuzz"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# New inputs go to the build's corpus; the committed seeds are read alongside.
"$out/ExprFuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -dict="$src/Tests/Fuzz/expr.dict" -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/corpus" "$src/Tests/Fuzz/corpus"
