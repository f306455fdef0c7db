#!/usr/bin/env bash
# Not a benchmark: checks that screens follow a change of theme and text size while they are shown.
# For each view (as bench_shell_shot takes them), pictures the window opened in dark at 150 % text
# and the window opened in light at 100 % then switched to dark at 150 %, and the same the other
# way round, and tells where the two pictures differ (bench_image_diff).
# Usage: bench/theme_follow.sh <build dir> <workspace folder> <out dir> <width> <height> <view>...
set -uo pipefail
if [ $# -lt 6 ]; then
    echo "usage: $0 <build dir> <workspace folder> <out dir> <width> <height> <view>..." >&2
    exit 2
fi
bin="$(realpath "$1")/bench"
source_workspace="$2"
out="$3"
width="$4"
height="$5"
shift 5
mkdir -p "$out"
workspace="$out/workspace"
rm -rf "$workspace"
cp -r "$source_workspace" "$workspace"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
for view in "$@"; do
    name="$(echo "$view" | tr '/: ' '___')"
    "$bin/bench_set_setting" "$workspace" theme '"dark"'
    BREVANTO_TEXT_SCALE=1.5 "$bin/bench_shell_shot" "$workspace" "$out/$name-dark.png" "$width" "$height" "$view" 2>/dev/null
    "$bin/bench_set_setting" "$workspace" theme '"light"'
    BV_SHOT_SWITCH="dark 1.5" "$bin/bench_shell_shot" "$workspace" "$out/$name-to-dark.png" "$width" "$height" "$view" 2>/dev/null
    "$bin/bench_set_setting" "$workspace" theme '"light"'
    "$bin/bench_shell_shot" "$workspace" "$out/$name-light.png" "$width" "$height" "$view" 2>/dev/null
    "$bin/bench_set_setting" "$workspace" theme '"dark"'
    BREVANTO_TEXT_SCALE=1.5 BV_SHOT_SWITCH="light 1" "$bin/bench_shell_shot" "$workspace" "$out/$name-to-light.png" "$width" "$height" "$view" 2>/dev/null
    for mode in dark light; do
        if result="$("$bin/bench_image_diff" "$out/$name-$mode.png" "$out/$name-to-$mode.png" "$out/$name-to-$mode-marked.png")"; then
            echo "$view → $mode: same"
        else
            status=1
            echo "$view → $mode: $result"
        fi
    done
done
exit $status
