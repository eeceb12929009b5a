#!/usr/bin/env bash
# The long soak of the console: the random walk of tests/soak over both links against the simulator on
# loopback, for a long time. Not for CI (CI runs the short walk with the other tests).
#   tools/soak.sh [SECONDS] [SEED] [LINK]
# SECONDS is the whole soak (default 1800), split over the links walked; SEED repeats a walk (default: from
# the clock, the same for both links); LINK is usb or tcp to walk that one alone (default: both, one after
# the other). Builds the normal build folder (build/, or ZEPHAL_SOAK_BUILD) first.
# Prints each link's seed, its resident memory each minute of the walk and its summary line; the step logs
# are under <build>/soak/. The walk fails when the memory passes the soak's limits (tests/soak).
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-1800}"
seed="${2:-$(date +%s%N)}"
case "${3:-both}" in
    usb) links=(Usb) ;;
    tcp) links=(Tcp) ;;
    both) links=(Usb Tcp) ;;
    *) echo "LINK is usb, tcp or both, not ${3}" >&2; exit 2 ;;
esac
per_link=$(( total / ${#links[@]} ))
build="${ZEPHAL_SOAK_BUILD:-build}"
[ "$per_link" -ge 1 ] || per_link=1

export QT_QPA_PLATFORM=offscreen
export ZEPHAL_DEVICE_ADDR=127.0.0.1
export ZEPHAL_LOOPBACK_ONLY=1

# Every setting the soak program needs, whatever an earlier command left in the build folder: tools/run.sh
# turns the tests off, and tools/test.sh --programs or --skip-programs builds only some of them.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHAL_BUILD_TESTS=ON -DZEPHAL_TEST_PROGRAMS=
            -DZEPHAL_TEST_PROGRAMS_SKIPPED= -DZEPHAL_BUILD_FUZZ=OFF)
# The normal build folder has no sanitizer; one named in ZEPHAL_SOAK_BUILD keeps its own.
if [ "$build" = build ]; then
    cmake_args+=(-DZEPHAL_SANITIZE=)
fi
source tools/build_tools.sh
cmake -S . -B "$build" "${cmake_args[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)" --target soak_console_soak_test

status=0
for link in "${links[@]}"; do
    out="$build/soak/soak-${link,,}-${seed}.out"
    mkdir -p "$build/soak"
    echo "== soak over ${link}: ${per_link} s, seed ${seed}"
    # The memory lines as they come (one a minute), the rest once the walk has ended.
    if ! ZEPHAL_SOAK_SECONDS="$per_link" ZEPHAL_SOAK_SEED="$seed" \
        "$build/tests/soak_console_soak_test" --gtest_filter="Links/Soak.*/${link}" 2>&1 | tee "$out" |
        grep --line-buffered -E "^soak (usb|tcp) memory"; then
        status=1
        echo "FAILED (output in $out)"
        grep -E "Failure|failed|error|did not answer|resident memory grew|above" "$out" | head -20 || true
    fi
    grep -E "^soak (summary|usb|tcp)" "$out" | grep -v " memory:" || true
done
exit "$status"
