#!/usr/bin/env bash
# Start-up cost seen from outside, side by side with mousepad and kate in one run: time from
# spawn to a window titled with the file, CPU the process tree used by then, and resident
# memory once it is at rest, with a 10 KiB and a 20 MiB file. Runs under its own Xvfb with the
# software renderer and a fresh HOME per start.
#   bench/startup.sh [path/to/tarn] [runs]
# Editors that are not installed are left out of the table. The last column, gl-floor, is a bare
# GLFW + OpenGL + ImGui window (bench/gl_floor.cpp): the share of the window system and GL driver.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
runs="${2:-3}"
[ -x "$tarn" ] || { echo "startup bench: no tarn at $tarn" >&2; exit 1; }
bench_name=startup
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

# The files: source-like text, so highlighting has work to do.
small="$work/files/bench_small.cpp"
large="$work/files/bench_large.cpp"
mkdir -p "$work/files"
line='    int value = compute(first, second) + 42; // a comment about the value'
lines() { yes "$line" 2>/dev/null | head -c "$1" || true; }
lines $((10 * 1024)) >"$small"
lines $((20 * 1024 * 1024)) >"$large"

# The floor: what a bare GLFW + OpenGL + ImGui window costs here (built beside the benches).
floor="$(cd "$(dirname "$tarn")/../../.." 2>/dev/null && pwd || true)/bench/gl_floor"
floor_pair=()
[ -x "$floor" ] && floor_pair=("gl-floor=$floor")
pick_editors "tarn=$tarn" "mousepad=mousepad" "kate=kate -n" "${floor_pair[@]}"

declare -A spawn cpu rss rss_large
for e in "${order[@]}"; do spawn[$e]=""; cpu[$e]=""; rss[$e]=""; rss_large[$e]=""; done
# Interleaved: each round starts every editor once, so load on a busy machine hits all alike.
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r s c m <<<"$(measure_titled rss "$small" "${argv[@]}")"
    spawn[$e]+="$s "; cpu[$e]+="$c "; rss[$e]+="$m "
    read -r _ _ m <<<"$(measure_titled rss "$large" "${argv[@]}")"
    rss_large[$e]+="$m "
  done
done

printf '\nStart-up, %d runs each (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME)\n\n' "$runs"
printf '%-44s' "10 KiB file"
for e in "${order[@]}"; do printf '%16s' "$e"; done
printf '\n'
printf '%-44s' "spawn to a window titled with the file (ms)"
for e in "${order[@]}"; do printf '%16s' "$(range "${spawn[$e]}")"; done
printf '\n%-44s' "CPU used by then (ms)"
for e in "${order[@]}"; do printf '%16s' "$(range "${cpu[$e]}")"; done
printf '\n%-44s' "resident memory at rest (MiB)"
for e in "${order[@]}"; do printf '%16s' "$(range "${rss[$e]}" 1024)"; done
printf '\n%-44s' "20 MiB file: resident memory at rest (MiB)"
for e in "${order[@]}"; do printf '%16s' "$(range "${rss_large[$e]}" 1024)"; done
printf '\n'
