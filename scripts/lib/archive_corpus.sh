# The archiver benchmarks' corpus, built afresh from Debian's files on this
# machine (sourced by scripts/bench_archive.sh and scripts/compare_encoders.sh).
#
#   make_archive_corpus DIR   one folder per kind under DIR: binaries, text,
#                             GPL-2, random; files renamed f0001... (jlha gets
#                             plain names)

make_archive_corpus() {
  local work=$1
  copy_list() {  # copy_list KIND < list of paths
    local kind=$1 n=0 path
    mkdir -p "$work/$kind"
    while IFS= read -r path; do
      n=$((n + 1))
      cp "$path" "$work/$kind/$(printf 'f%04d' "$n")"
    done
  }
  find /usr/lib/i386-linux-gnu/wine/i386-windows -maxdepth 1 -name '*.dll' -type f | LC_ALL=C sort |
    awk 'NR % 24 == 0' | copy_list binaries
  find /usr/share/doc -type f ! -name '*.gz' -size +1k -size -256k | LC_ALL=C sort |
    while IFS= read -r f; do grep -Iq . "$f" && echo "$f"; done | awk 'NR % 6 == 0' | copy_list text
  mkdir -p "$work/random"
  python3 - "$work/random" <<'PY'
import random, sys
r = random.Random(20260101)
for i in range(4):
    with open("%s/f%04d" % (sys.argv[1], i + 1), "wb") as f:
        f.write(bytes(r.getrandbits(8) for _ in range(1 << 20)))
PY
  mkdir -p "$work/GPL-2"
  cp /usr/share/common-licenses/GPL-2 "$work/GPL-2/f0001"
}
