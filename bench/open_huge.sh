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
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "open_huge bench: $tool is missing" >&2; exit 1; }
done
[ -x "$tarn" ] || { echo "open_huge bench: no tarn at $tarn" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
child=""
cleanup() {
  [ -n "$child" ] && kill -9 -- "-$child" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$dfd" dnum || { echo "open_huge bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$dnum"

mkdir -p "$work/files"
huge="$work/files/ten_million_lines.txt"
yes a 2>/dev/null | head -n 10000000 >"$huge" || true

ticks=$(getconf CLK_TCK)

tree_pids() {
  local -a queue=("$1") out=()
  local p kids
  while [ ${#queue[@]} -gt 0 ]; do
    p=${queue[0]}
    queue=("${queue[@]:1}")
    out+=("$p")
    for kids in /proc/"$p"/task/*/children; do
      [ -r "$kids" ] && for k in $(<"$kids"); do queue+=("$k"); done
    done
  done
  echo "${out[@]}"
}

# CPU of the tree in ms: user + system of live processes and of the children they reaped.
tree_cpu_ms() {
  local total=0 p stat
  for p in $(tree_pids "$1"); do
    stat=$(<"/proc/$p/stat") 2>/dev/null || continue
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    total=$((total + f[11] + f[12] + f[13] + f[14]))
  done
  echo $((total * 1000 / ticks))
}

# Peak resident memory of the tree in KiB (each live process's VmHWM, summed).
tree_peak_kib() {
  local total=0 p hwm
  for p in $(tree_pids "$1"); do
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
    total=$((total + ${hwm:-0}))
  done
  echo "$total"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts `$@` on the file with a fresh HOME; prints "spawn_ms cpu_ms peak_kib" or "- - -".
measure() {
  local home="$work/home.$RANDOM$RANDOM"
  mkdir -p "$home"
  local name t0 t1 win="" cpu peak deadline
  name="$(basename "$huge")"
  t0=$(now_ms)
  env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$PATH" LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
    setsid "$@" "$huge" >"$work/out.log" 2>&1 &
  child=$!
  deadline=$((t0 + 120000))
  while [ -z "$win" ] && [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$child" 2>/dev/null; do
    win=$(xdotool search --name "$name" 2>/dev/null | head -n1 || true)
  done
  t1=$(now_ms)
  if [ -z "$win" ]; then
    kill -9 -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    child=""
    echo "- - -"
    return
  fi
  cpu=$(tree_cpu_ms "$child")
  # At rest: the tree's CPU stops moving for a while (or 60 s pass); the peak is read then.
  local last=-1 cur stable=0
  deadline=$(($(now_ms) + 60000))
  while [ "$stable" -lt 5 ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.2  # the polling interval, not a wait for readiness
    cur=$(tree_cpu_ms "$child")
    if [ "$cur" -le $((last + 10)) ]; then stable=$((stable + 1)); else stable=0; fi
    last=$cur
  done
  peak=$(tree_peak_kib "$child")
  kill -9 -- "-$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=""
  echo "$((t1 - t0)) $cpu $peak"
}

declare -A cmd=([tarn]="$tarn" [kate]="kate -n")
order=()
for e in tarn kate; do
  read -r -a argv <<<"${cmd[$e]}"
  command -v "${argv[0]}" >/dev/null && order+=("$e")
done

declare -A spawn cpu peak
for e in "${order[@]}"; do spawn[$e]=""; cpu[$e]=""; peak[$e]=""; done
# Interleaved: each round starts every editor once, so load on a busy machine hits all alike.
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r s c m <<<"$(measure "${argv[@]}")"
    spawn[$e]+="$s "; cpu[$e]+="$c "; peak[$e]+="$m "
  done
done

range() {
  local div="${2:-1}"
  tr ' ' '\n' <<<"$1" | grep -E '^[0-9]+$' | sort -n | awk -v d="$div" '
    NR == 1 { lo = $1 } { hi = $1; n++ }
    END { if (!n) print "-"; else if (lo == hi) printf "%.0f\n", lo / d; else printf "%.0f–%.0f\n", lo / d, hi / d }'
}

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
