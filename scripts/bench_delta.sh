#!/usr/bin/env bash
# Benchmark of our binary delta against bsdiff, xdelta3 and zstd's
# --patch-from, in one run, printing one table:
#
#   scripts/bench_delta.sh [BUILD_DIR]    (default: $BUILD_ROOT/bench, or build/bench)
#
# The corpus: real adjacent builds fetched by name and version from the npm
# registry with `npm pack` (cached under $BUILD_ROOT/delta-corpus, never
# committed):
#  - @esbuild/win32-x64 0.20.0 -> 0.20.1: esbuild.exe, a Go executable (PE32+);
#  - @rollup/rollup-win32-x64-msvc 4.9.5 -> 4.9.6: a Windows DLL made by MSVC;
# and a generated data file of 40 MB (a measurement log) with 20 small edits
# (replacements, insertions and deletions of 1 to 64 bytes; delta_bench
# make-data, the same bytes on every machine).
# Per pair: the new file's size; our delta as the package stores it (the
# data of its archive entry, written by the library's own entry writer: lh7
# or lh5, whichever it picks, or stored), bsdiff's patch, `xdelta3 -9 -S djw`
# and `zstd -19 --patch-from`; encode times (wall, one process each, ours
# with the entry's compression; best of two); our apply time (the streamed decoder, old file
# read at offsets, new file written, SHA-256 checked) and the peak memory of
# both our steps (/usr/bin/time), beside the encoder's budget of 10 x the old
# file plus the new file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
root=${BUILD_ROOT:-$source/build}
build=${1:-$root/bench}
corpus=$root/delta-corpus

