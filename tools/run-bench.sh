#!/bin/sh
# Builds an optimised tree in build-bench/ and prints tables of the speed figures: our ANSI
# driver beside libvterm on the same bytes, a whole collection, the window and big folders,
# and the real viewer in a pseudo-terminal (what the user's terminal receives, and when).
# Every row has its goal and says whether it is met. With --write the tables also go to
# bench/RESULTS.md.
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
# The cores this run really has: the CPU mask it may run on, what nproc and the machine say,
# and a cgroup's quota, which can give less than the mask.
mask_cores=$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')
online_cores=$(getconf _NPROCESSORS_ONLN)
quota=$(cat /sys/fs/cgroup/cpu.max 2>/dev/null || echo "max")
case "$quota" in
  max*) quota_note="no cgroup CPU quota" ;;
  *) quota_note="a cgroup CPU quota of $(echo "$quota" | awk '{ printf "%.2f", $1 / $2 }') cores" ;;
esac
table=$(mktemp)
driver_json=$(mktemp)
collection_json=$(mktemp)
window_json=$(mktemp)
trap 'rm -f "$table" "$driver_json" "$collection_json" "$window_json"' EXIT

build-bench/bench/zulk_bench --benchmark_filter='BM_Driver/|BM_PeerLibvterm/|BM_TextViewerUpAtLine32000' \
  --benchmark_format=json --benchmark_out="$driver_json" --benchmark_out_format=json >/dev/null
build-bench/bench/zulk_bench --benchmark_filter='BM_Collection' \
  --benchmark_format=json --benchmark_out="$collection_json" --benchmark_out_format=json >/dev/null
build-bench/bench/zulk_bench --benchmark_filter='BM_RenderFrame$|BM_WindowFrame/2/0|BM_WindowSpeed1Scroll|BM_DownKeyInFolder|BM_UnpackHundredMegabyteZip' \
  --benchmark_format=json --benchmark_out="$window_json" --benchmark_out_format=json >/dev/null
ZULK_BINARY="$PWD/build-bench/zulk" build-bench/bench/zulk_pty_bench --markdown $quick >"$table.pty"
# The terminal's CPU in the same speed-1 scroll, for the window's row.
terminal_scroll_cpu=$(grep 'demo SKYLINE.ANS (OSC 4): CPU of the viewer while it scrolls' "$table.pty" |
  cut -d'|' -f3 | awk '{ print $1 }')

