#!/usr/bin/env bash
# `cat` of a 10 MB text in Tarn's terminal beside xterm, on one Xvfb with the software renderer:
# the seconds cat needs (the terminal must drain its output), and Tarn's worst frame meanwhile
# (TARN_FRAME_TIMES). Each terminal and what it started (its shell runs in a session of its own)
# is ended before the next starts, and at exit. Usage: bench/terminal_cat.sh [path/to/tarn]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
for p in xterm python3; do
  command -v "$p" >/dev/null || { echo "terminal_cat: $p is missing (scripts/setup --bench)" >&2; exit 1; }
done
bench_name=terminal_cat
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

# Waits (polling, bounded) until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + 120))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "terminal_cat: timed out waiting for: $*" >&2; exit 1; }
    sleep 0.05
  done
}

python3 - "$work/big.txt" <<'PY'
import sys
line = "The quick brown fox jumps over the lazy dog; 0123456789 abcdefghijklmnopqrstuvwxyz\n"
with open(sys.argv[1], "w") as f:
    n = 0
    i = 0
    while n < 10 * 1024 * 1024:
        s = f"{i:07d} {line}"
        f.write(s)
        n += len(s)
        i += 1
PY

# The line both terminals run: wall-clock nanoseconds before and after cat.
timed_cat() { echo "s=\$(date +%s%N); cat $work/big.txt; e=\$(date +%s%N); echo \$s \$e > $1"; }

# xterm: its shell waits for a go file so that start-up is not counted.
start_tree xterm -geometry 120x40 -e sh -c "while [ ! -e $work/go ]; do sleep 0.02; done; $(timed_cat "$work/xterm.ns")"
wait_for xdotool search --class xterm >/dev/null 2>&1
touch "$work/go"
wait_for test -s "$work/xterm.ns"
end_tree

# Tarn: open the drawer, wait for the shell's prompt, type the same line.
start_tree env SHELL=/bin/sh TARN_FRAME_TIMES="$work/frames.log" TARN_TERMINAL_SCREEN_FILE="$work/screen.txt" "$tarn"
tarn_pid=$child
wait_for xdotool search --pid "$tarn_pid" --name Tarn >/dev/null 2>&1
win="$(xdotool search --pid "$tarn_pid" --name Tarn | head -1)"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key --window "$win" ctrl+grave
wait_for test -s "$work/screen.txt"
xdotool type --window "$win" --delay 5 "$(timed_cat "$work/tarn.ns")"
xdotool key --window "$win" Return
wait_for test -s "$work/tarn.ns"
sleep 0.5  # let the last frames after cat land in the log (not part of any figure)

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
def span(name):
    s, e = open(os.path.join(work, name)).read().split()
    return int(s), int(e)
xs, xe = span("xterm.ns")
ts, te = span("tarn.ns")
x_sec = (xe - xs) / 1e9
t_sec = (te - ts) / 1e9
frames = []
for line in open(os.path.join(work, "frames.log")):
    wall, us = map(int, line.split())
    if ts <= wall and wall - us * 1000 <= te:
        frames.append(us / 1000)
worst = max(frames) if frames else 0.0
median = sorted(frames)[len(frames) // 2] if frames else 0.0
print("| terminal | cat 10 MB (s) | vs xterm | frames during cat | median frame (ms) | worst frame (ms) |")
print("|---|---|---|---|---|---|")
print(f"| xterm | {x_sec:.2f} | 1.00 | - | - | - |")
print(f"| Tarn | {t_sec:.2f} | {t_sec / x_sec:.2f} | {len(frames)} | {median:.1f} | {worst:.1f} |")
print(f"goal: Tarn <= 2x xterm ({'met' if t_sec <= 2 * x_sec else 'NOT met'}), worst frame <= 50 ms ({'met' if worst <= 50 else 'NOT met'})")
PY
