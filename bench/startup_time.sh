#!/usr/bin/env bash
# Time from process start of bin/brevanto to its first painted window, on a large workspace.
# Usage: bench/startup_time.sh [build folder] [runs]. Needs an X display; starts Xvfb on :99 when
# DISPLAY is not set. The workspace is written once into a temporary XDG_DATA_HOME.
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
work="${BREVANTO_STARTUP_WORKSPACE:-/tmp/brevanto-startup}"
if [[ ! -f "$work/data/Brevanto/brevanto.db" ]]; then
    "$build/bench/bench_make_workspace" "$work/data/Brevanto"
fi
xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
    Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:99
    sleep 1
fi
# A run that failed or printed no time fails the script, so a missing figure is never read as a pass.
status=0
for _ in $(seq "$runs"); do
    trace="$(XDG_DATA_HOME="$work/data" HOME="$work" BREVANTO_STARTUP_TRACE=1 BREVANTO_QUIT_AFTER_PAINT=1 \
        "$build/bin/brevanto" 2>&1)" && run_status=0 || run_status=$?
    times="$(grep '^brevanto:' <<<"$trace" || true)"
    echo "$times"
    echo "exit status $run_status"
    if [[ $run_status -ne 0 || -z "$times" ]]; then
        status=1
    fi
done
if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid"
fi
exit $status
