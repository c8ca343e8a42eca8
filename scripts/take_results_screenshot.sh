#!/usr/bin/env bash
# Takes docs/results-dialog.png, the applier's results dialog with found and
# not-found rows:
#   scripts/take_results_screenshot.sh [BUILD_DIR]   (default build/win32)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build/win32}" && pwd)
ninja -C "$build" applier_tests >/dev/null
shots=$build/applier-screenshot
rm -rf "$shots" && mkdir -p "$shots"
source "$source/scripts/wine-env.sh"
wine_env_init "$build"
APPLIER_SCREENSHOT="$(wine_env_dos_path "$shots")\\results-dialog.png" \
  "$source/scripts/wine-run.sh" "$build/tests/applier/applier_tests.exe" --gtest_filter='ResultsScreenshot.*'
mkdir -p "$source/docs"
"$source/scripts/png-shrink.sh" "$shots/results-dialog.png" "$source/docs/results-dialog.png"
ls -l "$source/docs/results-dialog.png"
