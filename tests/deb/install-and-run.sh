#!/usr/bin/env bash
# Installs the built Debian package the way a user does
# (apt-get install ./quendro_*.deb), starts the installed /usr/bin/quendro in
# an X server of its own, checks that its window appears and that the program
# ends cleanly when closed with "CHIUDI", then removes the package and
# whatever its installation brought in, leaving the machine as it was.
#
# It changes the system, so it runs only as root and only when asked to:
# CI=true (CI's throwaway machine) or QUENDRO_DEB_INSTALL=1. Otherwise it
# reports itself skipped (exit code 77).
#   install-and-run.sh DEB_DIR OUTPUT_DIR
set -euo pipefail
debdir=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"

if [ "${CI:-}" != true ] && [ "${QUENDRO_DEB_INSTALL:-}" != 1 ]; then
    echo "SKIP: installs a package system-wide; set QUENDRO_DEB_INSTALL=1 to run it"
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to install the package"
    exit 77
fi
if dpkg-query -W -f='${Status}' quendro 2>/dev/null | grep -q 'ok installed'; then
    echo "FAIL: quendro is already installed here; remove it first (apt-get remove quendro)"
    exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/xserver.sh"

installed_packages() { dpkg-query -W -f='${Package} ${Status}\n' | awk '$NF == "installed" {print $1}' | sort; }
before=$(mktemp)
installed_packages >"$before"
cleanup() {
    local status=$?
    stop_xserver
    # Remove exactly what the installation added.
    local added
    added=$(comm -13 "$before" <(installed_packages) | tr '\n' ' ')
    if [ -n "$added" ]; then
        echo "-- removing: $added"
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq $added >/dev/null
    fi
    rm -f "$before"
    exit "$status"
}
trap cleanup EXIT

cd "$debdir"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./quendro_*.deb
[ -x /usr/bin/quendro ] || { echo "FAIL: /usr/bin/quendro is not installed"; exit 1; }

start_xserver
# A clean environment, as a desktop would start it: no build folders around,
# and a session bus of its own, as every desktop session has (without one the
# D-Bus library starts a bus itself and notes it in the home's ~/.dbus).
# The bus ends with the program and passes on its exit status.
env -i DISPLAY="$DISPLAY" HOME="$HOME" PATH=/usr/bin:/bin LANG=it_IT.UTF-8 \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
    XDG_CACHE_HOME="$XDG_CACHE_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" \
    XDG_STATE_HOME="$XDG_STATE_HOME" dbus-run-session -- /usr/bin/quendro &
pid=$!

# The program's X server is its own: its only window named Quendro is ours.
window=$(timeout 20 xdotool search --all --sync --onlyvisible --name '^Quendro$' | head -1) || {
    echo "FAIL: no window named Quendro appeared"
    kill "$pid" 2>/dev/null || true
    exit 1
}
echo "-- window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
import -window root "$out/deb-installed.png"

# "CHIUDI" (Button2), where the main window's form puts it in the client area.
read -r left top width height < <(/usr/bin/python3 -m quendro_test.ui_layout "$here/../../src/Unit1.ui" Button2)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + left + width / 2)) $((Y + top + height / 2)) click 1
status=0
timeout 20 tail --pid="$pid" -f /dev/null || { echo "FAIL: the program did not end"; kill "$pid"; exit 1; }
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with exit code $status"; exit 1; }
echo "installed package: the program starts, shows its window and ends cleanly"
