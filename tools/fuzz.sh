#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and AddressSanitizer in build-fuzz, then runs
# each for ${1:-60} seconds, as many at a time as there are cores (each fuzzer is one process on one core,
# so the others would only wait). Inputs stay on this machine; the corpora live in build-fuzz/corpus.
#   tools/fuzz.sh                60 s per target
#   tools/fuzz.sh 10             10 s per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
export QT_QPA_PLATFORM=offscreen
export ZEPHAL_DEVICE_ADDR=127.0.0.1
export ZEPHAL_LOOPBACK_ONLY=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

build=build-fuzz
# Line tables only, as every build: a crash report names its lines, and the build of the whole console
# instrumented for coverage stays short.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHAL_BUILD_FUZZ=ON -DZEPHAL_SANITIZE=address
            -DZEPHAL_BUILD_TESTS=OFF -DZEPHAL_BUILD_BENCH=OFF -DZEPHAL_UNITY_BUILD=ON)
source tools/build_tools.sh
CC=clang CXX=clang++ cmake -S . -B "$build" "${cmake_args[@]}"
targets=()
for src in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
# Read-only seed folders: inputs the fuzzer could hardly build from nothing (a whole settings file).
declare -A seeds=([settings_file_fuzz]=tests/data/settings)
# The targets run in rounds of as many as there are cores (each runs for the same time), each writing to
# its own log, shown whole when it ends; a target that found a crash fails the run.
status=0
for ((first = 0; first < ${#targets[@]}; first += $(nproc))); do
    round=("${targets[@]:first:$(nproc)}")
    pids=()
    for target in "${round[@]}"; do
        mkdir -p "$build/corpus/$target"
        "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$build/$target-" "$build/corpus/$target" ${seeds[$target]:-} \
            > "$build/$target.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!round[@]}"; do
        target="${round[$i]}"
        target_status=0
        wait "${pids[$i]}" || target_status=$?
        echo "== $target for ${seconds} s"
        cat "$build/$target.log"
        if [ "$target_status" != 0 ]; then
            echo "== $target FAILED (exit $target_status)"
            status=1
        fi
    done
done
exit "$status"
