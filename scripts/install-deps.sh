#!/usr/bin/env bash
# Installs the Debian packages meadow builds and tests with. Idempotent and non-interactive.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config lld
    libsdl2-dev libglew-dev libimgui-dev libstb-dev librecast-dev libbullet-dev
    nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
    fonts-dejavu-core libgl1-mesa-dri xvfb xauth
    clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
