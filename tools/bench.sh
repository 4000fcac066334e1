#!/bin/sh
# Builds everything as the test command does, then runs the benchmarks: the animation tick against the memory-copy
# bound, the start-up to the full-screen window, and screencapture beside maim | xclip. They print figures; none
# of them passes or fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" test
build=$top/build
"$build/bench/tick_bench.app/Contents/MacOS/tick_bench"
"$build/bench/startup_bench.app/Contents/MacOS/startup_bench"
"$top/bench/screencapture/run.sh" "$build/bin/screencapture"
