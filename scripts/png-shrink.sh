#!/usr/bin/env bash
# Recompresses a screenshot for committing: png-shrink.sh IN.png [OUT.png]
set -euo pipefail
in=${1:?usage: png-shrink.sh IN.png [OUT.png]}
out=${2:-$in}
convert "$in" -strip -define png:compression-level=9 "$out"
