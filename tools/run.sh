#!/usr/bin/env bash
# Installs, builds and runs the console against the bundled processor simulator on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = "--no-install" ] || bash tools/install-deps.sh
export ZEPHAL_DEVICE_ADDR=127.0.0.1
export ZEPHAL_LOOPBACK_ONLY=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    export ZEPHAL_SCREENSHOT_DIR="${ZEPHAL_SCREENSHOT_DIR:-$PWD/screenshots}"
    export ZEPHAL_EXIT_AFTER_MS="${ZEPHAL_EXIT_AFTER_MS:-3000}"
fi
# The same compiler cache and linker as tools/test.sh, in build/: the test command run after this one
# builds only the tests. Every setting the build needs is given here, whatever an earlier command left in
# build/ (no sanitizer, no fuzz targets).
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHAL_BUILD_TESTS=OFF -DZEPHAL_BUILD_BENCH=OFF
            -DZEPHAL_BUILD_FUZZ=OFF -DZEPHAL_SANITIZE=)
source tools/build_tools.sh
cmake -S . -B build "${cmake_args[@]}"
cmake --build build -j "$(nproc)"
program=build/zephal-console
if [ -x build/sim/dsp-sim ]; then
    build/sim/dsp-sim --listen 127.0.0.1:0 > build/dsp-sim.out &
    sim_pid=$!
    trap 'kill $sim_pid 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -s build/dsp-sim.out ] && break; sleep 0.1; done
    port=$(head -n1 build/dsp-sim.out | grep -Eo '[0-9]+$' || true)
    [ -n "$port" ] && export ZEPHAL_DEVICE_PORT="$port"
fi
# The console's own exit status is the script's: 0 after a normal session.
status=0
"$program" || status=$?
if [ -n "${ZEPHAL_SCREENSHOT_DIR:-}" ]; then
    echo "screenshots in $ZEPHAL_SCREENSHOT_DIR"
fi
exit "$status"
