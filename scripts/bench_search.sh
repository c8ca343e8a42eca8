#!/usr/bin/env bash
# Benchmark of the applier's drive search, in one run under Wine:
#
#   scripts/bench_search.sh [BUILD_DIR]      (default build/win32)
#
# Prints the sizes of the two programs and of the smallest package (one item,
# one pair, a new file of one byte, made through UNLHA32.DLL: the stub, the
# packed applier, the description and "$"), then builds a synthetic tree of
# 50,000 files in 5,000 folders (plus 50 parent folders) on the fixed drive
# d: of a fresh test prefix and times
#  - our search of the fixed drives for an item of 20 old names, 10 of which
#    exist nowhere (one walk per drive for all of them),
#  - the bare walk of the same drives, which does nothing per entry: the
#    floor of any search (with FindFirstFileExW as ours lists, without any
#    conversion of names, and with FindFirstFileA),
#  - the platform's tree search (SearchTreeForFile) per name over the same
#    drives: once for one name that exists nowhere (one full walk), and for
#    all 20 names,
#  - GNU find walking the same tree natively for one name.
# Our search, the two bare walks and the one-name baseline run in rounds,
# in a turning order (warm caches; the machine's other load falls on all
# alike), nine rounds unless BENCH_RUNS says otherwise; the best and the
# median of each are printed, and the ratios of both. The 20-name baseline
# runs once. BENCH_SAMPLES=1 prints every sample.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
build=${1:-$source/build/win32}

bash "$here/setup.sh"

source "$here/lib/build.sh"
configure_win32_tree "$build"
ninja -C "$build" search_bench package_bench Tarvelmond SetTarvelmond >/dev/null
ninja -C "$build" unlha32 >/dev/null 2>&1 || true  # the archiver library, where the tree has it
bench=$(find "$build" -name search_bench.exe | head -n 1)
package_bench=$(find "$build" -name package_bench.exe | head -n 1)

for program in Tarvelmond SetTarvelmond; do
  bytes=$(stat -c %s "$build/bin/$program.exe")
  awk -v p="$program" -v b="$bytes" 'BEGIN { printf "size_%s_exe=%d bytes (%.1f KiB)\n", p, b, b / 1024 }'
done

source "$here/lib/wine-env.sh"
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT

(cd "$build" && wine_env_run "$prefix" "$package_bench" "$(wine_env_dos_path "$build/bin")" </dev/null | tr -d '\r') || true

# Wine links the profile's Desktop, Documents, ... to the host's home folder;
# the platform's tree search would walk the host's home through each of them.
# Plain empty folders in their place keep both searches on the prefix's files.
find "$prefix/drive_c" -type l -lname '/*' | while read -r link; do rm "$link" && mkdir "$link"; done

tree=$prefix/drives/d/benchtree
python3 - "$tree" "${BENCH_TOP_FOLDERS:-50}" <<'PY'
import os, sys
root = sys.argv[1]
for top in range(int(sys.argv[2])):
    for sub in range(100):
        folder = os.path.join(root, "dir%02d" % top, "sub%03d" % sub)
        os.makedirs(folder)
        for f in range(10):
            open(os.path.join(folder, "file%05d_%d.dat" % (top * 100 + sub, f)), "w").close()
# The ten names that exist: spread over the tree, the last near its end.
for k in range(10):
    open(os.path.join(root, "dir%02d" % ((k * 5 + 4) % int(sys.argv[2])), "sub%03d" % (k * 9 + 7), "present%02d.dll" % k), "w").close()
PY
files=$(find "$tree" -type f | wc -l)
folders=$(find "$tree" -mindepth 1 -type d | wc -l)

names=()
for k in $(seq 0 9); do names+=("$(printf 'present%02d.dll' "$k")" "$(printf 'absent%02d.dll' "$k")"); done

# GNU find over the same tree, natively.
best_find=""
for run in 1 2 3 4; do
  start=$(date +%s%N)
  find "$tree" -name absent00.dll >/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$run" = 1 ] && continue   # warm-up
  if [ -z "$best_find" ] || [ "$ms" -lt "$best_find" ]; then best_find=$ms; fi
done

echo "tree: $files files in $folders folders on d: (c: is the prefix's own drive, walked by both searches)"
out=$(cd "$build" && wine_env_run "$prefix" "$bench" "${names[@]}" </dev/null | tr -d '\r')
echo "$out"
ours=$(echo "$out" | sed -n 's/^ours_all_names_ms=//p')
echo "gnu_find_one_name_ms=$best_find"
awk -v o="${ours%% *}" -v f="$best_find" 'BEGIN { if (f > 0) printf "ratio_ours_to_gnu_find=%.1f\n", o / f; else print "ratio_ours_to_gnu_find=n/a (find took under 1 ms)" }'
