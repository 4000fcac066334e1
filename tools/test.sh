#!/bin/sh
# Builds everything and runs the whole test suite: unit tests on Qt's offscreen platform, end-to-end tests on
# displays of their own (Xvfb). Needs no display or sound card.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" test
cd "$top/build"
ctest --output-on-failure --timeout 300 -j "$(nproc)"
