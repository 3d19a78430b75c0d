#!/usr/bin/env bash
# The Debian package as a designer installs it: built by scripts/package.sh,
# unpacked into a temporary root, where the program must run and draw a level
# with the tiles from its data folder; the desktop entry, the metainfo and the
# package itself pass their validators.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/package.sh > /dev/null
scripts/install-deps.sh desktop-file-utils appstream lintian file > /dev/null

deb=$(ls -t build-package/pwkeditor_*.deb | head -n 1)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/pwkeditor"
export QT_QPA_PLATFORM=offscreen

"$program" --version | tee "$work/version.txt"
grep -q "^PWKEditor $version\$" "$work/version.txt"
metainfo="$work/root/usr/share/metainfo/com.harrowmoor.pwkeditor.metainfo.xml"
released=$(sed -n 's/.*<release version="'"$version"'" date="\([0-9-]*\)".*/\1/p' "$metainfo")
grep -q "^Release Date: $(date -u -d "$released" '+%-d %B %Y')\$" "$work/version.txt"

# Nothing beside the unpacked program: the tiles come from ../share/pwkeditor/images,
# with no warning line, and draw what the build's own program draws.
test ! -e "$work/root/usr/bin/images"
"$program" --render levels/portal-hop.txt --output "$work/level.png" > "$work/render.txt"
if [ -s "$work/render.txt" ]; then
  cat "$work/render.txt"
  echo "the unpacked program printed the lines above while drawing" >&2
  exit 1
fi
png=$(file -b "$work/level.png")
echo "level.png: $png"
[[ $png == "PNG image data, 1161 x 361,"* ]]
build-package/bin/pwkeditor --render levels/portal-hop.txt --output "$work/built.png" > /dev/null
cmp "$work/level.png" "$work/built.png"

for size in 16 24 32 48 64 128 256; do
  test -f "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/pwkeditor.png"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6
desktop-file-validate "$work/root/usr/share/applications/pwkeditor.desktop"
appstreamcli validate --no-net "$metainfo"
lintian --fail-on error --info "$deb"
