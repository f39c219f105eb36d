#!/bin/sh
# Installs the Debian packages that are missing, for one of three uses:
#   tools/install-deps.sh --run      building and running the viewer and its tools
#                                    (cmake -DBUILD_TESTING=OFF: the README's run command)
#   tools/install-deps.sh --package  that, and making the Debian package (cpack -G DEB)
#   tools/install-deps.sh            everything: also the tests, the benchmarks, the
#                                    package and manual page checks and clang for the fuzz
#                                    targets (the test command, CI)
set -eu

run_packages="g++ cmake ninja-build pkg-config libncurses-dev libsdl2-dev libopenmpt-dev
libasound2-dev libarchive-dev libpng-dev zlib1g-dev libx11-dev libsqlite3-dev libsdl2-image-dev
libchafa-dev"
package_packages="dpkg-dev file"
test_packages="libvterm-dev googletest libgtest-dev libbenchmark-dev sox python3 groff-base
lintian dosbox xvfb clang libclang-rt-14-dev desktop-file-utils ansilove libsixel-dev xterm"

case "${1:-}" in
  --run) packages="$run_packages" ;;
  --package) packages="$run_packages $package_packages" ;;
  "") packages="$run_packages $package_packages $test_packages" ;;
  *)
    echo "usage: tools/install-deps.sh [--run | --package]" >&2
    exit 2
    ;;
esac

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
