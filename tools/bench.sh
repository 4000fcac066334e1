#!/bin/sh
# Builds everything as the test command does, then runs the benchmarks: the whole frame against the memory-copy
# bound, the start-up to the full-screen window, each program beside xpenguins (CPU per tick, CPU shares, the
# pixels per frame that reach the X server), and screencapture beside maim | xclip. They print figures; none of
# them passes or fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" test
if ! command -v xpenguins >/dev/null; then
    as_root=""
    [ "$(id -u)" = 0 ] || as_root=sudo
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xpenguins >/dev/null
fi
build=$top/build
"$build/bench/tick_bench.app/Contents/MacOS/tick_bench"
"$build/bench/startup_bench.app/Contents/MacOS/startup_bench"
"$build/bench/program_bench"
"$top/bench/screencapture/run.sh" "$build/bin/screencapture"