bash "$here/setup.sh"
# The peers are for this benchmark only.
peers=()
command -v bsdiff >/dev/null || peers+=(bsdiff)
command -v xdelta3 >/dev/null || peers+=(xdelta3)
command -v zstd >/dev/null || peers+=(zstd)
command -v npm >/dev/null || peers+=(npm)
if [ ${#peers[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "Missing: ${peers[*]}; run as root: apt-get install -y --no-install-recommends ${peers[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${peers[@]}" >/dev/null
fi

source "$here/lib/build.sh"
configure_timing_tree "$build"
ninja -C "$build" delta_bench >/dev/null
bench=$build/tests/delta/delta_bench

# fetch NAME VERSION FILE: the file of the package's tarball, extracted once.
fetch() {
  local name=$1 version=$2 file=$3
  local dir="$corpus/$(echo "$name" | tr -d @ | tr / -)-$version"
  if [ ! -f "$dir/package/$file" ]; then
    mkdir -p "$dir"
    (cd "$dir" && npm pack --silent "$name@$version" >/dev/null && tar -xzf ./*.tgz)
  fi
  echo "$dir/package/$file"
}
mkdir -p "$corpus"
pairs=(
  "esbuild.exe|$(fetch @esbuild/win32-x64 0.20.0 esbuild.exe)|$(fetch @esbuild/win32-x64 0.20.1 esbuild.exe)"
  "rollup.win32-x64-msvc.node|$(fetch @rollup/rollup-win32-x64-msvc 4.9.5 rollup.win32-x64-msvc.node)|$(fetch @rollup/rollup-win32-x64-msvc 4.9.6 rollup.win32-x64-msvc.node)"
)
if [ ! -f "$corpus/data-new.bin" ]; then "$bench" make-data "$corpus/data-old.bin" "$corpus/data-new.bin"; fi
pairs+=("data 40 MB, 20 edits|$corpus/data-old.bin|$corpus/data-new.bin")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p"; }  # field NAME < "a=1 b=2"
# timed OUT COMMAND...: runs it, its stdout into OUT; prints "SECONDS PEAK_KIB".
timed() {
  local out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$out"
  cat "$work/time"
}
best_seconds() {  # best_seconds COMMAND...: the better wall time of two runs
  local a b
  a=$(timed /dev/null "$@" | cut -d' ' -f1)
  b=$(timed /dev/null "$@" | cut -d' ' -f1)
  awk -v a="$a" -v b="$b" 'BEGIN { print (a < b ? a : b) }'
}

rows=()
for pair in "${pairs[@]}"; do
  IFS='|' read -r name old new <<<"$pair"
  new_bytes=$(stat -c %s "$new")
  old_bytes=$(stat -c %s "$old")
  read -r enc_s enc_kib <<<"$(timed "$work/encode.out" "$bench" encode "$old" "$new" "$work/ours.delta")"
  enc2_s=$(timed /dev/null "$bench" encode "$old" "$new" "$work/ours.delta" | cut -d' ' -f1)
  enc_s=$(awk -v a="$enc_s" -v b="$enc2_s" 'BEGIN { print (a < b ? a : b) }')
  stored=$(field stored <"$work/encode.out")
  method=$(sed -n 's/.*\bmethod=\([0-9]\).*/lh\1/p' <"$work/encode.out")
  read -r _ apply_kib <<<"$(timed "$work/apply.out" "$bench" apply "$old" "$work/ours.delta" "$work/ours.new")"
  apply_ms=$(field apply_ms <"$work/apply.out")
  cmp -s "$work/ours.new" "$new" || { echo "our delta does not rebuild $name" >&2; exit 1; }
  bsdiff_s=$(best_seconds bsdiff "$old" "$new" "$work/bsdiff.patch")
  bsdiff_bytes=$(stat -c %s "$work/bsdiff.patch")
  xdelta3 -9 -S djw -f -e -s "$old" "$new" "$work/x.vcdiff"
  xdelta_bytes=$(stat -c %s "$work/x.vcdiff")
  zstd -q -f -19 --patch-from="$old" "$new" -o "$work/z.zst" 2>/dev/null
  zstd_bytes=$(stat -c %s "$work/z.zst")
  rows+=("$name ($method)|$old_bytes|$new_bytes|$stored|$bsdiff_bytes|$xdelta_bytes|$zstd_bytes|$enc_s|$bsdiff_s|$apply_ms|$enc_kib|$apply_kib")
done

printf '%s\n' "${rows[@]}" | awk -F'|' '
function verdict(ok) { return ok ? "met" : "NOT met" }
BEGIN {
  print "| pair (our method) | new bytes | ours, stored | bsdiff | xdelta3 -9 -S djw | zstd -19 --patch-from | ours % of new | ours/bsdiff | ours enc s | bsdiff enc s | apply ms | apply MB/s | enc peak MiB | budget MiB | apply peak MiB |"
  print "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
}
{
  mbs = $10 > 0 ? ($3 / 1e6) / ($10 / 1000) : 0
  budget = (10 * $2 + $3) / 1048576
  printf "| %s | %d | %d | %d | %d | %d | %.3f %% | %.3f | %.2f | %.2f | %.0f | %.0f | %.1f | %.1f | %.1f |\n", $1, $3, $4, $5, $6, $7, 100 * $4 / $3, $4 / $5, $8, $9, $10, mbs, $11 / 1024, budget, $12 / 1024
  name[NR] = $1; share[NR] = $4 / $3; vs[NR] = $4 / $5; enc[NR] = $8; bs[NR] = $9; speed[NR] = mbs
  peak[NR] = $11 / 1024; bud[NR] = budget; apply[NR] = $12 / 1024
}
END {
  print ""
  for (i = 1; i <= NR; i++) {
    printf("%s: size ours/bsdiff %.3f (goal <= 1: %s", name[i], vs[i], verdict(vs[i] <= 1))
    if (name[i] ~ /^esbuild/) printf("; moonshot <= 0.5: %s", verdict(vs[i] <= 0.5))
    printf(")")
    if (name[i] ~ /^data/) printf("; %.3f %% of the new file (goal <= 0.5 %%: %s)", 100 * share[i], verdict(share[i] <= 0.005))
    printf("; encode time ours/bsdiff %.2f (goal <= 1: %s)", enc[i] / bs[i], verdict(enc[i] <= bs[i]))
    printf("; apply %.0f MB/s (goal >= 100: %s)", speed[i], verdict(speed[i] >= 100))
    printf("; encoder peak %.1f MiB of a budget of %.1f MiB (%s)", peak[i], bud[i], verdict(peak[i] <= bud[i]))
    printf("; apply peak %.1f MiB\n", apply[i])
  }
  print "ours: the data of the delta'\''s archive entry as the package holds it (the method in brackets);"
  print "the decoder works in a scratch of 2.3 MiB beside the callbacks (the apply peak is the whole process)."
}'
