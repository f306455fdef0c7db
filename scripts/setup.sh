#!/usr/bin/env bash
# Installs the Debian packages Brevanto builds with, when they are missing.
# Runs as root on Debian 12; a machine that already has everything is left untouched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
    qtkeychain-qt6-dev
    # The keychain test runs against a real Secret Service in a private D-Bus session.
    gnome-keyring dbus-daemon dbus-bin
    libgmp-dev nlohmann-json3-dev libqrencode-dev libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # The report tests read the PDFs and their QR codes.
    poppler-utils zbar-tools
    # The fuzz targets compile with clang and link its libFuzzer and sanitizer runtimes.
    clang libclang-rt-14-dev
    # The Windows cross build: MinGW-w64, GoogleTest's sources for it, and Wine to run its tests.
    g++-mingw-w64-x86-64 googletest wine64
    python3
)
# Node.js and npm install the font, icon and flag packages below; Debian's when npm is missing.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The fonts, icons and flags that the build copies into the assets: pinned npm packages in
# third_party/npm (package.json and package-lock.json), installed by "npm ci" into its
# node_modules, which git ignores. Skipped when the installed tree matches the lock file.
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/third_party/npm"
stamp="$npm_dir/node_modules/.brevanto-lock"
if ! [[ -f "$stamp" ]] || ! cmp -s "$stamp" "$npm_dir/package-lock.json"; then
    (cd "$npm_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp "$npm_dir/package-lock.json" "$stamp"
fi
