#!/usr/bin/env bash
# The committed icon pictures are what res/make-icons.sh makes from
# res/quendro.svg today: a drawing changed without running the script fails.
#   icons-current.sh SOURCE_DIR
set -euo pipefail
res=$1/res
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$res/make-icons.sh" "$fresh"
failures=0
for f in quendro-16.png quendro-32.png quendro-48.png quendro-64.png quendro-128.png \
    quendro-256.png quendro.ico; do
    # Pixels, not bytes: another encoder version may pack the same picture differently.
    frames=$(identify -format '%wx%h ' "$res/$f")
    if [ "$frames" != "$(identify -format '%wx%h ' "$fresh/$f")" ]; then
        echo "FAIL: $f has frames $frames, the script makes $(identify -format '%wx%h ' "$fresh/$f")"
        failures=$((failures + 1))
        continue
    fi
    n=$(identify -format '%n\n' "$res/$f" | head -1)
    for ((i = 0; i < n; i++)); do
        if ! differ=$(compare -metric AE "$res/$f[$i]" "$fresh/$f[$i]" null: 2>&1); then
            echo "FAIL: $f (frame $i) differs from what res/make-icons.sh makes: $differ pixels"
            failures=$((failures + 1))
        fi
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "icons: the committed pictures match res/quendro.svg"
