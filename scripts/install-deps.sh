#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs, from Debian's
# packages. Quick when everything is already there.
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config
    juce-modules-source
    libpng-dev libjpeg-dev zlib1g-dev libexpat1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libfreetype-dev libfontconfig1-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth
    libxtst-dev
    libelf-dev
    libcairo2-dev fonts-dejavu-core
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
