#!/usr/bin/env bash
# Takes the pictures of docs/ from the real windows under Wine:
#   scripts/take_screenshots.sh [BUILD_DIR]    (default build/win32)
# main-window.png, the four editor dialogs (*-dialog.png),
# results-dialog.png, the same results once more under code page 1252
# (results-dialog-cp1252.png, Wine in en_US.UTF-8) and the road of one
# package (package-*.png: the save dialog, the stub's progress window, the
# applier's results). The picture tests write into the folder that
# SCREENSHOT_DIR names (BUILD_DIR/screenshots; the search notice and the
# item choice stay there) and skip when it is not set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
build=$(cd "${1:-$source/build/win32}" && pwd)
ninja -C "$build" authoring_win32_tests applier_win32_tests package_road_tests >/dev/null
shots=$build/screenshots
rm -rf "$shots" && mkdir -p "$shots/cp1252"
source "$here/lib/wine-env.sh"
wine_env_init "$build"
export SCREENSHOT_DIR
SCREENSHOT_DIR=$(wine_env_dos_path "$shots")

"$here/wine-run.sh" "$build/tests/authoring_win32/authoring_win32_tests.exe" \
  --gtest_filter='MainWindowScreenshot.*:DialogScreenshots.*'
"$here/wine-run.sh" "$build/tests/applier_win32/applier_win32_tests.exe" --gtest_filter='ResultsScreenshot.*'
SCREENSHOT_DIR=$(wine_env_dos_path "$shots/cp1252") WINE_ENV_LANG=en_US.UTF-8 \
  "$here/wine-run.sh" "$build/tests/applier_win32/applier_win32_tests.exe" --gtest_filter='ResultsScreenshot.*'
cp "$shots/cp1252/results-dialog.png" "$shots/results-dialog-cp1252.png"
bash "$source/tests/package_road/package_road.sh" road "$build/tests/package_road/package_road_tests.exe" >/dev/null

mkdir -p "$source/docs"
for name in main-window results-dialog results-dialog-cp1252 package-save-dialog package-progress package-results; do
  [ -f "$shots/$name.png" ] || { echo "take_screenshots: no $name.png was taken" >&2; exit 1; }
  "$here/png-shrink.sh" "$shots/$name.png" "$source/docs/$name.png"
done
for name in item-editor pair-editor title-editor about-box; do
  convert "$shots/$name.png" -crop "$(cat "$shots/$name.crop")" +repage "$source/docs/$name-dialog.png"
done
ls -l "$source"/docs/*.png
