#!/usr/bin/env bash
# Builds the Debian package of the built project with CPack and checks its
# control data: computed library dependencies, the packages the program loads
# at run time without linking them, the recommended Qt translations and Qt
# Wayland platform, the files a desktop and a Debian system need; that the
# program is hardened; and that lintian, Debian's package checker, reports
# no error, no warning and no hardening note.
#   build-deb.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
rm -rf "$out/_CPack_Packages"
debs=("$out"/quendro_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single quendro_*.deb in $out"; exit 1; }
deb=${debs[0]}
echo "-- $(basename "$deb")"
dpkg-deb --info "$deb" control

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(field Package)" = quendro ] || fail "the package is called $(field Package)"
depends=$(field Depends)
# From dpkg-shlibdeps: the Qt libraries the program links, with versions.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends has no computed $lib: $depends"
done
# Loaded at run time, so no tool can find them in the program.
for pkg in fonts-wine fonts-liberation libqt6svg6; do
    grep -Eq "(^|, )$pkg(,|$| )" <<<"$depends" || fail "Depends lacks $pkg: $depends"
done
[ "$(field Recommends)" = "qt6-translations-l10n, qt6-wayland" ] || fail "Recommends is '$(field Recommends)'"
[ "$(field Suggests)" = "qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme" ] ||
    fail "Suggests is '$(field Suggests)'"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/quendro \
    ./usr/share/applications/org.example.Quendro.desktop \
    ./usr/share/metainfo/org.example.Quendro.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Quendro.svg \
    ./usr/share/icons/hicolor/256x256/apps/org.example.Quendro.png \
    ./usr/share/man/man1/quendro.1.gz \
    ./usr/share/doc/quendro/copyright \
    ./usr/share/doc/quendro/changelog.gz; do
    grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done

# The program as shipped is hardened as Debian builds its packages (in an
# optimised build: QUENDRO_HARDENED=1, set by tests/deb/CMakeLists.txt), and
# lintian's hardening notes agree.
hardened=${QUENDRO_HARDENED:-0}
if [ "$hardened" = 1 ]; then
    unpacked=$out/unpacked
    dpkg-deb -x "$deb" "$unpacked"
    echo "-- hardening"
    python3 -m quendro_test.hardening --own "$unpacked/usr/bin/quendro" || fail "the program is not hardened"
    # Control-flow protection shows in the objects our code is built into: the
    # linker drops the program's mark, as Debian 12's own start files have none.
    mapfile -t objects < <(find "$build/src" -name '*.o')
    python3 -m quendro_test.hardening --cet "${objects[@]}" >"$out/cet.log" || {
        grep lacks "$out/cet.log"
        fail "our code is built without control-flow protection"
    }
    echo "${#objects[@]} objects with control-flow protection"
fi

# Every tag at warning level or above fails; the informational ones are shown.
# (As root lintian says on standard error that it is best not run as root.)
if command -v lintian >/dev/null; then
    echo "-- lintian"
    status=0
    lintian --display-info --fail-on error,warning "$deb" \
        >"$out/lintian.log" 2>"$out/lintian.err" || status=$?
    cat "$out/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian exits with status $status: $(grep -v 'root privileges' "$out/lintian.err")"
    if [ "$hardened" = 1 ] && grep -q hardening- "$out/lintian.log"; then
        fail "lintian finds the program not hardened"
    fi
else
    fail "lintian is not installed: run scripts/setup.sh"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package: all checks passed"
