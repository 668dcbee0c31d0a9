#!/usr/bin/env bash
# The Windows program: sets up a Debian 12 machine for it (scripts/setup.sh
# --windows, and the Windows Qt through scripts/windows-qt-kit.sh, built once
# into ~/.cache/quendro), cross-builds it with mingw-w64 and leaves in
# build-windows/:
#   Quendro/    the portable folder: quendro.exe and what it loads
#   package/    the installer (NSIS) and the same folder as a ZIP
# With --test it then runs every Windows test under Wine (ctest -L windows).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in ""|--test) ;; *) echo "usage: $0 [--test]" >&2; exit 2 ;; esac
bash scripts/setup.sh --windows
kit=$(bash scripts/windows-qt-kit.sh)
jobs=$(nproc)

cmake -S . -B build-windows -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$kit" -DCMAKE_BUILD_TYPE=Release -DQUENDRO_BENCH=ON
cmake --build build-windows -j "$jobs"
echo "Portable folder: build-windows/Quendro; installer and ZIP: build-windows/package"

if [ "${1:-}" = --test ]; then
    ctest --test-dir build-windows --output-on-failure -j "$jobs" -L windows
fi
