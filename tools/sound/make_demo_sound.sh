#!/bin/sh
# Makes the demo pack's sound: demo/ZULKTUNE.MOD and demo/ZULKSND.VOC. The spoken words are
# kept in tools/sound/zulk_hello.u8; --speak makes them anew with espeak-ng and sox first.
# Usage: tools/sound/make_demo_sound.sh [--speak] [build directory]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
speech="$top/tools/sound/zulk_hello.u8"
if [ "${1:-}" = "--speak" ]; then
  shift
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  espeak-ng -v en-gb -s 150 -p 45 -w "$work/hello.wav" "Hello from the Zulk crew!"
  # 11111 Hz is an exact Sound Blaster rate (time constant 166).
  sox -D "$work/hello.wav" -r 11111 -c 1 -b 8 -e unsigned-integer -t raw "$speech" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse gain -n -1
fi
build="${1:-$top/build}"
cmake --build "$build" --target make_demo_sound
"$build/tools/sound/make_demo_sound" "$top/demo" "$speech"
