#!/usr/bin/env bash
# Makes the Windows Qt that Quendro's Windows build links: Qt 6.4.2's qtbase
# (Core, Gui, Widgets, Test, Concurrent, Xml; the windows platform plugin and
# styles) cross-built with Debian's mingw-w64 from Debian's own qt6-base
# source package, the same version as the host tools (moc, uic, rcc) it uses
# from qt6-base-dev-tools, with the fixes in scripts/windows-qt-kit/*.patch.
# Release, shared, no OpenGL, bundled third-party libraries. About 50 minutes
# on 2 cores, so the result is kept in a cache outside the work tree and
# reused:
#
#   scripts/windows-qt-kit.sh                 prints the kit's folder, building it if missing
#   scripts/windows-qt-kit.sh --from FILE     unpacks a kit made by --pack (or by an
#                                             earlier run elsewhere) instead of building;
#                                             refuses (exit 3) one of another recipe
#   scripts/windows-qt-kit.sh --pack FILE     packs the cached kit into FILE (.tar.xz)
#   scripts/windows-qt-kit.sh --source        only fetches, unpacks and patches the source (a
#                                             check of the first steps), prints its folder
#   scripts/windows-qt-kit.sh --recipe        prints the recipe's stamp
#
# A kit holds the stamp of the recipe it was made by (the source version, the
# patches and the configure options) in its file quendro-recipe; a kit of
# another recipe, or of none, is never used: the cached one is built anew,
# and --from refuses it.
#
# The cache is $QUENDRO_CACHE (default ~/.cache/quendro). Everything but the
# last line goes to stderr, so `kit=$(scripts/windows-qt-kit.sh)` works.
set -euo pipefail

qt_version=6.4.2
source_version=6.4.2+dfsg-10
name=qt-$qt_version-mingw-x86_64
cache=${QUENDRO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quendro}
kit=$cache/$name
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../cmake/mingw-w64-x86_64.cmake
patches=("$here"/windows-qt-kit/*.patch)
options=(
    -G Ninja -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
    -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
)
recipe=$({ echo "$source_version"; printf '%s\n' "${options[@]}"; cat "${patches[@]}"; } |
         sha256sum | cut -c1-16)

complete() { [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$1/bin/Qt6Widgets.dll" ] &&
             [ -f "$1/plugins/platforms/qwindows.dll" ]; }
current() { complete "$1" && [ "$(cat "$1/quendro-recipe" 2>/dev/null)" = "$recipe" ]; }

case "${1:-}" in
--from)
    if ! current "$kit"; then
        echo "Unpacking the Windows Qt from $2 into $cache" >&2
        rm -rf "$kit.unpacking"
        mkdir -p "$kit.unpacking"
        tar -C "$kit.unpacking" -xJf "$2"
        complete "$kit.unpacking/$name" || { echo "$2 holds no $name kit" >&2; exit 1; }
        if ! current "$kit.unpacking/$name"; then
            rm -rf "$kit.unpacking"
            echo "$2 holds a kit of another recipe than $recipe: not used" >&2
            exit 3
        fi
        rm -rf "$kit"
        mv "$kit.unpacking/$name" "$kit"
        rm -rf "$kit.unpacking"
    fi
    echo "$kit"; exit 0 ;;
--pack)
    current "$kit" || { echo "no kit of recipe $recipe in $kit to pack" >&2; exit 1; }
    tar -C "$cache" -cJf "$2" "$name"
    echo "$2"; exit 0 ;;
--recipe) echo "$recipe"; exit 0 ;;
""|--source) ;;
*) echo "usage: $0 [--from FILE | --pack FILE | --source | --recipe]" >&2; exit 2 ;;
esac

if [ "${1:-}" != --source ] && current "$kit"; then echo "$kit"; exit 0; fi

# -- the source, through a private apt configuration -------------------------
# The system's apt configuration is left as it is: a sources list of our own
# with the deb-src line, and lists and archives in the cache.
work=$cache/build-$name
apt=$work/apt
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
cat >"$apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SOURCES
apt_private=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
             -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives"
             -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="")
# The source is unpacked and patched afresh for every recipe.
src=$work/qtbase-everywhere-src-$qt_version
if [ "$(cat "$src.recipe" 2>/dev/null)" != "$recipe" ]; then
    rm -rf "$src" "$src.recipe" "$work/build"
    if [ ! -f "$work/qt6-base_${qt_version}+dfsg.orig.tar.xz" ]; then
        echo "Fetching Debian's qt6-base $source_version source" >&2
        apt-get "${apt_private[@]}" -qq update >&2
        (cd "$work" && apt-get "${apt_private[@]}" source --download-only "qt6-base=$source_version" >&2)
    fi
    tar -C "$work" -xJf "$work/qt6-base_${qt_version}+dfsg.orig.tar.xz"
    for p in "${patches[@]}"; do
        patch -d "$src" -p1 --forward --quiet <"$p" >&2
    done
    echo "$recipe" >"$src.recipe"
fi
[ "${1:-}" = --source ] && { echo "$src"; exit 0; }

# -- the build ------------------------------------------------------------------
# Built in a folder of its own, installed beside the final place and moved
# there whole, so an interrupted run never leaves a kit that looks complete.
# Qt's CMake packages find their files relative to themselves, so the kit
# works wherever it lies; the toolchain it was made with goes inside it.
echo "Building the Windows Qt of recipe $recipe in $work/build (about 50 minutes on 2 cores)" >&2
rm -rf "$kit.building"
mkdir -p "$kit.building"
cp "$toolchain" "$kit.building/mingw-toolchain.cmake"
map="-ffile-prefix-map=$work=/usr/src/qt"
cmake -S "$src" -B "$work/build" "${options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$kit.building/mingw-toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$kit.building" \
    -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" >&2
cmake --build "$work/build" -j "${QUENDRO_JOBS:-$(nproc)}" >&2
cmake --install "$work/build" >&2
echo "$recipe" >"$kit.building/quendro-recipe"
rm -rf "$kit"
mv "$kit.building" "$kit"
rm -rf "$work"
complete "$kit"
echo "$kit"
