#!/usr/bin/env bash
# Builds Quendro, the bare Qt baseline and the X client in one build type, in a
# build folder of their own, then runs the benchmark in a private Xvfb.
#   bench/run.sh [--runs N] [--idle S] [--only start,dialog,info,opens,bigfolders,windows] ...
# The build folder is build-bench/ unless QUENDRO_BENCH_BUILD names another.
# The windows series (the Windows program and baseline under Wine) needs the
# Windows build first: bash scripts/windows.sh, then --only windows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUENDRO_BENCH_BUILD:-build-bench}
bash scripts/setup.sh --tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRO_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${QUENDRO_BENCH_JOBS:-2}"
# The tests' Python package: the private X server, session bus, forms' layout
# and Wine session.
PYTHONPATH=$PWD/tests/support exec python3 bench/bench.py --build "$build" "$@"
