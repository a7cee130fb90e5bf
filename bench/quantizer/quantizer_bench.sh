#!/usr/bin/env bash
# The error of build's colour reduction beside pngquant's with the same 255 colours (colour 0 is
# the transparent one), each flattened on black and compared with the source flattened on black
# (ImageMagick's compare -metric RMSE; the figure in brackets is the error as a fraction of 255).
# The editor's palette has 6 bits a component, so the source rounded to 6 bits is printed too, and
# pngquant held to 6 bits (--posterize 2) beside its default.
# Inputs: firefox-esr's 128 x 128 icon, and a photographic animation, gdk-pixbuf's tests'
# circular-table.gif (640 x 360, 9 frames of 256 colours), reduced to a quarter with --fit
# 160x90, area averaging, which makes thousands of colours. The source for that comparison is the
# frames reduced by ImageMagick's box filter (the same averaging at a whole-number step), stacked
# into one image, so that pngquant too chooses one palette for all of them.
#   quantizer_bench.sh QEPTOOL
set -euo pipefail
qeptool=$(realpath "$1")
icon=/usr/share/icons/hicolor/128x128/apps/firefox-esr.png
animation=/usr/libexec/installed-tests/gdk-pixbuf/circular-table.gif
fit=160x90
for tool in pngquant convert compare; do
  command -v "$tool" > /dev/null || { echo "quantizer_bench.sh: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

flatten() { convert "$@" -background black -alpha remove -alpha off -depth 8 PNG24:flat.png; }
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 || true; }

# The set's pictures, stacked top to bottom and flattened, as PNG24:$2.
built_pictures() {
  rm -rf pictures
  "$qeptool" export "$1" --palette set.col --png pictures
  convert pictures/0*.png -background black -alpha remove -alpha off -append -depth 8 "PNG24:$2"
}

compare_on() {
  local label=$1 input=$2
  shift 2
  # The source as build sees it, and stacked for pngquant.
  if [ "$label" = icon ]; then
    convert "$input" PNG32:source.png
  else
    convert "$input" -coalesce -filter box -resize "$fit" -background none -append PNG32:source.png
  fi
  flatten source.png && mv flat.png source-flat.png
  # What no palette of the DAC's 6-bit components can beat.
  convert source-flat.png -fx "round(u * 63) / 63" -depth 8 PNG24:six-bits.png
  printf '%-9s source in 6 bits:          %s\n' "$label" "$(rmse source-flat.png six-bits.png)"
  for posterize in 0 2; do
    pngquant 255 --force --posterize "$posterize" --output pngquant.png source.png
    flatten pngquant.png && mv flat.png pngquant-flat.png
    printf '%-9s pngquant 255 --posterize %s: %s\n' "$label" "$posterize" \
      "$(rmse source-flat.png pngquant-flat.png)"
  done
  for dither in "" --dither; do
    "$qeptool" build "$input" "$@" $dither -o set.qep --palette-out set.col 2> /dev/null
    built_pictures set.qep built.png
    printf '%-9s qeptool build%-13s %s\n' "$label" "$dither:" "$(rmse source-flat.png built.png)"
  done
}

compare_on icon "$icon"
compare_on animation "$animation" --fit "$fit" --resample area
