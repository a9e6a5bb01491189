#!/bin/sh
# Makes the store screenshots the metainfo names (packaging/screenshots/),
# with the release build in a 450 x 800 window under Xvfb. Run it by hand
# after a change of looks; the files are committed and published with the
# release.
set -eu
cd "$(dirname "$0")/.."
game=build/release/src/edgewise
out=packaging/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {
  printf '%b' "$2" >"$tmp/script.txt"
  rm -f "$tmp"/profile.db*
  xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --software --profile "$tmp/profile.db" \
    --seed 11 --now "2026-12-23 12:00:00" --script "$tmp/script.txt" --screenshot "$out/$1.png"
}
shot menu 'wait 5\ntap ContinuePressed\nwait 20\n'
shot play 'wait 5\ntap ContinuePressed\nwait 20\ntap ColorPlay\nwait 40\n'
shot shop 'wait 5\ntap ContinuePressed\nwait 20\ntap OpenShop\nwait 30\n'
