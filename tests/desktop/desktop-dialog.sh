#!/usr/bin/env bash
# Runs tst_desktopdialog in an X server of its own with Qt's GTK theme, so
# that Qt shows GNOME's Open dialog in place of its own. No session bus, and
# GTK's settings kept in memory. In the sanitizer build LeakSanitizer is off
# here, as for the other desktop dialogs' tests: GTK, Pango and Qt's GTK theme
# leave allocations of their own to the process's end (font matches, the
# file names Qt's theme asks GTK for); memory errors are still reported.
#   desktop-dialog.sh TST_DESKTOPDIALOG
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xserver.sh"
trap stop_xserver EXIT
start_xserver
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
    DBUS_SESSION_BUS_ADDRESS=disabled: ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$1"
