#!/usr/bin/env bash
# Files that once froze the window, seen from outside, with kate beside Tarn in one run:
#  - marks:  a 2 MB line, one letter and 1,000,000 combining marks (U+0301);
#  - links:  a 7 MB Markdown file of one million links (Tarn opens it in Split mode);
#  - search: project search for a word over a folder holding a 2 GiB sparse file without line
#            breaks and 200 ordinary files (Tarn: the folder opened, Ctrl+Shift+F, the word,
#            Enter; `rg -j1` over the same folder beside it).
# For each: spawn to a window titled with the file, the CPU the process tree used in its first
# 10 s, its peak resident memory (VmHWM summed over the tree), and its CPU over the 5 s after
# (idle); a one-line file is the baseline. Goals for Tarn: under 5 s of CPU more than the
# baseline, under 1 GiB, idle afterwards. Then the in-process figures (frames to fill in, the
# worst frame) from bench/pathological_files. Runs under its own Xvfb with the software
# renderer and a fresh HOME.
#   bench/pathological_files.sh [path/to/tarn] [path/to/pathological_files driver]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
driver="${2:-$(dirname "$tarn")/../../../bench/pathological_files}"
[ -x "$tarn" ] || { echo "pathological files bench: no tarn at $tarn" >&2; exit 1; }
bench_name=pathological_files
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

files="$work/files"
mkdir -p "$files/project/src"
python3 - "$files" <<'PY'
import os, sys
d = sys.argv[1]
with open(os.path.join(d, "small.txt"), "w") as f:
    f.write("one line\n")
with open(os.path.join(d, "marks.txt"), "w", encoding="utf-8") as f:
    f.write("a" + "\u0301" * 1_000_000 + "\n")
with open(os.path.join(d, "links.md"), "w") as f:
    f.write("[l](u)\n" * 1_000_000)
for i in range(200):
    with open(os.path.join(d, "project", "src", f"f{i}.c"), "w") as f:
        f.write("".join(f"int value_{l} = compute({i});\n" for l in range(100)))
        if i % 10 == 0:
            f.write("needle here\n")
with open(os.path.join(d, "project", "disk.img.txt"), "wb") as f:
    f.truncate(2 << 30)
PY

# Starts `$@` with a fresh HOME, waits for a window whose title matches $1, optionally types the
# keys of $2 into it, then reads the tree's CPU 10 s later (the work done by then) and over the
# 5 s after (idle), and its peak memory. Fixed intervals rather than waiting for rest: an editor
# whose loop is never quite still would never be measured. Prints "spawn_ms cpu_ms peak_kib
# idle_ms" or "- - - -".
measure_run() {
  local title="$1" keys="$2"
  shift 2
  if ! spawn_titled "$title" "$@"; then
    echo "- - - -"
    return
  fi
  if [ -n "$keys" ]; then
    xdotool key --window "$win" ctrl+shift+f 2>/dev/null
    xdotool type --window "$win" "$keys" 2>/dev/null
    xdotool key --window "$win" Return 2>/dev/null
  fi
  sleep 10  # the interval being measured
  local cpu peak idle
  cpu=$(tree_cpu_ms "$child")
  sleep 5  # the idle interval being measured
  idle=$(($(tree_cpu_ms "$child") - cpu))
  peak=$(tree_peak_kib "$child")
  end_tree
  echo "$spawn_ms $cpu $peak $idle"
}

pick_editors "tarn=$tarn" "kate=kate -n"

row() {  # name, then "spawn cpu peak idle" per editor
  local name="$1"
  shift
  printf '%-26s' "$name"
  for r in "$@"; do
    read -r s c m i <<<"$r"
    if [ "$m" = "-" ]; then printf '%28s' "-"; else printf '%28s' "$s / $c / $((m / 1024)) / $i"; fi
  done
  printf '\n'
}

printf '\nPathological files (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME)\n'
printf 'each cell: spawn to titled window ms / CPU in the first 10 s ms / peak MiB / CPU in the 5 s after ms\n\n'
printf '%-26s' ""
for e in "${order[@]}"; do printf '%28s' "$e"; done
printf '\n'
for f in small.txt marks.txt links.md; do
  cells=()
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    cells+=("$(measure_run "$f" "" "${argv[@]}" "$files/$f")")
  done
  row "$f" "${cells[@]}"
done
# Project search: Tarn only (kate's search plug-in is not driven the same way); rg beside it.
row "search (2 GiB sparse file)" "$(measure_run "Tarn" "needle" "$tarn" "$files/project")"
rg_line=$( { /usr/bin/time -f '%e %U %S %M' rg -j1 -F needle "$files/project" >/dev/null; } 2>&1 | tail -n1 || true)
read -r _ ru rs rm <<<"$rg_line"
printf '%-26s %s\n' "rg -j1 (same folder)" "CPU $(python3 -c "print(round(($ru + $rs) * 1000))") ms, peak $((rm / 1024)) MiB"

if [ -x "$driver" ]; then
  printf '\nIn process (headless frames):\n'
  "$driver" marks 2>/dev/null
  for c in links search; do "$driver" "$c" 2>/dev/null | tail -n 1; done
fi
