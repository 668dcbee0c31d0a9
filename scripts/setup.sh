#!/usr/bin/env bash
# Installs what building, running and testing Quendro needs on Debian 12.
# Run it as root, or as a user who may use sudo.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libgl-dev
    libfontconfig-dev
    # run: Qt's own translations, the fonts the windows ask for, SVG icons,
    # and Wayland as well as X11
    qt6-translations-l10n fonts-wine fonts-liberation libqt6svg6 qt6-wayland
    # tests: an X server, real clicks and keys, an Italian keyboard, the
    # clipboard, screenshots
    xvfb xauth xdotool x11-xkb-utils xclip x11-utils imagemagick librsvg2-bin
    # end-to-end tests: their interpreter, and watching which files the program opens
    python3 strace
    # desktop tests: launcher and AppStream validators, the accessibility bus
    desktop-file-utils appstream python3-pyatspi at-spi2-core dbus-daemon
    # the desktops' Open dialogs: GNOME's through Qt's GTK platform theme, and
    # the desktop portal's on a session bus of the test's own (gdbus waits for
    # it); GTK keeps its settings with dconf and draws its icons from SVG
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk
    libglib2.0-bin dconf-gsettings-backend librsvg2-common
    # Wayland tests: a compositor that needs no screen
    weston
    # the Debian package: Debian's own checker
    lintian
    # benchmarks (bench/): the X client that times windows
    libx11-dev libxdamage-dev libxfixes-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup.sh: these packages are missing and sudo is not installed:" >&2
        echo "  ${missing[*]}" >&2
        echo "Run the set-up as root instead:  su -c 'bash scripts/setup.sh'" >&2
        echo "(or install sudo as root and add yourself to the sudo group)." >&2
        exit 1
    fi
    as_root=(sudo)
fi
# Through env, as sudo resets the environment; apt waits up to 10 minutes for
# a package manager that holds the lock (such as unattended upgrades at boot).
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
