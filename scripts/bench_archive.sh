#!/usr/bin/env bash
# Benchmark of our LZH encoder and decoder against jlha and gzip -9, in one
# run, printing one table:
#
#   scripts/bench_archive.sh [BUILD_DIR]    (default: $BUILD_ROOT/bench, or build/bench)
#
# The corpus is built afresh in a temporary folder from Debian packages on this
# machine (the same files on every machine with the same package versions):
#  - binaries: every 24th of Wine's 32-bit PE DLLs
#    (/usr/lib/i386-linux-gnu/wine/i386-windows/*.dll, in name order);
#  - text: every 6th plain-text file of 1 KiB to 256 KiB under /usr/share/doc
#    (in path order; no .gz, nothing grep takes for binary);
#  - GPL-2: /usr/share/common-licenses/GPL-2 (base-files) alone;
# and beside it, outside the totals the goals are read on (it is not from
# Debian's packages, and no LZ coder shrinks it): random, four files of 1 MiB
# from a fixed-seed generator, which shows the stored fallback and its cost.
# Every file is compressed on its own, as an archive holds it. Sizes: ours and
# jlha's are the entry data as stored (lh5 or lh7, or lh0 where that is
# smaller: both writers fall back so), for each method alone (jlha writes
# both: ao5, ao7) and, as "ours a", what the library's "a" writes: lh7 for a
# file over 8 KiB, lh5 for the others; gzip -9 is the sum of its one-file
# outputs. Times (of what "a" writes): ours in one native process (no
# sanitizers, Release), the best of three; gzip -9 and gzip -d in one process
# per kind over all its files, the best of three; jlha lh7 once (its Java
# start included).
# Our encoder codes up to four segments of 64 KiB at once on threads (as many
# as the process may use cores, at most four; the output is the same for any
# number); the table says how many cores this process could use. For a
# two-core figure: taskset -c 0,1 scripts/bench_archive.sh
# Then: how many files over 8 KiB lh7 made larger than lh5 would have (the
# rule's cost); the package of the corpus (the stub of a win32 build tree
# before the archive "a" writes of all its files, headers and end mark
# included) against zip -9 of the same files under the same names; our
# encoder's peak memory on a 200 MiB file (the corpus repeated) as lh7,
# through /usr/bin/time -v; and the self-extracting stub's size against its
# tested limit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
root=${BUILD_ROOT:-$source/build}
build=${1:-$root/bench}

bash "$here/setup.sh"
# jlha is a peer for this benchmark only.
if ! command -v jlha >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends jlha-utils >/dev/null
fi

source "$here/lib/build.sh"
configure_timing_tree "$build"
ninja -C "$build" archive_bench >/dev/null
bench=$build/tests/archiver_lzh/archive_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$here/lib/archive_corpus.sh"
make_archive_corpus "$work"

