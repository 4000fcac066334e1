#!/bin/sh
# macsay.scpt TEXT [VOICE]
# Says TEXT aloud with espeak-ng. VOICE is a voice name as the program knows it; it is mapped to a
# close espeak-ng voice when this machine has one, else espeak-ng's default voice is used.
# Silent on success; on failure prints one line on stderr and exits non-zero.

me=${0##*/}

fail() {
    printf '%s: %s\n' "$me" "$1" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    printf 'usage: %s TEXT [VOICE]\n' "$me" >&2
    exit 2
fi
text=$1
voice=${2-}

command -v espeak-ng >/dev/null 2>&1 || fail "espeak-ng not found"

players=
for player in pw-play paplay aplay; do
    command -v "$player" >/dev/null 2>&1 && players="$players $player"
done
[ -n "$players" ] || fail "no audio player found (pw-play, paplay, aplay)"

# language and variant for each voice name we know
case $voice in
    Albert) language=en-us variant=grandpa ;;
    Fred) language=en-us variant=klatt ;;
    Victoria) language=en-us variant=f2 ;;
    *) language='' variant='' ;;
esac

# Prints yes when `espeak-ng LISTING` has a line whose language, name or file is WANTED.
listed() {
    espeak-ng "$1" 2>/dev/null | {
        found=no
        while read -r _pty lang _gender name file _rest; do
            if [ "$lang" = "$2" ] || [ "$name" = "$2" ] || [ "${file##*/}" = "$2" ]; then
                found=yes
            fi
        done
        echo "$found"
    }
}

voiceOption=
if [ -n "$variant" ] && [ "$(listed --voices "$language")" = yes ] &&
    [ "$(listed --voices=variant "$variant")" = yes ]; then
    voiceOption="$language+$variant"
fi

speech=
trap '[ -z "$speech" ] || rm -f -- "$speech" 2>/dev/null' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
speech=$(mktemp "${TMPDIR:-/tmp}/macsay.XXXXXX" 2>/dev/null) || fail "cannot create a temporary file"

# espeak-ng exits 0 even without a sound device, so render to a file and play that.
if [ -n "$voiceOption" ]; then
    espeak-ng -v "$voiceOption" -w "$speech" -- "$text" >/dev/null 2>&1
else
    espeak-ng -w "$speech" -- "$text" >/dev/null 2>&1
fi
[ -s "$speech" ] || fail "espeak-ng produced no audio"

for player in $players; do
    case $player in
        aplay) aplay -q "$speech" >/dev/null 2>&1 && exit 0 ;;
        *) "$player" "$speech" >/dev/null 2>&1 && exit 0 ;;
    esac
done
fail "no audio player could play the speech (tried:$players)"
