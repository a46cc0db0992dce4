#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR under /usr, as a package would, and checks the
# tree: the program answers --version with the project's version, the menu entry and the
# AppStream metainfo validate, the icons stand at the hicolor sizes, the man page reads.
# Usage: check_install.sh BUILD_DIR VERSION [BIN_FOLDER]
set -euo pipefail
build=$1 version=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"
id=org.colourreflex.ColourReflex
fail() { echo "install check: $*" >&2; exit 1; }
bin=${3:-bin}  # the package's build puts a game in games/, as Debian does
expected=($bin/colour-reflex
          share/applications/$id.desktop
          share/metainfo/$id.metainfo.xml
          share/man/man6/colour-reflex.6.gz
          share/doc/colour-reflex/copyright
          share/doc/colour-reflex/changelog.gz
          share/icons/hicolor/scalable/apps/$id.svg)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
# Nothing else: every installed file is one of the above.
installed=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
listed=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$listed" ] || fail "the tree differs:"$'\n'"$(diff <(echo "$listed") <(echo "$installed"))"
[ -x "$root/$bin/colour-reflex" ] || fail "the program is not executable"
answer=$("$root/$bin/colour-reflex" --version)
[ "$answer" = "colour-reflex $version" ] || fail "--version answered '$answer'"
"$root/$bin/colour-reflex" --help | grep -q '^usage: colour-reflex' || fail "--help gave no usage"
for size in 16 48 512; do
    file "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" ||
        fail "the ${size}px icon is not ${size}x${size}"
done
gzip -t "$root/share/man/man6/colour-reflex.6.gz" || fail "the man page is no gzip file"
zcat "$root/share/man/man6/colour-reflex.6.gz" | grep -q "^\.TH COLOUR-REFLEX 6 .*$version" ||
    fail "the man page names no version"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (appstream)"
desktop-file-validate "$root/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml"; fail "metainfo"; }
grep -q "version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" || fail "metainfo names no release $version"
echo "installed tree checked: ${#expected[@]} files"
