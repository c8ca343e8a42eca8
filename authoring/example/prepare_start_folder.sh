#!/usr/bin/env bash
# Makes a start folder ready for a first run of SetTarvelmond.exe:
#   prepare_start_folder.sh START_DIR WINDOWS_START_DIR
# START_DIR is the host folder, WINDOWS_START_DIR the same folder as the
# program sees it (for instance 'w:\run'). It copies the example's new files
# into START_DIR/new, writes the example project START_DIR/example.ini with
# one row per file (size and UTC last-write time as the tool lists them) and,
# unless the folder already has one, the folder-memory file
# SetTarvelmond.qsv that opens the example at the first start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
start=${1:?usage: prepare_start_folder.sh START_DIR WINDOWS_START_DIR}
windows_start=${2:?usage: prepare_start_folder.sh START_DIR WINDOWS_START_DIR}
windows_start=${windows_start%\\}

mkdir -p "$start/new"
cp -p "$here"/new/* "$start/new/"

# The tool's texts are code page 932 with CR LF line ends.
crlf() { sed 's/$/\r/'; }
{
  files=("$start"/new/*)
  echo "${#files[@]}"
  for file in "${files[@]}"; do
    printf '%s %s %s %s \n' "$(basename "$file")" "$windows_start\\new" "$(stat -c %s "$file")" \
      "$(date -u -r "$file" '+%Y/%m/%d %H:%M')"
  done
  cat "$here/project.txt"
} | crlf | iconv -f UTF-8 -t CP932 >"$start/example.ini"

# 512 bytes: the last-used folder, then the project path, each zero-filled to 256.
field() {
  local text
  text=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932)
  [ ${#text} -le 255 ] || { echo "prepare_start_folder: path too long: $1" >&2; exit 1; }
  printf '%s' "$text"
  head -c $((256 - ${#text})) /dev/zero
}
if [ ! -e "$start/SetTarvelmond.qsv" ]; then
  { field "$windows_start\\new"; field "$windows_start\\example.ini"; } >"$start/SetTarvelmond.qsv"
fi
