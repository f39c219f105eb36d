#!/bin/sh
# include_graph.sh SOURCE_DIR: fails, naming them, on an include circle between modules (a
# folder's x.h and x.cpp are one module) and on an include from a library folder to one above
# it: the README's code map lists the library folders from the bottom layer up, and the two
# front ends, terminal and window, stand side by side. Tools, tests, benchmarks and fuzz
# targets only use the libraries; no library includes them.
set -eu
cd "$1"
layers=$(sed -n 's/^| \*\*`\([a-z]*\)\/`\*\*.*/\1/p' README.md | sed '/^tools$/,$d')
test -n "$layers" || { echo "no library folders in the code map of $1/README.md" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
users=$(for folder in tools tests bench fuzz demo; do test -d "$folder" && echo "$folder"; done || true)
# "module included-module" for every include between two modules, same-folder names made whole.
find $layers $users -path tests/include_graph_fixture -prune -o \( -name '*.h' -o -name '*.cpp' \) -type f -print | sort | while read -r file; do
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
    awk -v file="$file" '{
      target = $0
      if (target !~ /\//) { dir = file; sub(/\/[^\/]*$/, "", dir); target = dir "/" target }
      from = file; sub(/\.[^.\/]*$/, "", from); sub(/\.[^.\/]*$/, "", target)
      if (from != target) print from, target
    }'
done | sort -u >"$work/edges"
test -s "$work/edges" || { echo "no includes read under $1" >&2; exit 2; }
status=0
echo "$layers" | awk 'NF { print $1, NR }' >"$work/ranks"
awk 'NR == FNR { rank[$1] = $2; next }
     {
       a = $1; sub(/\/.*/, "", a); b = $2; sub(/\/.*/, "", b)
       if (!(a in rank) || a == b) next
       if (!(b in rank)) print "a library includes a user: " $1 " -> " $2
       else if (rank[b] > rank[a]) print "an include up the layers: " $1 " -> " $2
       else if ((a == "terminal" && b == "window") || (a == "window" && b == "terminal"))
         print "a front end includes the other: " $1 " -> " $2
     }' "$work/ranks" "$work/edges" >"$work/upward"
if test -s "$work/upward"; then
  cat "$work/upward" >&2
  status=1
fi
if ! tsort "$work/edges" >/dev/null 2>"$work/circles"; then
  echo "include circles between modules:" >&2
  sed -e 's/^tsort: //' -e 's/.*input contains a loop:/a circle:/' "$work/circles" >&2
  status=1
fi
exit $status
