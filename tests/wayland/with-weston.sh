#!/usr/bin/env bash
# Runs a command as a client of its own Wayland compositor: weston with its
# headless back end (no screen, no input devices), in a private runtime
# folder, started before the command and stopped after it. The command gets
# WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and no DISPLAY, so a Qt program can
# only be a Wayland client. weston runs with its debug protocol on, so that
# weston-screenshooter may take screenshots.
#
# Qt 6.4's Wayland text input crashes a client of a compositor without a seat
# (it asks the missing keyboard for its text input while drawing a text
# cursor); the headless compositor has none, so Qt's compose input context
# stands in (QT_IM_MODULE=compose), as on a desktop without an input method.
# In the sanitizer build, LeakSanitizer passes over what Qt's Wayland platform
# itself leaves allocated at the end (lsan-suppressions.txt). A suppression
# matches a library named anywhere in the allocation's stack, so every stack
# is walked whole, by the unwinder that reads the libraries' unwind tables:
# the fast one follows frame pointers and stops at the first frame built
# without one (Qt's, Mesa's), often right after the allocator. Mesa's driver
# is unloaded before the report, so its frames have no name: the stack must
# reach the Qt frames above them.
#   with-weston.sh COMMAND [ARGUMENT...]
# Exits with the command's status.
set -euo pipefail

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quendro-wayland-XXXXXX")
chmod 700 "$runtime"
socket=quendro-test
weston_pid=
stop_weston() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop_weston EXIT

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    weston --backend=headless-backend.so --socket="$socket" --use-pixman \
    --width=1280 --height=1024 --no-config --idle-time=0 --debug \
    --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for ((i = 0; i < 200; i++)); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$runtime/weston.log"; echo "FAIL: weston did not start"; exit 1; }
    sleep 0.05
done
[ -S "$runtime/$socket" ] || { echo "FAIL: weston made no socket"; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
lsan_options="suppressions=$here/lsan-suppressions.txt:print_suppressions=0:fast_unwind_on_malloc=0"
lsan_options+="${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_IM_MODULE=compose \
    LSAN_OPTIONS="$lsan_options" "$@" &
command_pid=$!
# Short of the tests' timeout (180 s): a command that hangs says where.
bash "$here/../support/report-hang.sh" 150 "$command_pid" &
report_pid=$!
wait "$command_pid" || status=$?
kill "$report_pid" 2>/dev/null || true
wait "$report_pid" 2>/dev/null || true
exit "$status"
