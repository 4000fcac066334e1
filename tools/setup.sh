#!/bin/sh
# Installs the Debian packages that are missing (through sudo unless run as root), then configures and builds
# everything into build/. With "test" it also installs what the tests drive: Xvfb and the X tools. With
# "sanitize" as well it builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ instead, without the benchmarks.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

run_packages="cmake ninja-build g++ pkg-config qt6-base-dev libsdl2-mixer-dev libasound2-dev libxcb1-dev libx11-dev zlib1g-dev espeak-ng"
test_packages="libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev xvfb xauth x11-utils x11-xserver-utils xdotool xclip
imagemagick openbox wmctrl lame"

packages=$run_packages
testing=OFF
sanitize=OFF
folder=build
for argument in "$@"; do
    case $argument in
        test) packages="$run_packages $test_packages"; testing=ON ;;
        sanitize) sanitize=ON; folder=build-sanitize ;;
        *) echo "usage: tools/setup.sh [test] [sanitize]" >&2; exit 2 ;;
    esac
done
benchmarks=$testing
[ $sanitize = OFF ] || benchmarks=OFF

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $package"
done
if [ -n "$missing" ]; then
    as_root=""
    [ "$(id -u)" = 0 ] || as_root=sudo
    echo "Installing:$missing"
    $as_root apt-get update -qq
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi

cmake -S "$top" -B "$top/$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing \
    -DOVERLAY_BENCHMARKS=$benchmarks -DOVERLAY_SANITIZE=$sanitize
cmake --build "$top/$folder"
