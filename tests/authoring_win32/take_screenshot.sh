#!/usr/bin/env bash
# Takes docs/main-window.png: the real main window with a few rows and the
# status bar, under Xvfb. Usage: take_screenshot.sh BUILD_DIR (a cross build
# in which authoring_tests is built).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: take_screenshot.sh BUILD_DIR}" && pwd)
rm -f "$build/main-window.png"
# The build tree is drive w: of the test prefix.
TARVELMOND_SCREENSHOT='w:\main-window.png' "$source_dir/scripts/wine-run.sh" \
  "$build/tests/authoring/authoring_tests.exe" --gtest_filter=MainWindowScreenshot.*
[ -f "$build/main-window.png" ] || { echo "take_screenshot: no picture was taken" >&2; exit 1; }
if [ -x "$source_dir/scripts/png-shrink.sh" ]; then
  "$source_dir/scripts/png-shrink.sh" "$build/main-window.png" "$source_dir/docs/main-window.png"
else
  convert "$build/main-window.png" -strip -define png:compression-level=9 "$source_dir/docs/main-window.png"
fi
echo "wrote $source_dir/docs/main-window.png"
