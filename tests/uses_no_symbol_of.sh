#!/bin/sh
# uses_no_symbol_of.sh ARCHIVE LIBRARY...: fails, naming them, when an object in the static
# ARCHIVE needs a symbol one of the shared LIBRARIES defines.
set -eu
archive=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -u "$archive" | awk 'NF { print $NF }' | sed 's/@.*//' | sort -u >"$work/needed"
for library; do
  nm -D --defined-only "$library" | awk 'NF { print $NF }' | sed 's/@.*//'
done | sort -u >"$work/defined"
test -s "$work/defined" || { echo "no symbols read from $*" >&2; exit 2; }
comm -12 "$work/needed" "$work/defined" >"$work/both"
if test -s "$work/both"; then
  echo "$archive needs symbols of $*:" >&2
  cat "$work/both" >&2
  exit 1
fi
