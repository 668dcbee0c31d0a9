#!/usr/bin/env bash
# Runs test labels again and again under a background load, to catch tests
# that fail only now and then (a wait that runs out on a busy machine, a race).
#   soak.sh [-n RUNS] [-l LOAD] BUILD:LABEL[:LEFT_OUT]...
# e.g. soak.sh -n 10 -l 4 build-windows:windows build:wm
#      soak.sh -n 5 build:. build-asan:.:nosanitize   (every test CI runs)
# Each run runs every BUILD:LABEL once (ctest -L LABEL in BUILD, already
# built, less the tests labelled LEFT_OUT: ctest -LE), while stress-ng keeps
# LOAD workers busy. Every run goes to the end
# whatever fails; a line per run and label says how it went, each log is kept
# and the exit status is 1 if any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10 load=4
while getopts n:l: option; do
    case $option in
        n) runs=$OPTARG ;;
        l) load=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    echo "usage: $0 [-n RUNS] [-l LOAD] BUILD:LABEL[:LEFT_OUT]..." >&2
    exit 2
fi
command -v stress-ng >/dev/null || { echo "soak.sh: needs stress-ng (scripts/setup.sh --tests)" >&2; exit 1; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/quendro-soak-XXXXXX")
stress-ng --cpu "$load" --timeout 0 >/dev/null 2>&1 &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null || true' EXIT

failed=0
for run in $(seq 1 "$runs"); do
    for target in "$@"; do
        build=${target%%:*} label=${target#*:} left_out=
        case $label in *:*) left_out=${label#*:} label=${label%%:*} ;; esac
        # Named by build as well: the same label may run in two builds.
        log="$logs/$(basename "$build")-$(printf '%s' "$label" | tr -c '[:alnum:]_-' _)-$run.log"
        start=$(date +%s)
        status=0
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L "$label" \
            ${left_out:+-LE "$left_out"} >"$log" 2>&1 || status=$?
        seconds=$(($(date +%s) - start))
        tests=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)/\1 of \2 failed/p' "$log")
        printf 'run %2d  %-10s %s  %4d s  load %s  %s\n' "$run" "$target" \
            "$([ $status -eq 0 ] && echo green || echo RED)" "$seconds" \
            "$(cut -d' ' -f1 /proc/loadavg)" "${tests:-}"
        if [ $status -ne 0 ]; then
            failed=$((failed + 1))
            grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|Not Run)\)' "$log" | sed 's/^/        /' || true
        fi
    done
done
echo "$((runs * $#)) label runs, $failed red; logs in $logs"
[ $failed -eq 0 ]
