#!/usr/bin/env bash
# Installs the built project into a scratch DESTDIR, under two prefixes, and
# checks what a desktop gets: exactly the expected files, icons of the sizes
# their folders claim, a launcher entry and AppStream data that validate and
# point at each other, the program and the icon, and a manual page.
#   install-tree.sh BUILD_DIR
set -euo pipefail
build=$1
id=org.example.Quendro
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected_files() {
    echo bin/quendro
    echo share/applications/$id.desktop
    echo share/metainfo/$id.metainfo.xml
    echo share/icons/hicolor/scalable/apps/$id.svg
    for s in 16 32 48 64 128 256; do echo share/icons/hicolor/${s}x$s/apps/$id.png; done
    echo share/doc/quendro/copyright
    echo share/doc/quendro/changelog.gz
    echo share/man/man1/quendro.1.gz
}

check_prefix() {
    local prefix=$1
    local destdir=$scratch/dest$(echo "$prefix" | tr / _)
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
    local root=$destdir$prefix
    echo "-- prefix $prefix"

    local found
    found=$(cd "$destdir" && find . -type f | sed "s|^\.$prefix/||" | sort)
    if [ "$found" != "$(expected_files | sort)" ]; then
        fail "installed files under $prefix differ from the expected list:"
        diff <(expected_files | sort) <(echo "$found") || true
    fi
    [ -x "$root/bin/quendro" ] || fail "bin/quendro is not executable"

    for s in 16 32 48 64 128 256; do
        local size
        size=$(identify -format '%wx%h' "$root/share/icons/hicolor/${s}x$s/apps/$id.png")
        [ "$size" = "${s}x$s" ] || fail "the ${s}x$s icon is $size"
    done

    local desktop=$root/share/applications/$id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
    local icon exec
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    exec=$(sed -n 's/^Exec=//p' "$desktop")
    [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not in hicolor"
    [ -x "$root/bin/${exec%% *}" ] || fail "Exec=$exec is not the installed program"
    grep -qx 'Categories=.*Utility;.*' "$desktop" || fail "the entry is not in Utility"

    local metainfo=$root/share/metainfo/$id.metainfo.xml
    appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects the metainfo"
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"

    # The manual page reads without a complaint from groff.
    local page=$root/share/man/man1/quendro.1.gz warnings
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about quendro(1): $warnings"
    MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "quendro - show the full path" ||
        fail "quendro(1) has no NAME line"
}

check_prefix /usr
check_prefix /opt/quendro

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree: all checks passed"
