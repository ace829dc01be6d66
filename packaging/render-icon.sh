#!/usr/bin/env bash
# Renders the committed pictures of the icon from its SVG: the 256-pixel PNG (hicolor theme and the
# window icon) and the Windows .ico. Needs librsvg2-bin and imagemagick; run after editing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
svg=ua.mirvalt.Mirvalt2023.svg
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$tmp/$size.png"
done
cp "$tmp/256.png" ua.mirvalt.Mirvalt2023.png
convert "$tmp"/{16,24,32,48,64,256}.png mirvalt.ico
