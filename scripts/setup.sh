#!/usr/bin/env bash
# Installs what Quendro needs on Debian 12: what building and running it
# takes, with --tests also what its tests and benchmarks take, and with
# --windows what the Windows program takes instead (scripts/windows.sh).
#   setup.sh [--tests | --windows]
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libgl-dev
    # whether the desktop shows its own Open dialog, which only Qt's platform
    # interface tells
    qt6-base-private-dev
    # the Open dialog's collation keys, from the ICU that Qt collates with
    libicu-dev
    libfontconfig-dev
    # packaging: the packages' times from the last commit, and their archives
    # rewritten so that one commit makes the same bytes (cmake/PackageTimes.cmake)
    git python3
    # run: Qt's own translations, the fonts the windows ask for, SVG icons,
    # and Wayland as well as X11
    qt6-translations-l10n fonts-wine fonts-liberation libqt6svg6 qt6-wayland
)
test_packages=(
    # tests: an X server, real clicks and keys, an Italian keyboard, the
    # clipboard and who takes it, screenshots
    xvfb xauth xdotool x11-xkb-utils xclip libxfixes3 x11-utils imagemagick librsvg2-bin
    # end-to-end tests: their interpreter, and watching which files the program opens
    python3 strace
    # a network share that stops answering: a FUSE mount of the tests' own
    fuse3 python3-fusepy
    # desktop tests: launcher and AppStream validators, the accessibility bus
    desktop-file-utils appstream python3-pyatspi at-spi2-core dbus-daemon
    # the desktops' Open dialogs: GNOME's through Qt's GTK platform theme, and
    # the desktop portal's on a session bus of the test's own (gdbus waits for
    # it); GTK keeps its settings with dconf and draws its icons from SVG
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk
    libglib2.0-bin dconf-gsettings-backend librsvg2-common
    # Wayland tests: a compositor that needs no screen (with its screenshot tool)
    weston
    # tests under GNOME's window manager (mutter, in Xvfb, on a bus of its own)
    mutter
    # the Debian package test: Debian's checker, and reading the manual page
    lintian man-db
    # the format check and the linter (scripts/test.sh)
    clang-format clang-tidy
    # benchmarks (bench/): the X client that times windows
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev
    # the Open dialog's benchmark (bench/open_dialog.sh): GTK's own file
    # chooser, started on its own, to time the program's dialog beside it
    zenity
    # soak runs under a background load (scripts/soak.sh)
    stress-ng
)
if [ "${1:-}" = --tests ]; then
    packages+=("${test_packages[@]}")
fi

# The Windows program: the cross-compiler and its tools, Debian's Qt for the
# host tools (moc, uic, rcc) and Qt's translations, perl and patch for
# building the Windows Qt from source, Wine to run the program and its tests, NSIS for the
# installer.
if [ "${1:-}" = --windows ]; then
    packages=(
        cmake ninja-build perl patch xz-utils
        g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
        qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
        wine wine64 fonts-wine fonts-liberation nsis git
        xvfb xauth xdotool xclip libxfixes3 x11-utils imagemagick python3
        # a network share that stops answering: a FUSE mount of the tests' own
        fuse3 python3-fusepy
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# As root, or through sudo; sudo's reset of the environment would drop
# DEBIAN_FRONTEND, so it goes on apt-get's own command line.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup.sh: these packages are missing and installing them needs root:" >&2
        echo "  ${missing[*]}" >&2
        echo "Run it as root (su -c 'bash scripts/setup.sh${1:+ $1}'), or install sudo first." >&2
        exit 1
    fi
    as_root=(sudo)
fi
# Another apt or an unattended upgrade may hold dpkg's lock: wait for it.
apt_options=(-o DPkg::Lock::Timeout=600 -qq)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
    --no-install-recommends "${missing[@]}"
