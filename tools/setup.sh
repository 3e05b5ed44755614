#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the GUI tests need.
# Quiet, and safe to run any number of times: apt is only called for what is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    juce-modules-source juce-modules-source-data juce-tools
    libasound2-dev libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev
    libflac-dev libogg-dev libvorbis-dev
    libgtest-dev
    fonts-liberation fonts-liberation2
    xvfb xauth x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
