#!/usr/bin/env bash
# Start-up cost seen from outside, side by side with mousepad and kate in one run: time from
# spawn to a window titled with the file, CPU the process tree used by then, and resident
# memory once it is at rest, with a 10 KiB and a 20 MiB file. Runs under its own Xvfb with the
# software renderer and a fresh HOME per start.
#   bench/startup.sh [path/to/tarn] [runs]
# Editors that are not installed are left out of the table.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
runs="${2:-3}"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup bench: $tool is missing" >&2; exit 1; }
done
[ -x "$tarn" ] || { echo "startup bench: no tarn at $tarn" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
child=""
cleanup() {
  [ -n "$child" ] && kill -9 -- "-$child" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for the run; -displayfd picks a free display number.
exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$dfd" dnum || { echo "startup bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$dnum"

# The files: source-like text, so highlighting has work to do.
small="$work/files/bench_small.cpp"
large="$work/files/bench_large.cpp"
mkdir -p "$work/files"
line='    int value = compute(first, second) + 42; // a comment about the value'
lines() { yes "$line" 2>/dev/null | head -c "$1" || true; }
lines $((10 * 1024)) >"$small"
lines $((20 * 1024 * 1024)) >"$large"

ticks=$(getconf CLK_TCK)
page_kib=$(($(getconf PAGESIZE) / 1024))

# Every process of the tree rooted at $1 (the root first).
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
    # after the name: state=0 ... utime=11 stime=12 cutime=13 cstime=14
    total=$((total + f[11] + f[12] + f[13] + f[14]))
  done
  echo $((total * 1000 / ticks))
}

# Resident memory of the tree in KiB.
tree_rss_kib() {
  local total=0 p rss
  for p in $(tree_pids "$1"); do
    read -r _ rss _ <"/proc/$p/statm" 2>/dev/null || continue
    total=$((total + rss * page_kib))
  done
  echo "$total"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts `$@` on `$file` with a fresh HOME; prints "spawn_ms cpu_ms rss_kib" or "- - -".
measure() {
  local file="$1"
  shift
  local home="$work/home.$RANDOM$RANDOM"
  mkdir -p "$home"
  local name
  name="$(basename "$file")"
  local t0 t1 win="" cpu rss deadline
  t0=$(now_ms)
  # setsid: the editor leads its own process group, so the whole tree can be ended.
  env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$PATH" LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
    setsid "$@" "$file" >"$work/out.log" 2>&1 &
  child=$!
  deadline=$((t0 + 60000))
  # Poll for the window titled with the file (xdotool matches the name as a pattern).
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
  # At rest: the tree's CPU stops moving for a while (or 60 s pass).
  local last=-1 cur stable=0
  deadline=$(($(now_ms) + 60000))
  while [ "$stable" -lt 5 ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.2  # the polling interval, not a wait for readiness
    cur=$(tree_cpu_ms "$child")
    if [ "$cur" -le $((last + 10)) ]; then stable=$((stable + 1)); else stable=0; fi
    last=$cur
  done
  rss=$(tree_rss_kib "$child")
  kill -9 -- "-$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=""
  echo "$((t1 - t0)) $cpu $rss"
}

declare -A cmd=([tarn]="$tarn" [mousepad]="mousepad" [kate]="kate -n")
order=()
for e in tarn mousepad kate; do
  read -r -a argv <<<"${cmd[$e]}"
  command -v "${argv[0]}" >/dev/null && order+=("$e")
done

declare -A spawn cpu rss rss_large
for e in "${order[@]}"; do spawn[$e]=""; cpu[$e]=""; rss[$e]=""; rss_large[$e]=""; done
# Interleaved: each round starts every editor once, so load on a busy machine hits all alike.
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r s c m <<<"$(measure "$small" "${argv[@]}")"
    spawn[$e]+="$s "; cpu[$e]+="$c "; rss[$e]+="$m "
    read -r _ _ m <<<"$(measure "$large" "${argv[@]}")"
    rss_large[$e]+="$m "
  done
done

# min–max of a list of numbers ("-" entries skipped); $2 divides (KiB to MiB).
range() {
  local div="${2:-1}"
  tr ' ' '\n' <<<"$1" | grep -E '^[0-9]+$' | sort -n | awk -v d="$div" '
    NR == 1 { lo = $1 } { hi = $1; n++ }
    END { if (!n) print "-"; else if (lo == hi) printf "%.0f\n", lo / d; else printf "%.0f–%.0f\n", lo / d, hi / d }'
}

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
