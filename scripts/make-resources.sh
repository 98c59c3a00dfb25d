#!/usr/bin/env bash
# Regenerates the embedded sounds and the animation in resources/. The results are committed, so a build
# never needs this; run it only to change them. Needs sox with MP3 support and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources
mkdir -p "$out/sounds"

# Test sounds: a short rising two-tone chime.
sox -n -r 44100 -c 1 -b 16 "$out/test.wav" synth 0.4 sine 660 synth 0.4 sine 880 : synth 0.6 sine 990 fade 0 0.6 0.3 vol 0.6
sox "$out/test.wav" -C 64 "$out/test.mp3"

# Bells: struck-metal tones (a fundamental with inharmonic partials, decaying), repeated.
strike() { # freq file seconds
    sox -n -r 22050 -c 1 -b 16 "$2" synth "$3" sine "$1" sine "$(echo "$1*2.76" | bc)" sine "$(echo "$1*5.4" | bc)" \
        remix - fade p 0.005 "$3" "$(echo "$3*0.9" | bc)" vol 0.8
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strike 880 "$tmp/hi.wav" 0.5
strike 660 "$tmp/lo.wav" 0.5
strike 523 "$tmp/deep.wav" 0.9
# Student bell: a fast ring of high strikes, about 4 s.
sox $(for _ in $(seq 8); do echo "$tmp/hi.wav"; done) "$out/sounds/OgrenciZili.wav"
# Teacher bell: alternating high and low strikes, about 4 s.
sox $(for _ in $(seq 4); do echo "$tmp/hi.wav $tmp/lo.wav"; done) "$out/sounds/OgretmenZili.wav"
# Exit bell: descending three-note chime, twice, about 5 s.
sox "$tmp/hi.wav" "$tmp/lo.wav" "$tmp/deep.wav" "$tmp/hi.wav" "$tmp/lo.wav" "$tmp/deep.wav" "$tmp/deep.wav" \
    "$out/sounds/CikisZili.wav"

python3 scripts/make-resources.py "$out"
