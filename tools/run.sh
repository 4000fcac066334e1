#!/bin/sh
# Builds everything and starts a deliverable on the current display: KumoOverlay unless another is named.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-KumoOverlay}
case $program in
    KumoOverlay | CockOverlay) ;;
    *) echo "usage: tools/run.sh [KumoOverlay|CockOverlay]" >&2; exit 2 ;;
esac
"$top/tools/setup.sh"
PATH="$top/build/bin:$PATH"
export PATH
exec "$top/build/$program.app/Contents/MacOS/$program"