# The window's peak memory at the intro, under an Xvfb of our own, and what of it the
# libraries behind SDL (the GL driver) take.
window_memory=""
window_parts=""
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb :87 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  (cd demo && DISPLAY=:87 SDL_AUDIODRIVER=dummy exec ../build-bench/zulk --window </dev/null >/dev/null 2>&1) &
  viewer=$!
  sleep 3
  window_memory=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$viewer/status" 2>/dev/null || true)
  window_parts=$(awk '/^[0-9a-f]+-/ { name = $6 } /^Rss:/ { rss[name] += $2 }
    END { for (n in rss) if (n ~ /LLVM|dri|GL|SDL2|X11|xcb/ && rss[n] >= 512) { mib = rss[n] / 1024; base = n; sub(/.*\//, "", base); printf "%s %.1f MiB, ", base, mib } }' \
    "/proc/$viewer/smaps" 2>/dev/null | sed 's/, $//' || true)
  kill "$viewer" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$viewer" "$xvfb" 2>/dev/null || true
fi

{
  echo "# Speed figures"
  echo
  echo "Made by \`tools/run-bench.sh\` on $(date -u +%Y-%m-%d), $(uname -m). Cores: $mask_cores in this"
  echo "run's CPU mask (sched_getaffinity; nproc says $(nproc)), $online_cores online, $quota_note."
  echo "Load average before the run: $load_before; after it: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "Release build; the pseudo-terminal runs are 80x25 with TERM=xterm-256color behind libvterm,"
  echo "which answers no palette question: rows marked \"OSC 4\" answer them as xterm does. libvterm"
  echo "repeats glyphs (terminfo's rep), and shows it to the viewer's probe at start; rows marked"
  echo "\"no repeat\" hide that, as a terminal that does not repeat would be seen."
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
print("| input | size | zulk MB/s | libvterm MB/s | ratio (goal >= 1) | verdict |")
print("|---|---:|---:|---:|---:|---|")
for (kind, rest), ours in sorted(runs.items(), key=lambda kv: str(kv[0])):
    if kind != "BM_Driver":
        continue
    fields = dict(part.split(":") for part in rest.split("/"))
    peer = runs.get(("BM_PeerLibvterm", rest), 0)
    size = int(fields["bytes"])
    label = f"{size // 1000000} MB" if size >= 1000000 else f"{size // 1000} KB"
    ratio = ours / peer if peer else 0
    print(f"| {inputs[fields['input']]} | {label} | {ours:.1f} | {peer:.1f} | {ratio:.2f} | {'met' if ratio >= 1 else 'NOT MET'} |")
if "up" in runs:
    print()
    up = runs['up']
    print(f"Text viewer, Up at line 32,000 (the reread from the start, no terminal): {up:.3f} ms (goal <= 1 ms: {'met' if up <= 1 else 'NOT MET'})")
EOF
  echo
  echo "## A whole collection (100,000 SAUCE-tagged files made by tools/collection_maker.h)"
  echo
  python3 - "$collection_json" <<'EOF'
import json, sys
goals = {"BM_CollectionIndexPlainFiles": (">=", 20000), "BM_CollectionIndexWithZips": (">=", 20000),
         "BM_CollectionIndexUnchanged": (">=", 100000), "BM_CollectionFind": ("<=", 50),
         "BM_CollectionListFolderOfHundredThousandFiles": ("<=", 1000),
         "BM_CollectionMenuDown": ("<=", 5), "BM_CollectionMenuPageDown": ("<=", 5), "BM_CollectionMenuEnter": ("<=", 5)}
print("| measure | value | goal | ratio | verdict |")
print("|---|---:|---:|---:|---|")
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name = b["name"].split("/")[0]
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    sense, goal = goals.get(name, ("", None))
    rate = b.get("files/s")
    value = rate if rate else ms
    shown = f"{rate:,.0f} files/s" if rate else f"{ms:.3g} ms"
    ratio = f"{(goal / value if sense == '>=' else value / goal):.2f}" if goal else ""
    met = (value >= goal if sense == '>=' else value <= goal) if goal else False
    print(f"| {b.get('label', name)} | {shown} | {sense + ' ' + format(goal, ',') if goal else 'none'} | {ratio} | {'met' if met else 'NOT MET'} |")
EOF
  echo
  echo "## The window, big folders and a big archive"
  echo
  python3 - "$window_json" "$terminal_scroll_cpu" "$window_memory" "$window_parts" <<'EOF'
import json, sys
terminal_cpu = float(sys.argv[2]) if sys.argv[2] else 0.0
rows = []
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name = b["name"]
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    if name.startswith("BM_RenderFrame"):
        rows.append(("window: a frame of 80x25 cells drawn to 640x400 pixels", ms, "ms", "<=", 1.0))
    elif name.startswith("BM_WindowFrame/2/0"):
        rows.append(("window: a changed frame through SDL into a 1280x960 window (offscreen driver), its cost (a third of a VGA frame is the goal)", ms, "ms", "<=", 14.3 / 3))
    elif name.startswith("BM_WindowSpeed1Scroll"):
        cpu = b.get("cpu_percent", 0)
        # Without the terminal's figure the row cannot be met.
        rows.append((f"window: CPU of a speed-1 scroll, a line each 10 ms (SDL offscreen driver, SDL's software renderer where there is no GPU), against the terminal's {terminal_cpu:.2g} % core",
                     cpu / terminal_cpu if terminal_cpu else float("inf"), "x", "<=", 3.0))
    elif name.startswith("BM_DownKeyInFolder"):
        rows.append((b.get("label", name), ms, "ms", "<=", 5.0))
    elif name.startswith("BM_UnpackHundredMegabyteZip"):
        rows.append((b.get("label", name) + " before the first screen", ms, "ms", "<=", 2000.0))
parts = f" (of it {sys.argv[4]})" if sys.argv[4] else ""
rows.append(("window: peak memory of zulk --window at the intro under Xvfb" + (parts if sys.argv[3] else " (not measured: no Xvfb)"),
             float(sys.argv[3]) if sys.argv[3] else float("inf"), "MiB", "<=", 40.0))
print("| measure | value | goal | ratio | verdict |")
print("|---|---:|---:|---:|---|")
for label, value, unit, sense, goal in rows:
    met = value <= goal if sense == "<=" else value >= goal
    print(f"| {label} | {value:.3g} {unit} | {sense} {goal:.3g} | {value / goal if goal else 0:.2f} | {'met' if met else 'NOT MET'} |")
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
