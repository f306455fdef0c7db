#!/usr/bin/env bash
# wine-run.sh <prefix> <wine64> <program> [arguments...]
# Runs a Windows program under Wine in a prefix of its own, made on first use: quiet (WINEDEBUG=-all),
# without a display (Wine's null graphics driver: windows exist but are not drawn), without Mono and
# Gecko installers and without menu entries or file associations on the host.
set -euo pipefail
prefix=$1
wine=$2
shift 2

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wineserver="$(dirname "$wine")/wineserver"

ready="$prefix/.brevanto-ready"
if [[ ! -f "$ready" ]]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [[ ! -f "$ready" ]]; then
            rm -rf "$prefix"
            started=$(date +%s%N)
            "$wine" wineboot --init </dev/null >"$prefix.log" 2>&1
            "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$prefix.log" 2>&1
            # The graphics driver is chosen when Wine's desktop starts, so this session ends first.
            # Its helper processes would idle on for seconds: the prefix's own server ends them
            # now (and writes the registry).
            "$wineserver" -k
            "$wineserver" -w
            touch "$ready"
            echo "wine-run: made the Wine prefix in $((($(date +%s%N) - started) / 1000000)) ms" >&2
        fi
    ) 9>"$prefix.lock"
fi

# Wine's helper processes live on a few seconds after the program and keep its output streams open;
# the program writes to a file, so that whoever reads this script's output is not kept waiting.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$wine" "$@" </dev/null >"$log" 2>&1 || status=$?
cat "$log"
exit "$status"
