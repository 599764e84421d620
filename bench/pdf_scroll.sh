#!/usr/bin/env bash
# A 1,000-page A4 PDF opened and scrolled end to end, twice:
#  1. in whole headless frames with the real PDF helper (bench/pdf_scroll.cpp): the time from
#     opening to the first page shown, and the peak memory of the editor, its helper and the
#     page textures;
#  2. in the real program under its own Xvfb with the software renderer (textures in main
#     memory) and a fresh HOME, scrolled with the mouse wheel from outside (xdotool): the peak
#     resident memory of the editor and its helper (VmHWM, summed over the process tree).
# Goals: first page within 1 s; editor + helper under 500 MiB.
#   bench/pdf_scroll.sh [path/to/tarn] [path/to/pdf_scroll] [wheel notches]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
driver="${2:-$here/build-bench/bench/pdf_scroll}"
notches="${3:-30000}"
[ -x "$tarn" ] || { echo "pdf_scroll bench: no tarn at $tarn" >&2; exit 1; }
[ -x "$driver" ] || { echo "pdf_scroll bench: no driver at $driver" >&2; exit 1; }

echo "== headless frames"
[ -n "${PDF_SCROLL_SKIP_HEADLESS:-}" ] || "$driver" || echo "(a goal was missed)"

bench_name=pdf_scroll
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

pdf="$work/a4_1000.pdf"
"$driver" --write "$pdf"

# "<name> <VmHWM KiB> <VmRSS KiB>" for each live process of the tree.
tree_memory() {
  local p
  for p in $(tree_pids "$1"); do
    awk '/^Name:/ { n = $2 } /^VmHWM:/ { h = $2 } /^VmRSS:/ { r = $2 } END { if (n != "") print n, h, r }' \
      "/proc/$p/status" 2>/dev/null || true
  done
}

echo "== real window under Xvfb (software renderer)"
home="$work/home"
mkdir -p "$home"
t0=$(now_ms)
env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$PATH" LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
  setsid "$tarn" "$pdf" >"$work/out.log" 2>&1 &
child=$!
win=""
deadline=$((t0 + 60000))
while [ -z "$win" ] && [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$child" 2>/dev/null; do
  win=$(xdotool search --name "a4_1000.pdf" 2>/dev/null | head -n1 || true)
done
[ -n "$win" ] || { echo "pdf_scroll bench: no window" >&2; cat "$work/out.log" >&2; exit 1; }
t_window=$(($(now_ms) - t0))

# The pointer over the pages, then the wheel in bursts; the tree is sampled between bursts.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" $((WIDTH / 2 + 100)) $((HEIGHT / 2 + 60))
most_rss=0
helper_seen=0
sample() {
  local rss=0 name hwm r
  while read -r name hwm r; do
    rss=$((rss + r))
    [ "$name" = "tarn-decode" ] && helper_seen=1
  done < <(tree_memory "$child")
  if [ "$rss" -gt "$most_rss" ]; then most_rss=$rss; fi
}
t_scroll=$(now_ms)
sent=0
while [ "$sent" -lt "$notches" ]; do
  xdotool click --repeat 500 --delay 1 5
  sent=$((sent + 500))
  sample
done
t_scroll=$(($(now_ms) - t_scroll))
# At rest: the last pages rendered and shown.
for _ in $(seq 1 10); do
  sleep 0.3  # the sampling interval, not a wait for readiness
  sample
done

editor_hwm=0
helper_hwm=0
while read -r name hwm _; do
  if [ "$name" = "tarn-decode" ]; then helper_hwm=$((helper_hwm + hwm)); else editor_hwm=$((editor_hwm + hwm)); fi
done < <(tree_memory "$child")
kill -9 -- "-$child" 2>/dev/null || true
wait "$child" 2>/dev/null || true
child=""

printf '%-26s %10s\n' "measure" "value"
printf '%-26s %10s\n' "window titled (ms)" "$t_window"
printf '%-26s %10s\n' "wheel notches sent" "$notches"
printf '%-26s %10s\n' "scrolling took (s)" "$((t_scroll / 1000))"
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '%-26s %10s\n' "editor peak (MiB)" "$(mib "$editor_hwm")"
printf '%-26s %10s\n' "helper peak (MiB)" "$(mib "$helper_hwm")"
printf '%-26s %10s\n' "editor + helper (MiB)" "$(mib $((editor_hwm + helper_hwm)))"
printf '%-26s %10s\n' "most resident sampled" "$(mib "$most_rss")"
[ "$helper_seen" = 1 ] || echo "(no PDF helper was seen: the document did not render)"
total=$(((editor_hwm + helper_hwm) / 1024))
[ "$total" -lt 500 ] || { echo "goal missed: $total MiB >= 500"; exit 1; }
