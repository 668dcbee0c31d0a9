#!/usr/bin/env bash
# Builds Quendro, the bare Qt baseline and the X client as bench/run.sh does,
# then measures the program's own Open dialog beside Qt's, GTK's (and KDE's,
# when kdialog is installed) and `ls -l`, in a private Xvfb.
#   bench/open_dialog.sh [--only start,open,big,stall] [--big-sizes N,M] [--big-runs R,S] ...
# The build folder is build-bench/ unless QUENDRO_BENCH_BUILD names another.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build.sh
# The tests' Python package: the private X server, session bus and the
# stalling share.
PYTHONPATH=$PWD/tests/support exec python3 bench/open_dialog.py --build "$build" "$@"
