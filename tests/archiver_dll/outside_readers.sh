#!/usr/bin/env bash
# Judges the archives the DLL test left in OUT with readers that are not
# ours: lhasa (lha t, lha l, lha xw=) and 7-Zip (7z t). Each OUT/NAME.lzh was
# made from the files in OUT/NAME.src/ (names in UTF-8 there, as Wine writes
# them; code page 932 in the archive). OUT/package.exe is the stub with
# package.lzh as its last section.
set -uo pipefail
out=${1:?usage: outside_readers.sh OUT}
[ -d "$out" ] || { echo "no $out: run archiver_dll_tests first" >&2; exit 1; }
export LC_ALL=C
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checked=0
for archive in "$out"/*.lzh; do
  [ -e "$archive" ] || continue
  name=$(basename "$archive" .lzh)
  src="$out/$name.src"
  [ -d "$src" ] || { fail "$name: no $src"; continue; }
  checked=$((checked + 1))

  # lhasa exits 0 on some bad headers, so its words are read too.
  lha t "$archive" >"$work/t.txt" 2>&1 || fail "$name: lha t exited non-zero"
  grep -qiE "error|fail|crc" "$work/t.txt" && fail "$name: lha t says: $(head -3 "$work/t.txt")"
  lha l "$archive" >"$work/l.txt" 2>&1 || fail "$name: lha l exited non-zero"
  7z t "$archive" >"$work/7z.txt" 2>&1 || fail "$name: 7z t: $(grep -iE 'error' "$work/7z.txt" | head -3)"
  grep -q "Everything is Ok" "$work/7z.txt" || fail "$name: 7z t did not say Everything is Ok"

  rm -rf "$work/x" && mkdir "$work/x"
  lha xw="$work/x" "$archive" >/dev/null 2>&1 || fail "$name: lha x exited non-zero"
  wanted=0
  while IFS= read -r -d '' file; do
    base=$(basename "$file")
    raw=$(printf '%s' "$base" | iconv -f UTF-8 -t CP932) || { fail "$name: cannot convert $base"; continue; }
    wanted=$((wanted + 1))
    # lha l shows bytes it cannot print as "?": 表.txt (0x95 0x5C) is "?\.txt".
    shown=$(printf '%s' "$raw" | tr '\200-\377' '?')
    grep -qF -- " $shown" "$work/l.txt" || fail "$name: lha l does not list $base"
    cmp -s "$file" "$work/x/$raw" || fail "$name: $base extracted differs or is missing"
  done < <(find "$src" -maxdepth 1 -type f -print0)
  extracted=$(find "$work/x" -type f | wc -l)
  [ "$extracted" = "$wanted" ] || fail "$name: lha extracted $extracted files, the source has $wanted"
  echo "$name.lzh: $wanted files judged by lha t, lha l, lha x (byte-compared), 7z t"
done
[ "$checked" -ge 4 ] || fail "only $checked archives to judge in $out"

# The package: lhasa finds the archive behind the stub and lists its entries.
if [ -f "$out/package.exe" ]; then
  lha l "$out/package.exe" >"$work/p.txt" 2>&1
  if grep -qF "run.exe" "$work/p.txt"; then
    echo "package.exe: lha l lists the archive behind the stub"
  else
    fail "package.exe: lha l does not find the archive behind the stub ($(stat -c %s "$out/package.exe") bytes)"
  fi
else
  fail "no package.exe"
fi

[ "$failures" = 0 ] && echo "outside readers: all passed" || echo "outside readers: $failures failures"
[ "$failures" = 0 ]
