#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Quendro (the program alone, not its
# tests) and starts it. Once built, build/src/quendro starts it again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quendro
exec build/src/quendro
