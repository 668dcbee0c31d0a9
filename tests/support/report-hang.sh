#!/usr/bin/env bash
# Waits SECONDS; if process PID still runs then, prints, for it and every
# process below it, each thread's name, the system call it is in and its
# kernel stack (where readable), so that a test that hangs says where.
#   report-hang.sh SECONDS PID
set -uo pipefail
seconds=$1 pid=$2

below() {  # the process and its descendants
    echo "$1"
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        below "$child"
    done
}

# Told to stop (the process ended), it takes its timer with it.
sleep "$seconds" &
timer=$!
trap 'kill "$timer" 2>/dev/null; exit 0' TERM
wait "$timer"
kill -0 "$pid" 2>/dev/null || exit 0
echo "HANG: still running after $seconds s; its threads:" >&2
for process in $(below "$pid"); do
    echo "-- $process: $(tr '\0' ' ' </proc/"$process"/cmdline 2>/dev/null)" >&2
    for task in /proc/"$process"/task/*; do
        # The first field of syscall: the call's number (202 futex, 7 poll).
        echo "   ${task##*/} $(cat "$task"/comm 2>/dev/null) syscall $(cut -d' ' -f1 "$task"/syscall 2>/dev/null)" >&2
        sed 's/^/      /' "$task"/stack 2>/dev/null >&2 || true
    done
done
