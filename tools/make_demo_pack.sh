#!/bin/sh
# Regenerates the bundled pack's catalogue and information files: demo/ZUL.DAT from the
# readable list demo/ZUL.txt (with mkzuldat), and demo/ZULINFO1-3.dat from the UTF-8
# texts in tools/demo_pack/ (code page 437, DOS line ends).
# Usage: tools/make_demo_pack.sh [path/to/mkzuldat]   (default: compiled afresh)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
demo="$root/demo"
sources="$root/tools/demo_pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkzuldat=${1:-}
if [ -z "$mkzuldat" ]; then
  mkzuldat="$work/mkzuldat"
  ${CXX:-c++} -std=c++20 -O1 -I"$root" "$root/tools/mkzuldat.cpp" "$root/console/cp437.cpp" -o "$mkzuldat"
fi

"$mkzuldat" "$demo/ZUL.txt" "$demo/ZUL.DAT"

for number in 1 2 3; do
  iconv -f UTF-8 -t CP437 "$sources/info$number.txt" | sed 's/$/\r/' > "$work/info"
  if [ "$number" = 3 ]; then
    # One file ends the old way, with a Ctrl-Z after the text.
    printf '\032' >> "$work/info"
  fi
  mv "$work/info" "$demo/ZULINFO$number.dat"
done
echo "demo pack regenerated in $demo"
