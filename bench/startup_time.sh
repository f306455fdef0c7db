#!/usr/bin/env bash
# Time from process start to the first painted window: bin/brevanto on a large workspace, and a bare
# Qt Widgets window (bench_bare_window) started alternately with it in the same run, so the load of
# the machine weighs on both alike. Prints each run, the medians and the program's ratio to the bare
# window beside its goal (at most 1.5). Exits non-zero when a run does not report its first paint.
# Usage: bench/startup_time.sh [build folder] [runs, 7 by default]. Needs an X display; starts Xvfb
# on :99 when DISPLAY is not set. The workspace is written once into a temporary XDG_DATA_HOME.
set -euo pipefail
build="${1:-build}"
runs="${2:-7}"
goal="1.5"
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
stop_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid"
    fi
}
trap stop_xvfb EXIT

# Runs one program to its first paint and prints the milliseconds it reported, or nothing; fails
# when the program ends with an error, so a missing figure is never read as a pass.
first_paint() {
    local trace run_status
    trace="$(XDG_DATA_HOME="$work/data" HOME="$work" BREVANTO_STARTUP_TRACE=1 BREVANTO_QUIT_AFTER_PAINT=1 \
        "$@" 2>&1)" && run_status=0 || run_status=$?
    if [[ $run_status -ne 0 ]]; then
        echo "$1 ended with exit status $run_status" >&2
        return 1
    fi
    sed -n 's/^brevanto: first paint \([0-9]*\) ms after process start$/\1/p' <<<"$trace"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

program_times=()
bare_times=()
for run in $(seq "$runs"); do
    program_ms="$(first_paint "$build/bin/brevanto")" || exit 1
    bare_ms="$(first_paint "$build/bench/bench_bare_window")" || exit 1
    if [[ -z "$program_ms" || -z "$bare_ms" ]]; then
        echo "run $run: a first paint was not reported (program '${program_ms}', bare window '${bare_ms}')" >&2
        exit 1
    fi
    echo "run $run: program $program_ms ms, bare window $bare_ms ms"
    program_times+=("$program_ms")
    bare_times+=("$bare_ms")
done
program_median="$(printf '%s\n' "${program_times[@]}" | median)"
bare_median="$(printf '%s\n' "${bare_times[@]}" | median)"
ratio="$(awk -v p="$program_median" -v b="$bare_median" 'BEGIN { printf "%.2f", p / b }')"
verdict="$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "MISSED" }')"
echo "first paint, median of $runs: program $program_median ms, bare window $bare_median ms"
echo "ratio $ratio (goal <= $goal): $verdict"
