#!/usr/bin/env bash
# Opening the largest text file there is, seen from outside, side by side with kate in one run:
# a 20 MB file of 10 million one-character lines given on the command line. Prints the time
# from spawn to a window titled with the file (Tarn titles its window once a frame showing the
# document is on screen: the first frame), the CPU the process tree used by then, and its peak
# resident memory (VmHWM, summed over the tree) once it is at rest. Goals for Tarn: under 2 s of
# CPU and under 200 MiB. Runs under its own Xvfb with the software renderer and a fresh HOME.
# bench/open_huge_bench measures the open and the first frame in process.
#   bench/open_huge.sh [path/to/tarn] [runs]
# Editors that are not installed are left out of the table.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
runs="${2:-3}"
[ -x "$tarn" ] || { echo "open_huge bench: no tarn at $tarn" >&2; exit 1; }
bench_name=open_huge
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

mkdir -p "$work/files"
huge="$work/files/ten_million_lines.txt"
yes a 2>/dev/null | head -n 10000000 >"$huge" || true

pick_editors "tarn=$tarn" "kate=kate -n"

declare -A spawn cpu peak
for e in "${order[@]}"; do spawn[$e]=""; cpu[$e]=""; peak[$e]=""; done
# Interleaved: each round starts every editor once, so load on a busy machine hits all alike.
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r s c m <<<"$(measure_titled peak "$huge" "${argv[@]}")"
    spawn[$e]+="$s "; cpu[$e]+="$c "; peak[$e]+="$m "
  done
done

printf '\nOpening 10 million one-character lines (20 MB), %d runs each (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME)\n\n' "$runs"
printf '%-48s' ""
for e in "${order[@]}"; do printf '%16s' "$e"; done
printf '\n%-48s' "spawn to a window titled with the file (ms)"
for e in "${order[@]}"; do printf '%16s' "$(range "${spawn[$e]}")"; done
printf '\n%-48s' "CPU used by then (ms)"
for e in "${order[@]}"; do printf '%16s' "$(range "${cpu[$e]}")"; done
printf '\n%-48s' "peak resident memory (MiB)"
for e in "${order[@]}"; do printf '%16s' "$(range "${peak[$e]}" 1024)"; done
printf '\n'
