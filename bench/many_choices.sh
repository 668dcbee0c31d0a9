#!/usr/bin/env bash
# Memory over many choices in one run: the main window and the real Open
# dialog, each choice typed, picked in the list or double-clicked and then
# checked (tests/tst_manychoices.cpp). Prints the resident memory after the
# first 100 choices, the baseline, beside the memory after the last, for each
# count given; with --leaks also runs the largest count once more in the
# sanitizer build and tells what LeakSanitizer found.
#   bench/many_choices.sh [--leaks] [CHOICES ...]      (default: 1000)
# Build folders: build-choices/ and build-choices-asan/, or QUENDRO_BENCH_BUILD
# and QUENDRO_BENCH_ASAN_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."

leaks=0
counts=()
for arg in "$@"; do
    case $arg in
    --leaks) leaks=1 ;;
    *[!0-9]* | '') echo "usage: $0 [--leaks] [CHOICES ...]" >&2; exit 2 ;;
    *) counts+=("$arg") ;;
    esac
done
[ ${#counts[@]} -gt 0 ] || counts=(1000)
jobs=${QUENDRO_BENCH_JOBS:-2}

bash scripts/setup.sh --tests
build=${QUENDRO_BENCH_BUILD:-build-choices}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target tst_manychoices

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() { # build-folder choices
    env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$home" \
        QUENDRO_CHOICES="$2" "$1/tests/tst_manychoices" -maxwarnings 0
}

printf '%-8s %14s %14s %10s %16s\n' choices 'after 100 KiB' 'after all KiB' 'growth' 'bytes a choice'
for n in "${counts[@]}"; do
    out=$(run "$build" "$n" 2>&1) || { echo "$out" | tail -20; exit 1; }
    line=$(grep '^choices:' <<<"$out")
    # choices: N; resident after 100: A KiB; after N: B KiB; growth: G KiB (P bytes a choice)
    read -r a b g p < <(sed -E 's/.*after 100: ([0-9]+) KiB; after [0-9]+: ([0-9]+) KiB; growth: (-?[0-9]+) KiB \((-?[0-9.]+) bytes.*/\1 \2 \3 \4/' <<<"$line")
    printf '%-8s %14s %14s %10s %16s\n' "$n" "$a" "$b" "$g KiB" "$p"
done

if [ "$leaks" = 1 ]; then
    asan=${QUENDRO_BENCH_ASAN_BUILD:-build-choices-asan}
    cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDRO_SANITIZE=ON >/dev/null
    cmake --build "$asan" -j "$jobs" --target tst_manychoices
    n=${counts[-1]}
    status=0
    out=$(ASAN_OPTIONS=detect_leaks=1 run "$asan" "$n" 2>&1) || status=$?
    if grep -q 'ERROR: LeakSanitizer' <<<"$out"; then
        echo "LeakSanitizer after $n choices: leaks found"
        grep -A12 'ERROR: LeakSanitizer' <<<"$out" | head -40
        exit 1
    elif [ "$status" != 0 ]; then
        echo "the sanitizer run failed ($status):"
        echo "$out" | tail -20
        exit 1
    fi
    # Its resident memory is no measure: the sanitizers hold freed memory back.
    echo "LeakSanitizer after $n choices: no leaks"
fi
