#!/bin/sh
# Fails when a shipped platform library exports a test seam or a test hook. Each library must export the
# runtime's start, so that an empty symbol list cannot pass.
set -eu
status=0
for library in "$@"; do
    if ! exported=$(nm -D --defined-only -C "$library"); then
        echo "cannot read the symbols of $library"
        status=1
        continue
    fi
    if ! printf '%s\n' "$exported" | grep -q 'platform::RuntimeInit()'; then
        echo "$library does not export platform::RuntimeInit(): not the platform library"
        status=1
    fi
    seams=$(printf '%s\n' "$exported" | grep -E 'platform::seams|TestHooks' || true)
    if [ -n "$seams" ]; then
        echo "$library exports test seams:"
        printf '%s\n' "$seams"
        status=1
    fi
done
exit $status
