#!/bin/sh
# Builds the Debian package of a build folder, unpacks it into a scratch root
# with dpkg -x and checks what it holds: lintian finds no error or warning,
# the validators accept its desktop entry and metainfo, the icons and the
# screenshots have the sizes named, and the installed binary runs headless,
# and in a window with the system's fonts when a display server can be
# started.
#   package_test.sh BUILD_DIR SOURCE_DIR APP_ID VERSION PRIVACY_URL
set -eu
build=$1 source=$2 id=$3 version=$4 privacy=$5
scratch=$(mktemp -d "${TMPDIR:-/tmp}/edgewise-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
export LSAN_OPTIONS="suppressions=$source/tests/desktop/lsan.supp"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = edgewise ] || fail "the package is not called edgewise"
case $(field Version) in "$version"-[0-9]*) ;; *) fail "package version $(field Version) is not $version-N" ;; esac
for dep in libsdl2 fonts-dejavu-core; do
  field Depends | grep -q "$dep" || fail "the package does not depend on $dep"
done

# Every error and warning fails; informational tags are listed in the log.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1 ||
    { grep -v 'root privileges' "$scratch/lintian.log" >&2; fail "lintian does not accept the package"; }
else
  fail "no lintian (scripts/deps installs it)"
fi

root=$scratch/root
dpkg -x "$deb" "$root"
usr=$root/usr
bin=$usr/games/edgewise
doc=$usr/share/doc/edgewise
for f in games/edgewise "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg" share/doc/edgewise/copyright \
  share/doc/edgewise/changelog.Debian.gz share/man/man6/edgewise.6.gz; do
  [ -s "$usr/$f" ] || fail "$f is missing"
done
fonts=$(find "$root" -iname '*.ttf' -o -iname '*.otf')
[ -z "$fonts" ] || fail "the package carries fonts of its own: $fonts"

# Width and height of a PNG are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for n in 16 24 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${n}x$n/apps/$id.png
  [ -s "$png" ] || fail "no $n px icon"
  size=$(png_size "$png")
  [ "$size" = "${n}x$n" ] || fail "the $n px icon is $size"
done

metainfo=$usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$metainfo" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli does not accept the metainfo"; }
! grep -n '@[A-Z_]*@' "$metainfo" "$doc/copyright" || fail "a build setting was not filled in"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no licence"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
# Every screenshot the metainfo names is in the package, at the size it says.
sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\1x\2 \3|p' \
  "$metainfo" >"$scratch/shots.txt"
[ -s "$scratch/shots.txt" ] || fail "the metainfo names no screenshot"
while read -r size name; do
  [ -s "$doc/screenshots/$name" ] || fail "screenshot $name is not in the package"
  got=$(png_size "$doc/screenshots/$name")
  [ "$got" = "$size" ] || fail "screenshot $name is $got, the metainfo says $size"
done <"$scratch/shots.txt"

[ "$("$bin" --version)" = "edgewise $version" ] || fail "--version says $("$bin" --version)"
grep -qaF "$privacy" "$bin" || fail "the binary does not hold the privacy page $privacy"
class=$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/$id.desktop")

"$bin" --headless --profile "$scratch/profile.db" --seed 3 --now "2026-12-23 12:00:00" \
  --autoplay --frames 3000 --dump "$scratch/dump.json"
grep -q '"name": "' "$scratch/dump.json" || fail "the installed binary wrote no dump"

command -v xvfb-run >/dev/null || { echo "package test: no xvfb-run, window not tried"; exit 0; }
# In a window: the first frame drawn with the system's fonts, and the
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
env -u EDGEWISE_FONT xvfb-run -a -s "-screen 0 1280x1024x24" sh "$scratch/window.sh" ||
  { cat "$scratch/window.out" >&2; fail "the installed game did not run in a window"; }
grep -q "\"$class\", \"$class\"" "$scratch/class.txt" ||
  fail "window class $(cat "$scratch/class.txt") is not StartupWMClass=$class"
echo "package test: $(basename "$deb") installs and runs; lintian: $(grep -c '^[EWI]:' "$scratch/lintian.log" || true) tags, none an error or warning"
