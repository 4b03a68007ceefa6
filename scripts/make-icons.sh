#!/usr/bin/env bash
# Rasterises icons/vellumio.svg into every icon the build and the packages
# use. The outputs are committed, so builds never need these tools; rerun this
# after changing the SVG.
#
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/icons"
svg="$icons/vellumio.svg"
app_id="br.korvane.vellumio"

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "make-icons: $tool is missing" >&2; exit 1; }
done

render() {  # size, output file
  mkdir -p "$(dirname "$2")"
  rsvg-convert --width "$1" --height "$1" --format png "$svg" --output "$2"
}

render 32 "$icons/32x32.png"
render 128 "$icons/128x128.png"
render 256 "$icons/128x128@2x.png"

for size in 16 24 32 48 64 128 256 512; do
  render "$size" "$icons/hicolor/${size}x${size}/apps/$app_id.png"
done
mkdir -p "$icons/hicolor/scalable/apps"
cp "$svg" "$icons/hicolor/scalable/apps/$app_id.svg"

# The Windows-style icon group: six sizes, each drawn from the SVG rather
# than scaled from another bitmap.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames=()
for size in 16 24 32 48 64 256; do
  render "$size" "$work/$size.png"
  frames+=("$work/$size.png")
done
convert "${frames[@]}" "$icons/icon.ico"

echo "make-icons: wrote $(find "$icons" -name '*.png' -o -name '*.ico' | wc -l) files"
