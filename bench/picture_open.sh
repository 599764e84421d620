#!/usr/bin/env bash
# An 8192 × 8192 photo-like PNG (the largest picture the pixel budget lets through) opened twice:
#  1. in whole headless frames with the real picture helper and a real OpenGL texture
#     (bench/picture_open.cpp): the CPU of the helper and of the editor from opening to the
#     texture, and the memory of each;
#  2. in the real program under its own Xvfb with the software renderer and a fresh HOME, seen
#     from outside beside mupdf (which opens PNG files too): the CPU the process tree used from
#     spawn until it comes to rest with the picture shown (children it reaped included), and the
#     most resident memory the tree held at once (sampled every tenth of a second).
# Goals for Tarn: under 5 s of CPU together; editor and helper under 1 GiB together.
#   bench/picture_open.sh [path/to/tarn] [path/to/picture_open] [runs]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
driver="${2:-$here/build-bench/bench/picture_open}"
runs="${3:-2}"
[ -x "$tarn" ] || { echo "picture_open bench: no tarn at $tarn" >&2; exit 1; }
[ -x "$driver" ] || { echo "picture_open bench: no driver at $driver" >&2; exit 1; }
bench_name=picture_open
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

picture="$work/photo-8192.png"
"$driver" --write "$picture"

echo "== headless frames, real helper, OpenGL texture (software renderer)"
LIBGL_ALWAYS_SOFTWARE=1 "$driver" "$picture" || echo "(a goal was missed)"

# Starts `$@` on the picture with a fresh HOME, waits for its window, then until the tree's CPU
# has rested for a second (or 60 s pass); prints "cpu_ms peak_rss_kib" or "- -".
measure_at_rest() {
  local name win="" deadline now cur last=-1 stable=0 rss peak=0
  name="$(basename "$picture")"
  start_tree "$@" "$picture"
  deadline=$(($(now_ms) + 120000))
  while [ -z "$win" ] && [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$child" 2>/dev/null; do
    win=$(xdotool search --name "$name" 2>/dev/null | head -n1 || true)
    rss=$(tree_rss_kib "$child"); [ "$rss" -gt "$peak" ] && peak=$rss
  done
  if [ -z "$win" ]; then
    end_tree
    echo "- -"
    return
  fi
  deadline=$(($(now_ms) + 60000))
  while [ "$stable" -lt 10 ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.1  # the sampling interval, not a wait for readiness
    rss=$(tree_rss_kib "$child"); [ "$rss" -gt "$peak" ] && peak=$rss
    cur=$(tree_cpu_ms "$child")
    if [ "$cur" -le $((last + 5)) ]; then stable=$((stable + 1)); else stable=0; fi
    last=$cur
  done
  end_tree
  echo "$last $peak"
}

pick_editors "tarn=$tarn" "mupdf=mupdf"
declare -A cpu peak
for e in "${order[@]}"; do cpu[$e]=""; peak[$e]=""; done
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r c m <<<"$(measure_at_rest "${argv[@]}")"
    cpu[$e]+="$c "; peak[$e]+="$m "
  done
done

printf '\n== real window: an 8192 x 8192 PNG, %d runs each (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME)\n\n' "$runs"
printf '%-52s' ""
for e in "${order[@]}"; do printf '%14s' "$e"; done
printf '%14s\n' "goal (tarn)"
printf '%-52s' "CPU of the tree until at rest (ms)"
for e in "${order[@]}"; do printf '%14s' "$(range "${cpu[$e]}")"; done
printf '%14s\n' "< 5000"
printf '%-52s' "most resident memory of the tree at once (MiB)"
for e in "${order[@]}"; do printf '%14s' "$(range "${peak[$e]}" 1024)"; done
printf '%14s\n' "< 1024"
