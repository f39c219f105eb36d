#!/bin/sh
# Usage: readme_package_line.sh README.md
# Runs the install step of the README's package command (what follows its cpack) where there
# is no sudo, as root on a bare machine is: it must reach dpkg itself. dpkg here is a stand-in
# that writes down its arguments.
set -eu
readme=$1
line=$(grep -m1 'cpack -G DEB' "$readme")
step=${line##*&& }
case "$step" in
  *dpkg*) ;;
  *) echo "no dpkg step in: $line" >&2; exit 1 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/build"
: > "$work/build/zulk_1.0_amd64.deb"
printf '#!/bin/sh\necho "$@" > "%s/called"\n' "$work" > "$work/bin/dpkg"
chmod +x "$work/bin/dpkg"
(cd "$work" && PATH="$work/bin" /bin/sh -c "$step") || { echo "failed without sudo: $step" >&2; exit 1; }
[ "$(cat "$work/called")" = "-i build/zulk_1.0_amd64.deb" ] || { echo "dpkg got: $(cat "$work/called")" >&2; exit 1; }
