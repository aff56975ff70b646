#!/bin/sh
# Renders the toolbar pictures (*.svg) into the PNGs the program ships
# (Qt reads PNG without extra plugins). Run after changing a picture.
cd "$(dirname "$0")" || exit 1
for f in *.svg; do
  convert -background none -density 96 "$f" -resize 32x32 "${f%.svg}.png" || exit 1
done
