#!/usr/bin/env bash
# Runs atspi_fields.py against the built program in an X server and a D-Bus
# session of their own, with Qt's accessibility bridge always on.
#   atspi-fields.sh QUENDRO OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xserver.sh"
trap stop_xserver EXIT
start_xserver
# Debian's Python, where python3-pyatspi lives, whatever python3 comes first in PATH.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- \
    /usr/bin/python3 "$here/atspi_fields.py" "$1" "$2"
