#!/usr/bin/env bash
# Renders set_tarvelmond_icon.mvg into ../set_tarvelmond.ico (32x32 and
# 16x16, 32-bit with alpha). Needs ImageMagick; run it after changing the
# drawing and commit the .ico, so the build itself needs no ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The drawing is passed inline: the usual policy forbids reading "@file".
convert -size 64x64 xc:none -draw "$(grep -v '^#' "$here/set_tarvelmond_icon.mvg")" "$tmp/icon64.png"
convert "$tmp/icon64.png" -filter Lanczos -resize 32x32 "$tmp/icon32.png"
convert "$tmp/icon64.png" -filter Lanczos -resize 16x16 "$tmp/icon16.png"
convert "$tmp/icon32.png" "$tmp/icon16.png" "$here/../set_tarvelmond.ico"
