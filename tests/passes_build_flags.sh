#!/bin/sh
# Usage: passes_build_flags.sh build.ninja
# Fails, naming the flag, when a flag of dpkg-buildflags is missing from the compile or link
# lines of the build.
set -eu
ninja_file=$1
if command -v dpkg-buildflags >/dev/null 2>&1; then
  flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get LDFLAGS)"
else
  flags="-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2 -Wl,-z,relro"
fi
missing=""
for flag in $flags; do
  case "$flag" in
    -g | -O2 | -ffile-prefix-map=*) continue ;;
  esac
  # In build.ninja a link flag such as -Wl,-z,relro may stand inside a longer -Wl list.
  pattern=$(printf '%s' "$flag" | sed 's/^-Wl,/-Wl,.*/; s/[.[]/\\&/g')
  if ! grep -Eq -- "(FLAGS|DEFINES) = .*${pattern}" "$ninja_file"; then
    missing="$missing $flag"
  fi
done
if [ -n "$missing" ]; then
  echo "build.ninja lacks:$missing" >&2
  exit 1
fi
grep -q -- "-ffile-prefix-map=" "$ninja_file" || { echo "build.ninja lacks: -ffile-prefix-map" >&2; exit 1; }
