#!/usr/bin/env bash
# Installs, builds and runs every test against the simulator on loopback.
#   tools/test.sh                         normal build in build/
#   tools/test.sh --sanitize address,undefined [-- ctest args]
#   tools/test.sh --sanitize thread -- -L 'link|sim'
#   tools/test.sh --programs REGEX        build only the test programs whose name matches (a subset run)
#   tools/test.sh --skip-programs REGEX   ... and not those whose name matches this
#   tools/test.sh --unity                compile the layer a few sources at a time (a tree built once,
#                                         to run the tests: CI's)
#   tools/test.sh --batches              run most test programs as one process each, not one per case
#                                         (a tree built once, to run the tests: CI's)
#   tools/test.sh --no-install           skip the package step
#   tools/test.sh --busy                 run the tests beside twice as many busy processes as cores, as on
#                                         a machine with other builds running (tools/busy_tests.sh)
# Every run configures what it needs itself (tests on, whatever tools/run.sh left in build/), and a run
# that finds no test to run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=""
programs=""
skip_programs=""
unity=OFF
batches=OFF
install=1
busy=0
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize="$2"; shift 2 ;;
        --programs) programs="$2"; shift 2 ;;
        --skip-programs) skip_programs="$2"; shift 2 ;;
        --unity) unity=ON; shift ;;
        --batches) batches=ON; shift ;;
        --no-install) install=0; shift ;;
        --busy) busy=1; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ "$install" = 1 ] && bash tools/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export ZEPHAL_DEVICE_ADDR=127.0.0.1
export ZEPHAL_LOOPBACK_ONLY=1

build=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHAL_BUILD_TESTS=ON -DZEPHAL_BUILD_BENCH=ON
            -DZEPHAL_BUILD_FUZZ=OFF -DZEPHAL_SANITIZE= "-DZEPHAL_TEST_PROGRAMS=$programs"
            "-DZEPHAL_TEST_PROGRAMS_SKIPPED=$skip_programs" "-DZEPHAL_UNITY_BUILD=$unity"
            "-DZEPHAL_TEST_BATCHES=$batches")
source tools/build_tools.sh
if [ -n "$sanitize" ]; then
    build="build-${sanitize//,/-}"
    cmake_args+=("-DZEPHAL_SANITIZE=${sanitize//,/;}" -DZEPHAL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"
fi
cmake -S . -B "$build" "${cmake_args[@]}"
cmake --build "$build" -j "$(nproc)"
# Busy processes beside the tests only (the build is not what is tried), stopped whatever ends the run:
# by the trap, and by themselves once this script is gone (killed outright, say).
busy_pids=()
stop_busy() { [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2> /dev/null || true; }
if [ "$busy" = 1 ]; then
    trap stop_busy EXIT
    trap 'stop_busy; exit 130' INT TERM
    for _ in $(seq $((2 * $(nproc)))); do
        (while kill -0 $$ 2> /dev/null; do :; done) &
        busy_pids+=($!)
    done
    echo "-- ${#busy_pids[@]} busy processes beside the tests"
fi
# Two tests per core: most of them wait for the simulator's frames, the layer's timers or a window
# manager far longer than they compute, and the long walks would otherwise hold a core each while idle.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$((2 * $(nproc)))" "$@"
