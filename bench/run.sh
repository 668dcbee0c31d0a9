#!/usr/bin/env bash
# Builds Quendro, the bare Qt baseline and the X client in one build type, in a
# build folder of their own, then runs the benchmark in a private Xvfb.
#   bench/run.sh [--runs N] [--idle S] [--only start,dialog,info,opens,bigfolders,windows] ...
# The build folder is build-bench/ unless QUENDRO_BENCH_BUILD names another.
# The windows series (the Windows program and baseline under Wine) needs the
# Windows build first: bash scripts/windows.sh, then --only windows.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
# The tests' Python package: the private X server, session bus, forms' layout
# and Wine session.
PYTHONPATH=$PWD/tests/support exec python3 bench/bench.py --build "$build" "$@"
