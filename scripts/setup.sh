#!/usr/bin/env bash
# Installs what building, running and testing Quendro needs on Debian 12.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libgl-dev
    libfontconfig-dev
    # run: Qt's own translations, the fonts the windows ask for, SVG icons
    qt6-translations-l10n fonts-wine fonts-liberation libqt6svg6
    # tests: an X server, real clicks and keys, the clipboard, screenshots
    xvfb xauth xdotool xclip x11-utils imagemagick librsvg2-bin
    # end-to-end tests: their interpreter, and watching which files the program opens
    python3 strace
    # desktop tests: launcher and AppStream validators, the accessibility bus
    desktop-file-utils appstream python3-pyatspi at-spi2-core dbus-daemon
    # the Debian package test: Debian's checker, and reading the manual page
    lintian man-db
    # benchmarks (bench/): the X client that times windows
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
