#!/bin/sh
# Runs the start-up benchmark (one start per program) RUNS times (default 5) and prints every counter's
# median over the runs, with the machine's load before and after. The console talks only to its own
# simulator on 127.0.0.1; without a display it runs offscreen.
#   bench/startup_runs.sh <build-dir>/bench/startup_bench [RUNS]
set -eu
program=${1:?usage: startup_runs.sh <path to startup_bench> [runs]}
runs=${2:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ZEPHAL_DEVICE_ADDR=127.0.0.1
export ZEPHAL_LOOPBACK_ONLY=1
out=$(mktemp -d /tmp/zephal-startup-runs-XXXXXX)
trap 'rm -rf "$out"' EXIT
echo "load before: $(cat /proc/loadavg)"
i=1
while [ "$i" -le "$runs" ]; do
    "$program" --benchmark_format=json >"$out/run$i.json" 2>/dev/null
    i=$((i + 1))
done
echo "load after:  $(cat /proc/loadavg)"
python3 - "$out" <<'EOF'
import json, pathlib, statistics, sys
skip = {"real_time", "cpu_time", "iterations", "family_index", "per_family_instance_index",
        "repetitions", "repetition_index", "threads"}
values = {}
for path in sorted(pathlib.Path(sys.argv[1]).glob("run*.json")):
    for bench in json.loads(path.read_text())["benchmarks"]:
        if bench.get("error_occurred"):
            print(f"{path.name}: {bench.get('error_message')}")
            continue
        for key, value in bench.items():
            if key not in skip and isinstance(value, (int, float)):
                values.setdefault(key, []).append(value)
for key, vs in values.items():
    print(f"{key:32} median {statistics.median(vs):10.1f}   runs: " + " ".join(f"{v:.1f}" for v in vs))
EOF
