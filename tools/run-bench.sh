#!/bin/sh
# Builds an optimised tree in build-bench/ and prints one table of the speed figures: our ANSI
# driver beside libvterm on the same bytes, and the real viewer in a pseudo-terminal (what the
# user's terminal receives, and when). With --write the table also goes to bench/RESULTS.md.
#   tools/run-bench.sh [--write] [--quick]
set -eu
cd "$(dirname "$0")/.."

write=false
quick=""
for argument in "$@"; do
  case "$argument" in
    --write) write=true ;;
    --quick) quick="--quick" ;;
    *)
      echo "usage: tools/run-bench.sh [--write] [--quick]" >&2
      exit 2
      ;;
  esac
done

tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target zulk zulk_bench zulk_pty_bench

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
table=$(mktemp)
driver_json=$(mktemp)
collection_json=$(mktemp)
trap 'rm -f "$table" "$driver_json" "$collection_json"' EXIT

build-bench/bench/zulk_bench --benchmark_filter='BM_Driver/|BM_PeerLibvterm/|BM_TextViewerUpAtLine32000' \
  --benchmark_format=json --benchmark_out="$driver_json" --benchmark_out_format=json >/dev/null
build-bench/bench/zulk_bench --benchmark_filter='BM_Collection' \
  --benchmark_format=json --benchmark_out="$collection_json" --benchmark_out_format=json >/dev/null
ZULK_BINARY="$PWD/build-bench/zulk" build-bench/bench/zulk_pty_bench --markdown $quick >"$table.pty"

{
  echo "# Speed figures"
  echo
  echo "Made by \`tools/run-bench.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m),"
  echo "load average before the run: $load_before. Release build; the pseudo-terminal runs are"
  echo "80x25 with TERM=xterm-256color."
  echo
  echo "## ANSI driver beside libvterm (same bytes, 80x25 screen)"
  echo
  python3 - "$driver_json" <<'EOF'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name = b["name"]
    if name.startswith("BM_TextViewer"):
        runs["up"] = b["real_time"]
        continue
    kind, rest = name.split("/", 1)
    runs[(kind, rest)] = b["bytes_per_second"] / 1e6
inputs = {"0": "mixed art", "1": "plain text", "2": "dense colour"}
print("| input | size | zulk MB/s | libvterm MB/s | ratio |")
print("|---|---:|---:|---:|---:|")
for (kind, rest), ours in sorted(runs.items(), key=lambda kv: str(kv[0])):
    if kind != "BM_Driver":
        continue
    fields = dict(part.split(":") for part in rest.split("/"))
    peer = runs.get(("BM_PeerLibvterm", rest), 0)
    size = int(fields["bytes"])
    label = f"{size // 1000000} MB" if size >= 1000000 else f"{size // 1000} KB"
    print(f"| {inputs[fields['input']]} | {label} | {ours:.1f} | {peer:.1f} | {ours / peer if peer else 0:.2f} |")
if "up" in runs:
    print()
    print(f"Text viewer, Up at line 32,000 (the reread from the start, no terminal): {runs['up']:.3f} ms (goal < 1 ms)")
EOF
  echo
  echo "## A whole collection (100,000 SAUCE-tagged files made by tools/collection_maker.h)"
  echo
  python3 - "$collection_json" <<'EOF'
import json, sys
goals = {"BM_CollectionIndexPlainFiles": (">=", 20000), "BM_CollectionFind": ("<=", 50),
         "BM_CollectionMenuDown": ("<=", 5), "BM_CollectionMenuPageDown": ("<=", 5), "BM_CollectionMenuEnter": ("<=", 5)}
print("| measure | value | goal | ratio |")
print("|---|---:|---:|---:|")
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name = b["name"].split("/")[0]
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    sense, goal = goals.get(name, ("", None))
    rate = b.get("files/s")
    value = rate if rate else ms
    shown = f"{rate:,.0f} files/s" if rate else f"{ms:.3g} ms"
    ratio = f"{(goal / value if sense == '>=' else value / goal):.2f}" if goal else ""
    print(f"| {b.get('label', name)} | {shown} | {sense + ' ' + format(goal, ',') if goal else ''} | {ratio} |")
EOF
  echo
  echo "## The viewer in a pseudo-terminal"
  echo
  cat "$table.pty"
} >"$table"
rm -f "$table.pty"

cat "$table"
if $write; then
  cp "$table" bench/RESULTS.md
  echo "written to bench/RESULTS.md"
fi