ms_now() { date +%s%N; }
best_of_3() {  # best_of_3 COMMAND...: the best wall time in ms of three runs
  local best="" run start ms
  for run in 1 2 3; do
    start=$(ms_now)
    "$@" >/dev/null
    ms=$(( ($(ms_now) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p"; }  # field NAME < "a=1 b=2"

kinds=(binaries text GPL-2 random)
rows=()
for kind in "${kinds[@]}"; do
  dir=$work/$kind
  files=("$dir"/f*)
  ours5=$("$bench" files 1 lh5 "${files[@]}")
  ours7=$("$bench" files 1 lh7 "${files[@]}")
  ours=$("$bench" files 3 auto "${files[@]}")
  gzip_bytes=0
  for f in "${files[@]}"; do gzip_bytes=$((gzip_bytes + $(gzip -9 -c "$f" | wc -c))); done
  gzip -9 -c "${files[@]}" >"$work/$kind.gz"
  gzip_ms=$(best_of_3 gzip -9 -c "${files[@]}")
  gunzip_ms=$(best_of_3 gzip -d -c "$work/$kind.gz")
  jlha_bytes=()
  for method in 5 7; do
    start=$(ms_now)
    (cd "$dir" && jlha ao${method}q "$work/$kind-$method.lzh" f* >/dev/null 2>&1)
    jlha_ms=$(( ($(ms_now) - start) / 1000000 ))
    listing=$(lha v "$work/$kind-$method.lzh")
    jlha_bytes+=("$(echo "$listing" | awk '$1 == "Total" { print $4 }')")
    jlha_files=$(echo "$listing" | awk '$1 == "Total" { print $2 }')
    if [ "$jlha_files" != "${#files[@]}" ]; then
      echo "jlha archived $jlha_files of ${#files[@]} $kind files as lh$method" >&2
      exit 1
    fi
  done
  rows+=("$kind $(echo "$ours" | field files) $(echo "$ours" | field bytes) $(echo "$ours5" | field stored) \
${jlha_bytes[0]} $(echo "$ours7" | field stored) ${jlha_bytes[1]} $(echo "$ours" | field stored) $gzip_bytes \
$(echo "$ours" | field encode_ms) $gzip_ms $jlha_ms $(echo "$ours" | field decode_ms) $gunzip_ms")
done

# The package of the corpus (without random) against zip -9: one folder, the
# files under names of the same length for both (b0001, t0001, g0001).
mkdir -p "$work/all"
for kind in binaries text GPL-2; do
  for f in "$work/$kind"/f*; do ln "$f" "$work/all/${kind:0:1}${f##*/f}"; done
done
archive=$("$bench" archive "$work"/all/*)
(cd "$work/all" && zip -9 -q -X "$work/corpus.zip" ./*)
zip_bytes=$(stat -c %s "$work/corpus.zip")

# 200 MiB of the corpus, repeated, streamed through the encoder.
big=$work/big.bin
while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt $((200 << 20)) ]; do
  cat "$work"/binaries/f* "$work"/text/f* >>"$big"
done
truncate -s $((200 << 20)) "$big"
/usr/bin/time -v "$bench" stream lh7 "$big" >"$work/stream.out" 2>"$work/stream.time"
peak_kib=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/stream.time")
stream_s=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): *//p' "$work/stream.time")

stub=$(find "$root/win32" -name sfxstub.exe -type f 2>/dev/null | head -n 1 || true)
# The stub's limit as its test states it (tests/archiver_sfx).
stub_limit=$(sed -n 's/.*EXPECT_LE(stub.size(), \([0-9]*\)u);.*/\1/p' "$source/tests/archiver_sfx/sfx_package_test.cpp" | head -n 1)

cores=$(nproc)
printf '%s\n' "${rows[@]}" | awk -v cores="$cores" -v peak="$peak_kib" -v stream="$stream_s" -v stub="$stub" \
  -v stubsize="$( [ -n "$stub" ] && stat -c %s "$stub" || echo 0)" -v stublimit="${stub_limit:-0}" \
  -v archive="$archive" -v zipbytes="$zip_bytes" '
function ratio(a, b) { return b > 0 ? sprintf("%.3f", a / b) : "n/a" }
function verdict(ok) { return ok ? "met" : "NOT met" }
function value(line, name,    m) { return match(line, name "=[0-9]+") ? substr(line, RSTART + length(name) + 1, RLENGTH - length(name) - 1) + 0 : 0 }
BEGIN {
  print "| data | files | bytes | ours lh5 | jlha lh5 | ours lh7 | jlha lh7 | ours/jlha lh7 | ours a | gzip -9 | ours a enc ms | gzip -9 ms | jlha lh7 ms | ours dec ms | gzip -d ms |"
  print "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
}
{
  printf "| %s | %d | %d | %d | %d | %d | %d | %s | %d | %d | %.0f | %d | %d | %.0f | %d |\n", $1, $2, $3, $4, $5, $6, $7, ratio($6, $7), $8, $9, $10, $11, $12, $13, $14
  kind[NR] = $1; r[NR] = $6 / $7; ra[NR] = $8 / $7; enc[NR] = $10; gz[NR] = $11
  if ($1 == "GPL-2") gpl = $8
  if ($1 == "random") { for (i = 2; i <= 14; i++) all[i] += $i; next }
  for (i = 2; i <= 14; i++) { total[i] += $i; all[i] += $i }
}
END {
  printf "| total | %d | %d | %d | %d | %d | %d | %s | %d | %d | %.0f | %d | %d | %.0f | %d |\n", total[2], total[3], total[4], total[5], total[6], total[7], ratio(total[6], total[7]), total[8], total[9], total[10], total[11], total[12], total[13], total[14]
  printf "| total with random | %d | %d | %d | %d | %d | %d | %s | %d | %d | %.0f | %d | %d | %.0f | %d |\n", all[2], all[3], all[4], all[5], all[6], all[7], ratio(all[6], all[7]), all[8], all[9], all[10], all[11], all[12], all[13], all[14]
  print ""
  print "The goals are read on the corpus from Debian packages (total); random lies beside it."
  printf "GPL-2: ours a %d bytes (goal <= 6782: %s)\n", gpl, verdict(gpl <= 6782)
  for (i = 1; i <= NR; i++) {
    if (kind[i] == "random") printf "size ours/jlha lh7 on random: %.3f (stored by both; no goal)\n", r[i]
    else printf "size ours/jlha lh7 on %s: %.3f (goal <= 0.97: %s); ours a/jlha lh7: %.3f\n", kind[i], r[i], verdict(r[i] <= 0.97), ra[i]
  }
  printf "size ours/jlha lh7 in total: %.3f (goal <= 0.97: %s)\n", total[6] / total[7], verdict(total[6] <= 0.97 * total[7])
  printf "size ours/jlha lh5 in total: %.3f\n", total[4] / total[5]
  printf "size ours a/jlha lh7 in total: %.3f; ours a/ours lh5: %.3f\n", total[8] / total[7], total[8] / total[4]
  printf "size ours/jlha lh7 with random: %.3f\n", all[6] / all[7]
  printf "files over 8 KiB that lh7 made larger than lh5 would: %d of %d, by %d bytes in all\n", value(archive, "lh7_larger"), value(archive, "lh7"), value(archive, "lh7_larger_bytes")
  printf "encode time ours a/gzip -9 in total: %.2f (goal <= 1: %s)\n", total[10] / total[11], verdict(total[10] <= total[11])
  for (i = 1; i <= NR; i++) printf "encode time ours a/gzip -9 on %s: %.2f\n", kind[i], (gz[i] > 0 ? enc[i] / gz[i] : 0)
  printf "encode time ours a/gzip -9 with random: %.2f\n", all[10] / all[11]
  printf "cores this run could use: %d (our encoder: up to 4 threads; gzip: 1)\n", cores
  printf "decode time ours/gzip -d in total: %.2f (goal <= 2: %s)\n", total[13] / total[14], verdict(total[13] <= 2 * total[14])
  printf "peak memory encoding 200 MiB as lh7: %.1f MiB in %s (goal < 32 MiB: %s)\n", peak / 1024, stream, verdict(peak < 32 * 1024)
  pkg = stubsize + value(archive, "archive")
  if (stub != "") {
    printf "package of the corpus: %d bytes (stub %d + archive %d; %d lh7, %d lh5, %d lh0 entries) against zip -9 %d: %.3f (goal <= 1: %s)\n", pkg, stubsize, value(archive, "archive"), value(archive, "lh7"), value(archive, "lh5"), value(archive, "lh0"), zipbytes, pkg / zipbytes, verdict(pkg <= zipbytes)
    printf "self-extracting stub: %d bytes (its tested limit %d: %s) %s\n", stubsize, stublimit, verdict(stubsize <= stublimit), stub
  } else {
    printf "archive of the corpus: %d bytes against zip -9 %d: %.3f (no win32 build tree holds sfxstub.exe for the package)\n", value(archive, "archive"), zipbytes, value(archive, "archive") / zipbytes
  }
}'
