#!/usr/bin/env bash
# Start-up cost seen from outside, side by side with mousepad and kate in one run: time from
# spawn to a window titled with the file, CPU the process tree used by then, resident memory
# once it is at rest, the tree's CPU over the whole run until then and over five seconds at
# rest (children counted) and the processes it started in five more seconds at rest, with a
# 10 KiB file outside and inside a git repository and a 20 MiB file, and memory at rest with a
# file of Chinese, Japanese and Korean (which Tarn draws from an installed font, opened then). Runs under its own Xvfb
# (no other window) with the software renderer and a fresh HOME per start; CPU is user +
# system time of every process of the tree from /proc, as ps shows it. Each figure stands
# beside its goal.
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
# Text in scripts none of Tarn's own fonts has (Chinese, Japanese, Korean): the memory an
# installed font, opened when such text is shown, adds at rest.
scripts="$work/files/bench_scripts.txt"
for _ in $(seq 100); do echo '中文测试 日本語 ひらがな 한국어 ┌─┐'; done >"$scripts"
# The small file again, committed in a repository of its own: what an editor reads of git at rest.
repo="$work/repo"
tracked="$repo/bench_tracked.cpp"
mkdir -p "$repo"
git -C "$repo" init -q
cp "$small" "$tracked"
git -C "$repo" add bench_tracked.cpp
git -C "$repo" -c user.name=bench -c user.email=bench@localhost commit -q -m bench

# The floor: what a bare GLFW + OpenGL + ImGui window costs here (built beside the benches).
floor="$(cd "$(dirname "$tarn")/../../.." 2>/dev/null && pwd || true)/bench/gl_floor"
floor_pair=()
[ -x "$floor" ] && floor_pair=("gl-floor=$floor")
pick_editors "tarn=$tarn" "mousepad=mousepad" "kate=kate -n" "${floor_pair[@]}"

declare -A spawn cpu rss rss_large rss_scripts run rest starts rest_repo starts_repo
for e in "${order[@]}"; do
  spawn[$e]=""; cpu[$e]=""; rss[$e]=""; rss_large[$e]=""; rss_scripts[$e]=""; run[$e]=""; rest[$e]=""
  starts[$e]=""; rest_repo[$e]=""; starts_repo[$e]=""
done
# Interleaved: each round starts every editor once, so load on a busy machine hits all alike.
for ((r = 1; r <= runs; r++)); do
  for e in "${order[@]}"; do
    read -r -a argv <<<"${cmd[$e]}"
    read -r s c m u i n <<<"$(measure_titled rest "$small" "${argv[@]}")"
    spawn[$e]+="$s "; cpu[$e]+="$c "; rss[$e]+="$m "; run[$e]+="$u "; rest[$e]+="$i "; starts[$e]+="$n "
    read -r _ _ _ _ i n <<<"$(measure_titled rest "$tracked" "${argv[@]}")"
    rest_repo[$e]+="$i "; starts_repo[$e]+="$n "
    read -r _ _ m <<<"$(measure_titled rss "$large" "${argv[@]}")"
    rss_large[$e]+="$m "
    read -r _ _ m <<<"$(measure_titled rss "$scripts" "${argv[@]}")"
    rss_scripts[$e]+="$m "
  done
done

# The goals of the design (DESIGN.md, performance targets); the start's goal is half of
# mousepad's fastest start in this run, when mousepad ran.
mousepad_spawn=$(tr ' ' '\n' <<<"${spawn[mousepad]:-}" | grep -E '^[0-9]+$' | sort -n | head -n1 || true)
spawn_goal="-"
[ -n "$mousepad_spawn" ] && spawn_goal="<= $((mousepad_spawn / 2))"

printf '\nStart-up, %d runs each (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME)\n\n' "$runs"
row() {  # label, goal, array name, [divisor]
  local -n values="$3"
  printf '%-48s%12s' "$1" "$2"
  for e in "${order[@]}"; do printf '%16s' "$(range "${values[$e]}" "${4:-1}")"; done
  printf '\n'
}
printf '%-48s%12s' "10 KiB file" "goal"
for e in "${order[@]}"; do printf '%16s' "$e"; done
printf '\n'
row "spawn to a window titled with the file (ms)" "$spawn_goal" spawn
row "CPU used by then (ms)" "<= 400" cpu
row "resident memory at rest (MiB)" "<= 90" rss 1024
row "CPU from spawn until at rest (ms)" "" run
row "CPU at rest, children counted (ms per 5 s)" "<= 40" rest
row "processes started at rest (per 5 s)" "0" starts
row "in a git repository: CPU at rest (ms per 5 s)" "<= 40" rest_repo
row "in a git repository: processes started at rest" "0" starts_repo
row "20 MiB file: resident memory at rest (MiB)" "" rss_large 1024
row "CJK text: resident memory at rest (MiB)" "" rss_scripts 1024
