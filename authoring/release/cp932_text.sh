#!/bin/sh
# cp932_text.sh IN OUT: a UTF-8 text as Windows reads it, code page 932 with
# CR LF line ends.
set -eu
sed 's/$/\r/' "$1" | iconv -f UTF-8 -t CP932 >"$2.tmp"
mv "$2.tmp" "$2"
