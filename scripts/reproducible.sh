#!/usr/bin/env bash
# Checks that what is handed out can be rebuilt bit for bit from its source:
# builds the last commit twice, from two clones in two folders of different
# names, one after the other (so at two times) and with two umasks, then
# compares the Debian package, quendro.exe, the ZIP and the Windows installer
# byte for byte. Both builds take their time from the commit
# (SOURCE_DATE_EPOCH is left unset, so the default is what is checked).
#   reproducible.sh [--linux-only]
# Needs what scripts/setup.sh and scripts/setup.sh --windows install and the
# Windows Qt (scripts/windows-qt-kit.sh); leaves everything in
# build-reproducible/. Where the two differ it says which files and, where
# Debian's diffoscope is installed, shows how (diffoscope is large, so it is
# not installed for this: `apt-get install diffoscope` where a failure needs
# it). Exit status 1 when anything differs.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in ""|--linux-only) ;; *) echo "usage: $0 [--linux-only]" >&2; exit 2 ;; esac
root=$PWD
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "reproducible.sh: uncommitted changes are left out; building $commit" >&2
bash scripts/setup.sh
windows=0
if [ "${1:-}" != --linux-only ]; then
    windows=1
    bash scripts/setup.sh --windows
    kit=$(bash scripts/windows-qt-kit.sh)
fi
jobs=$(nproc)
out=$root/build-reproducible
rm -rf "$out"

build() { # build FOLDER UMASK
    local dir=$1
    (
        umask "$2"
        unset SOURCE_DATE_EPOCH
        git clone -q --no-local "$root" "$dir"
        git -C "$dir" checkout -q --detach "$commit"
        cd "$dir"
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
        cmake --build build -j "$jobs" >/dev/null
        (cd build && cpack -G DEB -B "$dir/deb" >/dev/null)
        if [ "$windows" = 1 ]; then
            cmake -S . -B build-windows -G Ninja \
                -DCMAKE_TOOLCHAIN_FILE="$dir/cmake/mingw-w64-x86_64.cmake" \
                -DCMAKE_PREFIX_PATH="$kit" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
            cmake --build build-windows -j "$jobs" >/dev/null
        fi
    )
}

started=$(date +%s)
echo "-- first build, in $out/a"
build "$out/a" 022
echo "-- second build, in $out/second-build-elsewhere ($(($(date +%s) - started)) s after the first began)"
build "$out/second-build-elsewhere" 002

name=quendro-1.0.0-windows-x86_64
outputs=(deb/quendro_1.0.0_amd64.deb)
if [ "$windows" = 1 ]; then
    outputs+=(build-windows/Quendro/quendro.exe build-windows/package/$name.zip build-windows/package/$name.exe)
fi
failures=0
for f in "${outputs[@]}"; do
    a=$out/a/$f
    b=$out/second-build-elsewhere/$f
    if cmp -s "$a" "$b"; then
        echo "same: $f ($(sha256sum <"$a" | cut -c1-16))"
    else
        echo "DIFFERENT: $f"
        failures=$((failures + 1))
        if command -v diffoscope >/dev/null; then
            diffoscope --text "$out/$(basename "$f").diffoscope.txt" "$a" "$b" >/dev/null || true
            head -n 60 "$out/$(basename "$f").diffoscope.txt"
        fi
    fi
done
echo "-- $(($(date +%s) - started)) s for both builds"
[ "$failures" -eq 0 ] || { echo "reproducible.sh: $failures of ${#outputs[@]} differ" >&2; exit 1; }
echo "reproducible: all ${#outputs[@]} the same"
