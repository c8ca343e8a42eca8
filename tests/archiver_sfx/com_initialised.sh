#!/usr/bin/env bash
# com_initialised.sh PACKAGE: runs the package (made by sfx_tests) under
# WINEDEBUG=+ole,+exec. The stub's own thread, the one that calls
# ShellExecuteExW, must have initialised COM itself (apartment-threaded,
# without OLE 1 DDE: flags 0x6) before that call.
set -euo pipefail
package=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
log=$(dirname "$package")/com.txt
WINEDEBUG=+ole,+exec "$here/../../scripts/wine-run.sh" "$package" >"$log" 2>&1 || true
execute=$(grep -m 1 'trace:exec:SHELL_execute' "$log" || true)
[ -n "$execute" ] || { echo "no ShellExecuteExW recorded: is +exec on?" >&2; exit 1; }
thread=${execute%%:*}
before=$(sed -n "1,/trace:exec:SHELL_execute/p" "$log" | grep "^$thread:trace:ole:CoInitializeEx 0*, 0x6\$" || true)
[ -n "$before" ] || { echo "thread $thread called ShellExecuteExW without initialising COM first" >&2; exit 1; }
echo "thread $thread: $before, then ShellExecuteExW"
