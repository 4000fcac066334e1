#!/bin/sh
# Builds everything and runs the whole test suite: unit tests on Qt's offscreen platform, end-to-end tests on
# displays of their own (Xvfb). Needs no display or sound card. Then builds the program and its tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite once more; any report fails it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/tools/setup.sh" test
(cd "$top/build" && ctest --output-on-failure --timeout 300 -j "$(nproc)")

"$top/tools/setup.sh" test sanitize
# A report aborts the process that made it, so that its status shows it; leaks are reported at exit, except
# those of the third-party libraries in the suppressions file.
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1
UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
LSAN_OPTIONS=suppressions=$top/tests/sanitizers/leaks.supp:print_suppressions=0
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
cd "$top/build-sanitize"
ctest --output-on-failure --timeout 300 -j "$(nproc)"
