#!/usr/bin/env bash
# Installs what is missing, builds Brevanto and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build_dir="${BV_BUILD_DIR:-build/run}"
source scripts/ccache.sh
cmake -S . -B "$build_dir" -G Ninja "${ccache_args[@]}" -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF -DBV_BUILD_BENCH=OFF -DBV_TEST_HOOKS=OFF
cmake --build "$build_dir" --target brevanto
exec "$build_dir/bin/brevanto" "$@"
