#!/usr/bin/env bash
# Two Markdown pages that once kept the editor busy for as long as they were open, seen from
# outside under Xvfb with the software renderer and a fresh HOME (each opens in Split mode):
#  - marks:    "# t", a blank line, then one letter under 1,000,000 combining marks (U+0301);
#  - pictures: 100,000 pictures "![iN](xN.png)" whose files are missing.
# A one-line Markdown file is the baseline. For each: the CPU the process tree used from spawn
# until it came to rest (under 60 ms of CPU in a second; "never" after two minutes), its peak resident memory (VmHWM summed over the tree),
# then over 5 s at rest its CPU and the loop's wake-ups (from the window's _TARN_IDLE mark; the
# caret's blink alone wakes it about 10 times in 5 s), and the time from a Ctrl+Q sent as soon
# as the window is titled, while the page is laid out, to the end of the process. Goals: at rest
# only the caret's cost (a few ms a second), no wake-ups beyond the blink, under 1 s to quit.
# Then the in-process figures of bench/markdown_rest (frames to lay out, worst frame, CPU per
# frame at rest). Every process started here is ended before the script ends.
#   bench/markdown_rest.sh [path/to/tarn] [path/to/markdown_rest driver]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
driver="${2:-$(dirname "$tarn")/../../../bench/markdown_rest}"
[ -x "$tarn" ] || { echo "markdown rest bench: no tarn at $tarn" >&2; exit 1; }
command -v xprop >/dev/null || { echo "markdown rest bench: xprop is missing" >&2; exit 1; }
bench_name=markdown_rest
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

files="$work/files"
mkdir -p "$files"
python3 - "$files" <<'PY'
import os, sys
d = sys.argv[1]
with open(os.path.join(d, "small.md"), "w") as f:
    f.write("# One line\n")
with open(os.path.join(d, "marks.md"), "w", encoding="utf-8") as f:
    f.write("# t\n\na" + "\u0301" * 1_000_000)
with open(os.path.join(d, "pictures.md"), "w") as f:
    f.write("".join(f"![i{i}](x{i}.png)\n" for i in range(100_000)))
PY

# "idle wakeups frames" of the window's idle mark (zeros before the first mark).
idle_mark() {
  local v
  v=$(xprop -id "$win" _TARN_IDLE 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
  [ -n "$v" ] && echo "$v" || echo "0 0 0"
}

# Opens $1 and prints "cpu_to_rest_ms peak_kib rest_cpu_ms rest_wakeups rest_frames" ("never"
# in place of the first when the tree never came to rest).
measure_rest() {
  local file="$1" deadline cur rested=0 to_rest peak c0 i0 w0 f0 c1 i1 w1 f1
  local -a window=()
  if ! spawn_titled "$(basename "$file")" "$tarn" "$file"; then
    echo "- - - - -"
    return
  fi
  # At rest: under 60 ms of CPU over the last second (five polls), whatever the caret costs.
  deadline=$(($(now_ms) + 120000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.2  # the polling interval, not a wait for readiness
    cur=$(tree_cpu_ms "$child")
    window+=("$cur")
    [ ${#window[@]} -gt 6 ] && window=("${window[@]:1}")
    if [ ${#window[@]} -eq 6 ] && [ $((cur - window[0])) -lt 60 ]; then
      rested=1
      break
    fi
  done
  if [ "$rested" = 1 ]; then to_rest=$(tree_cpu_ms "$child"); else to_rest=never; fi
  peak=$(tree_peak_kib "$child")
  c0=$(tree_cpu_ms "$child")
  read -r i0 w0 f0 <<<"$(idle_mark)"
  sleep 5  # the measure itself: five seconds at rest
  c1=$(tree_cpu_ms "$child")
  read -r i1 w1 f1 <<<"$(idle_mark)"
  end_tree
  echo "$to_rest $peak $((c1 - c0)) $((w1 - w0)) $((f1 - f0))"
}

# Opens $1, sends Ctrl+Q as soon as the window is titled and prints the ms until the process
# ended ("-" when it had not after a minute; it is ended then).
measure_quit() {
  local file="$1" t0 deadline state
  if ! spawn_titled "$(basename "$file")" "$tarn" "$file"; then
    echo "-"
    return
  fi
  t0=$(now_ms)
  xdotool key --window "$win" ctrl+q 2>/dev/null || true
  deadline=$((t0 + 60000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    state=$(awk '{ print $3 }' "/proc/$child/stat" 2>/dev/null || echo gone)
    [ "$state" = Z ] || [ "$state" = gone ] && break
    sleep 0.01  # the polling interval
  done
  if [ "$state" = Z ] || [ "$state" = gone ]; then
    echo $(($(now_ms) - t0))
  else
    echo "-"
  fi
  end_tree
}

printf '\nMarkdown pages at rest (Xvfb, LIBGL_ALWAYS_SOFTWARE=1, fresh HOME, Split mode)\n\n'
printf '%-10s %14s %9s %16s %16s %12s %14s\n' "page" "CPU to rest ms" "peak MiB" "rest CPU ms/5 s" \
  "rest wake-ups" "rest frames" "Ctrl+Q early ms"
for page in small marks pictures; do
  read -r to_rest peak rest_cpu wakeups frames <<<"$(measure_rest "$files/$page.md")"
  quit=$(measure_quit "$files/$page.md")
  [ "$peak" = "-" ] || peak=$((peak / 1024))
  printf '%-10s %14s %9s %16s %16s %12s %14s\n' "$page" "$to_rest" "$peak" "$rest_cpu" "$wakeups" "$frames" "$quit"
done

if [ -x "$driver" ]; then
  printf '\nIn process (headless frames):\n'
  "$driver" marks 2>/dev/null
  "$driver" pictures 2>/dev/null | tail -n 1
fi
