#!/usr/bin/env bash
# Makes the Windows Qt that Quendro's Windows build links: Qt 6.4.2's qtbase
# (Core, Gui, Widgets, Test, Concurrent, Xml; the windows platform plugin and
# styles) cross-built with Debian's mingw-w64 from Debian's own qt6-base
# source package, the same version as the host tools (moc, uic, rcc) it uses
# from qt6-base-dev-tools. Release, shared, no OpenGL, bundled third-party
# libraries. About 50 minutes on 2 cores, so the result is kept in a cache
# outside the work tree and reused:
#
#   scripts/windows-qt-kit.sh                 prints the kit's folder, building it if missing
#   scripts/windows-qt-kit.sh --from FILE     unpacks a kit made by --pack (or by an
#                                             earlier run elsewhere) instead of building
#   scripts/windows-qt-kit.sh --pack FILE     packs the cached kit into FILE (.tar.xz)
#   scripts/windows-qt-kit.sh --source        only fetches and unpacks the source (a check of
#                                             the first steps), prints its folder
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

complete() { [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] && [ -f "$1/bin/Qt6Widgets.dll" ] &&
             [ -f "$1/plugins/platforms/qwindows.dll" ]; }

case "${1:-}" in
--from)
    if ! complete "$kit"; then
        echo "Unpacking the Windows Qt from $2 into $cache" >&2
        rm -rf "$kit" "$kit.unpacking"
        mkdir -p "$kit.unpacking"
        tar -C "$kit.unpacking" -xJf "$2"
        complete "$kit.unpacking/$name" || { echo "$2 holds no $name kit" >&2; exit 1; }
        mv "$kit.unpacking/$name" "$kit"
        rm -rf "$kit.unpacking"
    fi
    echo "$kit"; exit 0 ;;
--pack)
    complete "$kit" || { echo "no kit in $kit to pack" >&2; exit 1; }
    tar -C "$cache" -cJf "$2" "$name"
    echo "$2"; exit 0 ;;
""|--source) ;;
*) echo "usage: $0 [--from FILE | --pack FILE | --source]" >&2; exit 2 ;;
esac

if [ "${1:-}" != --source ] && complete "$kit"; then echo "$kit"; exit 0; fi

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
src=$work/qtbase-everywhere-src-$qt_version
if [ ! -d "$src" ]; then
    echo "Fetching Debian's qt6-base $source_version source" >&2
    apt-get "${apt_private[@]}" -qq update >&2
    (cd "$work" && apt-get "${apt_private[@]}" source --download-only "qt6-base=$source_version" >&2)
    tar -C "$work" -xJf "$work/qt6-base_${qt_version}+dfsg.orig.tar.xz"
    # 6.4.2's Windows platform plugin tests the dynamic-GL feature without
    # asking whether OpenGL is there at all; without OpenGL it then fails to
    # compile.
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
fi
[ "${1:-}" = --source ] && { echo "$src"; exit 0; }

# -- the build ------------------------------------------------------------------
# Built in a folder of its own, installed beside the final place and moved
# there whole, so an interrupted run never leaves a kit that looks complete.
# Qt's CMake packages find their files relative to themselves, so the kit
# works wherever it lies; the toolchain it was made with goes inside it.
echo "Building the Windows Qt in $work/build (about 50 minutes on 2 cores)" >&2
rm -rf "$kit.building"
mkdir -p "$kit.building"
cp "$toolchain" "$kit.building/mingw-toolchain.cmake"
map="-ffile-prefix-map=$work=/usr/src/qt"
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$kit.building/mingw-toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$kit.building" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
    -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF >&2
cmake --build "$work/build" -j "${QUENDRO_JOBS:-$(nproc)}" >&2
cmake --install "$work/build" >&2
mv "$kit.building" "$kit"
rm -rf "$work"
complete "$kit"
echo "$kit"
