# filetime FILE: the FILETIME of a file's last-write time (100 ns since
# 1601, UTC), as an archive entry stores it. A library for the command-line
# build's tests (source it), not a command.
filetime() {
  local seconds nanoseconds
  read -r seconds nanoseconds < <(stat -c '%Y %y' "$1" | sed -E 's/^([0-9]+) .*\.([0-9]+) .*/\1 \2/')
  echo $(((seconds + 11644473600) * 10000000 + 10#$nanoseconds / 100))
}
