#!/bin/sh
# Builds the Debian package of a build folder, unpacks it into a scratch root
# with dpkg -x and checks what it holds: the validators accept its desktop
# entry and metainfo, the icons have their sizes, and the installed binary
# runs headless, and in a window with the installed fonts when a display
# server can be started.
#   package_test.sh BUILD_DIR SOURCE_DIR APP_ID
set -eu
build=$1 source=$2 id=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/edgewise-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = edgewise ] || fail "the package is not called edgewise"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
root=$scratch/root
dpkg -x "$deb" "$root"
usr=$root/usr
bin=$usr/bin/edgewise

for f in bin/edgewise share/edgewise/fonts/DejaVuSans.ttf share/edgewise/fonts/DejaVuSans-Bold.ttf \
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -s "$usr/$f" ] || fail "$f is missing"
done
for n in 16 24 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${n}x$n/apps/$id.png
  [ -s "$png" ] || fail "no $n px icon"
  # Width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
  [ "$size" = "${n}x$n" ] || fail "the $n px icon is $size"
done

desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli does not accept the metainfo"; }
class=$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/$id.desktop")

"$bin" --headless --profile "$scratch/profile.db" --seed 3 --now "2026-12-23 12:00:00" \
  --autoplay --frames 3000 --dump "$scratch/dump.json"
grep -q '"name": "' "$scratch/dump.json" || fail "the installed binary wrote no dump"

command -v xvfb-run >/dev/null || { echo "package test: no xvfb-run, window not tried"; exit 0; }
export LSAN_OPTIONS="suppressions=$source/tests/desktop/lsan.supp"
# In a window: the first frame drawn with the installed fonts, and the
# window's class is the one the desktop entry names.
cat >"$scratch/window.sh" <<SH
"$bin" --software --profile :memory: >"$scratch/window.out" 2>&1 &
game=\$!
for i in \$(seq 100); do
  w=\$(xwininfo -root -tree | awk '/"Edgewise"/ {print \$1; exit}')
  [ -n "\$w" ] && break
  sleep 0.1
done
[ -n "\$w" ] && xprop -id "\$w" WM_CLASS >"$scratch/class.txt"
kill -TERM \$game
wait \$game
SH
: >"$scratch/class.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$scratch/window.sh" ||
  { cat "$scratch/window.out" >&2; fail "the installed game did not run in a window"; }
grep -q "\"$class\", \"$class\"" "$scratch/class.txt" ||
  fail "window class $(cat "$scratch/class.txt") is not StartupWMClass=$class"
# An unreadable installed font stops the start and is named, so the fonts
# above came from the package and not from the system.
: >"$usr/share/edgewise/fonts/DejaVuSans.ttf"
if xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --software --profile :memory: \
  --exit-after-first-frame >"$scratch/nofont.out" 2>&1; then
  fail "the game started without its installed font"
fi
grep -q "$usr/share/edgewise/fonts/DejaVuSans.ttf" "$scratch/nofont.out" ||
  fail "the font error does not name the installed font: $(cat "$scratch/nofont.out")"
echo "package test: $(basename "$deb") installs and runs"
