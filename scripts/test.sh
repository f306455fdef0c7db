#!/usr/bin/env bash
# Installs what is missing, builds everything warning-free and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build_dir="${BV_BUILD_DIR:-build/ci}"
source scripts/ccache.sh
cmake -S . -B "$build_dir" -G Ninja "${ccache_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_WERROR=ON
cmake --build "$build_dir" ${BV_JOBS:+-j "$BV_JOBS"}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
