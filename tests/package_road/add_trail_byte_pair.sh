#!/usr/bin/env bash
# Adds to the last item of a start folder's example project one more old file,
# named with the trail byte 0x5C (予, 表), which is no backslash there:
#   add_trail_byte_pair.sh START_FOLDER
set -euo pipefail
ini=${1:?usage: add_trail_byte_pair.sh START_FOLDER}/example.ini
iconv -f CP932 -t UTF-8 "$ini" |
  awk -v pair='MOT=予定表.dat\r\nNEW=timer.cfg\r\nFEND\r' \
    '{ line[NR] = $0 } $0 == "NEND\r" { last = NR } END { for (i = 1; i <= NR; i++) { if (i == last) print pair; print line[i] } }' |
  iconv -f UTF-8 -t CP932 >"$ini.new"
mv "$ini.new" "$ini"
