#!/usr/bin/env bash
# Plays the same seeded tournaments through two builds of bv_engine_play and reports any round
# whose reply differs: the safety net for changes that must not alter a single pairing.
#   engine/tools/compare_engines.sh OLD/bv_engine_play NEW/bv_engine_play
set -euo pipefail
old="$1"
new="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
# players rounds seed [--dubov]
while read -r players rounds seed system; do
    name="${players}_${rounds}_${seed}_${system:-dutch}"
    "$old" --players "$players" --rounds "$rounds" --seed "$seed" ${system:+--$system} --print > "$work/old_$name" 2>&1 || true
    "$new" --players "$players" --rounds "$rounds" --seed "$seed" ${system:+--$system} --print > "$work/new_$name" 2>&1 || true
    if cmp -s "$work/old_$name" "$work/new_$name"; then
        echo "same      $name"
    else
        echo "DIFFERENT $name"
        status=1
    fi
done <<'CASES'
50 9 1
50 9 2
50 11 3
80 9 4
100 9 5
100 11 6
150 9 7
200 9 8
300 9 9
50 9 1 dubov
100 9 2 dubov
150 11 3 dubov
CASES
exit $status
