#!/usr/bin/env bash
# Installs the Debian packages Brevanto builds with, when they are missing.
# Runs as root on Debian 12; a machine that already has everything is left untouched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
    qtkeychain-qt6-dev
    libgmp-dev nlohmann-json3-dev libqrencode-dev libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3
)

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
