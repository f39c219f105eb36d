#!/bin/sh
# Installs the Debian packages that building, running and testing the viewer need, when any
# is missing. Shared by the README's run and test commands.
set -eu

packages="g++ cmake ninja-build pkg-config libncurses-dev libsdl2-dev libopenmpt-dev
libasound2-dev libvterm-dev googletest libgtest-dev libbenchmark-dev sox python3"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
else
  as_root="sudo"
fi
$as_root apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -q --no-install-recommends $missing
