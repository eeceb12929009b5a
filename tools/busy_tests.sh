#!/usr/bin/env bash
# The plain tests on a busy machine: built as tools/test.sh builds them, then run beside twice as many
# busy processes as cores, which stop when the run ends however it ends. A test that fails here and not
# on an idle machine counts on the machine's time, or has found a fault of the console.
#   tools/busy_tests.sh [test.sh options] [-- ctest args]
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash tools/test.sh --no-install --busy "$@"
