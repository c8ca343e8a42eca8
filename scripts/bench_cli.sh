#!/usr/bin/env bash
# Benchmark of the example project's package made without a window, beside
# ALL作成 in the window under Wine, in one run, one table:
#
#   scripts/bench_cli.sh [RUNS]     (default 10)
#
# - tarvelmond-build, native: the whole process from start to exit, a fresh
#   process per run, built without sanitizers (Release) in $BUILD_ROOT/bench;
# - ALL作成 in SetTarvelmond.exe under Wine: from the menu command to the
#   completion box in one running tool, the save dialog answered as soon as
#   it shows (build_all_bench.exe polls every millisecond), in $BUILD_ROOT/win32;
# - tarvelmond-build.exe under Wine, for the record: a wine process per run
#   (the wineserver kept running), its start included.
# All three make the same package from the same start folder. Each line
# gives the best and the median of RUNS; the last the ratio of the medians
# (window / native). Without a display it runs in a private Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
runs=${1:-10}

if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-display.sh" bash "$0" "$@"
fi

bash "$here/setup.sh"
source "$here/lib/build.sh"
source "$here/lib/wine-env.sh"

bench=$BUILD_ROOT/bench
configure_timing_tree "$bench"
ninja -C "$bench" tarvelmond-build >/dev/null
build_win32 >/dev/null
ninja -C "$BUILD_WIN32" build_all_bench >/dev/null
tool=$bench/bin/tarvelmond-build
bin=$BUILD_WIN32/bin
window_bench=$(find "$BUILD_WIN32/tests/bench" -name build_all_bench.exe | head -n 1)

wine_env_init "$BUILD_WIN32"
wine_env_prepare
work=$BUILD_WIN32/bench-cli
rm -rf "$work"
mkdir -p "$work/start" "$work/native" "$work/window" "$work/windows"
start=$work/start
cp "$bin/SetTarvelmond.exe" "$bin/SetTarvelmond.html" "$bin/Tarvelmond.exe" "$bin/UNLHA32.DLL" "$start/"
"$source/authoring/example/prepare_start_folder.sh" "$start" "$(wine_env_dos_path "$start")" >/dev/null
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT
wine_env_tool "$prefix" wineserver -p >/dev/null 2>&1 || true

# best and median of the numbers (ms) on stdin
summary() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f\n", v[1], m }'; }
now_ns() { date +%s%N; }

native_times=()
for ((i = 0; i < runs; i++)); do
  begin=$(now_ns)
  "$tool" "$start/example.ini" --drive "w=$BUILD_WIN32" --applier "$start/Tarvelmond.exe" --stub "$bin/sfxstub.exe" \
    -o "$work/native/package$i.exe" --quiet
  native_times+=("$(awk -v a="$begin" -v b="$(now_ns)" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
done

window_times=$(cd "$BUILD_WIN32" && wine_env_run "$prefix" "$window_bench" "$(wine_env_dos_path "$start")" \
  "$(wine_env_dos_path "$work/window")" "$runs" </dev/null | tr -d '\r')

windows_times=()
for ((i = 0; i < runs; i++)); do
  begin=$(now_ns)
  (cd "$BUILD_WIN32" && wine_env_run "$prefix" "$bin/tarvelmond-build.exe" "$(wine_env_dos_path "$start/example.ini")" \
    -o "$(wine_env_dos_path "$work/windows/package$i.exe")" --quiet </dev/null)
  windows_times+=("$(awk -v a="$begin" -v b="$(now_ns)" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
done

read -r native_best native_median < <(printf '%s\n' "${native_times[@]}" | summary)
read -r window_best window_median < <(printf '%s\n' "$window_times" | summary)
read -r windows_best windows_median < <(printf '%s\n' "${windows_times[@]}" | summary)
printf '\nThe example package (%s bytes), %d runs each, ms:\n' "$(stat -c %s "$work/native/package0.exe")" "$runs"
printf '%-52s %8s %8s\n' "" best median
printf '%-52s %8s %8s\n' "tarvelmond-build, native (whole process)" "$native_best" "$native_median"
printf '%-52s %8s %8s\n' "ALL作成 in the window, Wine (command to its box)" "$window_best" "$window_median"
printf '%-52s %8s %8s\n' "tarvelmond-build.exe, Wine (whole process)" "$windows_best" "$windows_median"
awk -v w="$window_median" -v n="$native_median" 'BEGIN { printf "window / native (medians): %.1f\n", w / n }'
