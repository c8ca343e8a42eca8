#!/usr/bin/env bash
# scripts/run.sh on a fresh machine without a display: it must set the
# machine up (scripts/setup.sh, which brings xvfb-run) before it asks
# scripts/with-display.sh for a private display. Run on a copy of the two
# scripts with stand-ins: a setup.sh that "installs" an xvfb-run onto a PATH
# that had none, and a build library that records the display it was given
# and ends the run.
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scripts/lib" "$work/bin"
cp -p "$source_tree/scripts/run.sh" "$source_tree/scripts/with-display.sh" "$work/scripts/"
# The few outside commands the scripts call before the build; no xvfb-run.
for tool in bash env dirname chmod cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
log=$work/log

cat >"$work/scripts/setup.sh" <<SETUP
echo setup >>"$log"
cat >"$work/bin/xvfb-run" <<'XVFB'
#!/usr/bin/env bash
echo xvfb-run >>"$log"
while [ "\${1:-}" = -a ] || [ "\${1:-}" = -s ]; do [ "\$1" = -s ] && shift; shift; done
DISPLAY=:99 exec "\$@"
XVFB
chmod +x "$work/bin/xvfb-run"
SETUP
cat >"$work/scripts/lib/build.sh" <<BUILD
echo "build on \$DISPLAY" >>"$log"
exit 0
BUILD

status=0
env -i PATH="$work/bin" HOME="$work" "$work/bin/bash" "$work/scripts/run.sh" >"$work/out" 2>&1 || status=$?
expected=$'setup\nxvfb-run\nbuild on :99'
if [ $status != 0 ] || [ "$(cat "$log" 2>/dev/null)" != "$expected" ]; then
  echo "FAILED: run.sh without a display and without xvfb-run ended with $status; its steps:" >&2
  cat "$log" >&2 2>/dev/null || echo "(none)" >&2
  echo "its output:" >&2
  cat "$work/out" >&2
  exit 1
fi
echo "run.sh without a display: set up, then the private display, then the build"
