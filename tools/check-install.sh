#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop gets there: the program,
# its template where the program looks for it, the desktop entry, the icons, the layout files' type
# and the AppStream data, each checked by its own validator. Usage: tools/check-install.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=ua.mirvalt.Mirvalt2023
template=$(basename resources/*.xlt)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$prefix/bin/mirvalt" ] || fail "bin/mirvalt is missing or not executable"
# Beside the executable or in ../share/mirvalt/ from it: where the program looks.
cmp -s "resources/$template" "$prefix/bin/../share/mirvalt/$template" || fail "the template is not in share/mirvalt/"
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/256x256/apps/$id.png" \
         "share/mime/packages/mirvalt.xml"; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop"
# The entry starts the installed program and shows the installed icon.
grep -qx "Exec=mirvalt %f" "$desktop" || fail "the desktop entry does not start bin/mirvalt with the file"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon than the installed $id"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
# The AppStream file with the desktop entry it launches, as a software centre reads them.
appstreamcli validate-tree --no-net "$prefix"
# The type database built from the installed type: a broken file is refused, a good one gives the type.
XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" update-mime-database "$prefix/share/mime"
[ -s "$prefix/share/mime/application/x-mirvalt-layout.xml" ] || fail "the .blf type is not in the type database"
echo "check-install: the installed tree is complete and valid"
