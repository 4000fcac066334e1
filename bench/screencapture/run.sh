#!/usr/bin/env bash
# Times "screen to clipboard to reader" for our screencapture beside `maim | xclip` on Xvfb:
# from starting the capture command to the moment `xclip -o` has read the whole PNG.
#
#   bench/screencapture/run.sh BUILD/bin/screencapture [RUNS]
#
# Needs Xvfb, xclip and ImageMagick; installs Debian's maim when it is missing (as root).
set -euo pipefail

tool=$(realpath "${1:?usage: $0 PATH/TO/screencapture [RUNS]}")
runs=${2:-15}
sizes=(1920x1080 3840x2160)

if ! command -v maim >/dev/null; then
    echo "installing maim..." >&2
    { apt-get update -qq && apt-get install -y -qq maim; } >/dev/null
fi
for program in Xvfb xclip maim /usr/bin/convert display identify; do
    command -v "$program" >/dev/null || { echo "missing $program" >&2; exit 1; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
chmod 700 "$work"
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {  # $1 = WxH; sets DISPLAY
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <&"$fd"
    exec {fd}>&-
    export DISPLAY=":$number"
}

stop_xvfb() {
    kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# A desktop-like screen: a gradient wallpaper, a photo-like window and a window of text.
paint_desktop() {  # $1 = WxH
    local w=${1%x*} h=${1#*x}
    local text
    text=$(for i in $(seq 1 60); do echo "Line $i: the quick brown fox jumps over the lazy dog, 0123456789"; done)
    /usr/bin/convert -seed 7 -size "${w}x${h}" gradient:'#3060a0-#a0c0e0' \
        \( -size "$((w * 45 / 100))x$((h * 55 / 100))" plasma:fractal -depth 8 \) \
        -geometry "+$((w / 20))+$((h / 10))" -composite \
        \( -size "$((w * 38 / 100))x$((h * 70 / 100))" xc:white -fill black -pointsize "$((h / 80))" \
           -annotate "+$((w / 100))+$((h / 40))" "$text" \) \
        -geometry "+$((w * 57 / 100))+$((h / 8))" -composite -depth 8 "$work/desktop.png"
    # display sets the root background and exits non-zero even then; check_painted tells.
    display -window root "$work/desktop.png" || true
}

check_painted() {
    local mean
    mean=$(identify -format '%[fx:mean]' "$work/out.png")
    awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || { echo "the screen was not painted" >&2; exit 1; }
}

now_us() { echo $(( $(date +%s%N) / 1000 )); }

read_clipboard() {
    xclip -selection clipboard -t image/png -o >"$work/out.png"
}

check_png() {  # $1 = WxH
    local got
    got=$(identify -format '%wx%h' "$work/out.png")
    [[ $got == "$1" ]] || { echo "reader got a ${got:-broken} picture, expected $1" >&2; exit 1; }
}

time_ours() {
    local start end
    start=$(now_us)
    "$tool" -c -x
    read_clipboard
    end=$(now_us)
    echo $((end - start))
}

time_maim() {
    local start end
    start=$(now_us)
    # xclip's server keeps the streams it was given: left on $(...)'s pipe, it would stall this script.
    maim | xclip -selection clipboard -t image/png >/dev/null 2>&1
    read_clipboard
    end=$(now_us)
    echo $((end - start))
}

stats() {  # microsecond samples on stdin -> "median mean min" in ms
    sort -n | awk '{ v[NR] = $1; s += $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f", m / 1000, s / NR / 1000, v[1] / 1000 }'
}

printf '%-10s %-28s %10s %10s %10s %10s\n' size command median_ms mean_ms min_ms png_bytes
for size in "${sizes[@]}"; do
    start_xvfb "$size"
    paint_desktop "$size"
    # One untimed round each: page cache, fonts and the server's first allocations.
    time_ours >/dev/null; check_png "$size"; check_painted; ours_bytes=$(stat -c %s "$work/out.png")
    time_maim >/dev/null; check_png "$size"; maim_bytes=$(stat -c %s "$work/out.png")
    ours=() maims=()
    for ((i = 0; i < runs; i++)); do  # interleaved, so that drift hits both alike
        ours+=("$(time_ours)")
        maims+=("$(time_maim)")
    done
    check_png "$size"
    read -r om oa on <<<"$(printf '%s\n' "${ours[@]}" | stats)"
    read -r mm ma mn <<<"$(printf '%s\n' "${maims[@]}" | stats)"
    printf '%-10s %-28s %10s %10s %10s %10s\n' "$size" "screencapture -c -x" "$om" "$oa" "$on" "$ours_bytes"
    printf '%-10s %-28s %10s %10s %10s %10s\n' "$size" "maim | xclip" "$mm" "$ma" "$mn" "$maim_bytes"
    awk -v a="$mm" -v b="$om" -v s="$size" 'BEGIN { printf "%-10s maim|xclip / ours (median): %.1fx faster\n", s, a / b }'
    stop_xvfb
done
