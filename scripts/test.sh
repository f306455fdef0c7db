#!/usr/bin/env bash
# Installs what is missing, builds everything warning-free and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build_dir="${BV_BUILD_DIR:-build/ci}"
source scripts/ccache.sh
# Line tables only (-g1): backtraces keep file and line, and a cold build takes a sixth less time.
cmake -S . -B "$build_dir" -G Ninja "${ccache_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_TEST_HOOKS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DBV_WERROR=ON
cmake --build "$build_dir" ${BV_JOBS:+-j "$BV_JOBS"}

# The Windows side that builds without Qt (the Win32 layer, the runner's resources, the engine DLL),
# cross-built with MinGW-w64 and tested under Wine. Its icon file comes from the build above.
windows_dir="${BV_WINDOWS_BUILD_DIR:-build/ci-windows}"
cmake -S . -B "$windows_dir" -G Ninja --toolchain cmake/mingw-w64.cmake "${ccache_args[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DBV_WERROR=ON \
    -DBV_WIN32_ONLY=ON -DBV_PROGRAM_ICON="$(realpath "$build_dir")/runner/brevanto.ico"
cmake --build "$windows_dir" ${BV_JOBS:+-j "$BV_JOBS"}

# The fuzz targets, compiled by clang with its warnings as errors and not run, so that code clang
# rejects fails here and not at the next fuzzing session. Only the fuzz targets and the libraries
# they link are built (target bv_fuzz_targets), at -O1 without debug information; ccache keeps a
# rebuild cheap.
fuzz_dir="${BV_FUZZ_BUILD_DIR:-build/ci-fuzz}"
cmake -S . -B "$fuzz_dir" -G Ninja "${ccache_args[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DBV_WERROR=ON \
    -DBV_FUZZ=ON -DBV_ENGINE_FUZZ=ON -DBV_BUILD_BENCH=OFF
cmake --build "$fuzz_dir" --target bv_fuzz_targets ${BV_JOBS:+-j "$BV_JOBS"}

# Every test one by one, and every GoogleTest binary once more whole (label "whole"), all in
# parallel: a test that leaves something changed for the next one in its process fails there.
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
ctest --test-dir "$windows_dir" --output-on-failure
