#!/usr/bin/env bash
# Compares the encode time of two or more builds of archive_bench on the
# benchmark's corpus (binaries and text), on one core:
#
#   scripts/compare_encoders.sh [-r RUNS] [-c CORE] BENCH_A BENCH_B...
#
# BENCH_*: archive_bench programs (for instance two Release trees' tests/
# archiver_lzh/archive_bench, one built from a change). On a shared machine
# wall times move by 10 to 20 % from run to run, far more than most changes;
# so the builds run in turn, RUNS rounds (default 9), and each is given as the
# median of its time over the first build's in the same round. Sizes are
# printed too: an exact speed-up leaves them alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=9
core=0
while getopts r:c: option; do
  case $option in
    r) runs=$OPTARG ;;
    c) core=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: $0 [-r RUNS] [-c CORE] BENCH_A BENCH_B..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/lib/archive_corpus.sh"
make_archive_corpus "$work"

for round in $(seq "$runs"); do
  for bench in "$@"; do
    taskset -c "$core" "$bench" files 1 "$work"/binaries/f* "$work"/text/f* |
      sed "s|^|$bench |"
  done
done | python3 -c '
import re, statistics, sys
benches = sys.argv[1:]
times = {b: [] for b in benches}
sizes = {}
for line in sys.stdin:
    bench, rest = line.split(" ", 1)
    times[bench].append(float(re.search(r"encode_ms=([0-9.]+)", rest).group(1)))
    sizes[bench] = re.search(r"(?:lh5|packed)=([0-9]+)", rest).group(1)
first = times[benches[0]]
for b in benches:
    ratio = statistics.median(t / f for t, f in zip(times[b], first))
    print("%s: median %.0f ms, %.3f of the first, %s bytes" % (b, statistics.median(times[b]), ratio, sizes[b]))
' "$@"
