#!/usr/bin/env bash
# Takes the pictures of the four dialogs into docs/:
#   scripts/take_dialog_screenshots.sh BUILD_DIR   (a MinGW build tree with authoring_tests built)
set -euo pipefail
build=$(cd "${1:?usage: take_dialog_screenshots.sh BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
shots=$build/dialog-screenshots
rm -rf "$shots" && mkdir -p "$shots"
source "$source/scripts/wine-env.sh"
wine_env_init "$build"
DIALOG_SCREENSHOTS=$(wine_env_dos_path "$shots") \
  "$source/scripts/wine-run.sh" "$build/tests/authoring/authoring_tests.exe" --gtest_filter='DialogScreenshots.*'
mkdir -p "$source/docs"
for name in item-editor pair-editor title-editor about-box; do
  convert "$shots/$name.png" -crop "$(cat "$shots/$name.crop")" +repage "$source/docs/$name-dialog.png"
done
ls -l "$source"/docs/*-dialog.png
