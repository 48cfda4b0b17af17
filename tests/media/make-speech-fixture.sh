#!/bin/sh
# Makes data/speech.u8: a short spoken phrase as raw unsigned 8-bit mono at 11025 Hz,
# the capture format of the voice streams.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
espeak-ng -s 160 -w "$tmp/speech.wav" "Hello, can you hear me in the world?"
sox "$tmp/speech.wav" -r 11025 -c 1 -b 8 -e unsigned-integer -t raw data/speech.u8 gain -n -3
ls -l data/speech.u8
