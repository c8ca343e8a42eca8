#!/usr/bin/env bash
# The one way the scripts and the tests get a display:
#   with-display.sh [--screen WxHxD] COMMAND [args]
# runs COMMAND on the current DISPLAY when there is one and no screen size
# is asked for; otherwise in an Xvfb of its own (default 1024x768x24) that
# ends with the command. xvfb-run picks a free display number.
set -euo pipefail
screen=
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: with-display.sh [--screen WxHxD] COMMAND [args]" >&2; exit 2; }

if [ -n "${DISPLAY:-}" ] && [ -z "$screen" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 ${screen:-1024x768x24} -nolisten tcp" "$@"
