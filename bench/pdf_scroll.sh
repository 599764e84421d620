#!/usr/bin/env bash
# A generated 500-page A4 PDF opened and scrolled to its end, twice:
#  1. in whole headless frames with the real PDF helper (bench/pdf_scroll.cpp): the time to the
#     first page's texture, the wait for the page in view once the scrolling stops, and the peak
#     memory of the editor, its helper and the page textures;
#  2. in real windows under one Xvfb server with the software renderer, Tarn beside mupdf (each
#     with a fresh HOME, one after the other): from the start to the first page on screen, then,
#     with both windows brought to the same size (1100 x 900), the mouse wheel in bursts over the
#     pages until the last page is on screen, all seen from outside (every page has a red band
#     at its top, the last one also a green band). Measured over the whole process tree (Tarn
#     with its helper): CPU time from the start to the end of the scrolling (the document), the
#     scrolling's own CPU divided by the wheel notches it took (a notch moves each viewer by its
#     own distance, so both figures count), and peak resident memory (VmHWM, summed over the
#     live processes).
#  3. Tarn alone on two hard PDFs, generated: 300 MiB without a cross-reference table (every
#     object found by scanning) and 100,000 pages. Each is opened twice: once quit (Ctrl+Q) as
#     soon as its window shows, while the helper still reads it, timing the exit; once left to
#     show its first page, with the tree's CPU and peak memory up to then.
# Goals: first page within 1 s; Tarn's CPU at most 3 times mupdf's; Tarn and its helper under
# 1 GiB; for the hard PDFs, a quit answered within 1 s, under 5 s of CPU and 1 GiB.
#   bench/pdf_scroll.sh [path/to/tarn] [path/to/pdf_scroll]
# PDF_SCROLL_SKIP_HEADLESS=1 skips part 1; PDF_SCROLL_RUNS=n repeats part 2 (default 1).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tarn="${1:-$here/build-bench/Tarn.app/Contents/MacOS/tarn}"
driver="${2:-$here/build-bench/bench/pdf_scroll}"
runs="${PDF_SCROLL_RUNS:-1}"
[ -x "$tarn" ] || { echo "pdf_scroll bench: no tarn at $tarn" >&2; exit 1; }
[ -x "$driver" ] || { echo "pdf_scroll bench: no driver at $driver" >&2; exit 1; }

status=0
if [ -z "${PDF_SCROLL_SKIP_HEADLESS:-}" ]; then
  echo "== headless frames"
  "$driver" || { echo "(a goal was missed)"; status=1; }
fi

bench_name=pdf_scroll
# shellcheck source=bench/window_measure.sh
source "$here/bench/window_measure.sh"

pdf="$work/a4_500.pdf"
"$driver" --write "$pdf" 500
burst=50        # wheel notches between two looks at the window
max_notches=40000
view_w=1100     # the window size both viewers scroll at
view_h=900

# Starts `$@` on the file $1 (start_tree: fresh HOME, a process group of its own) and waits for
# its window (titled with the file's name): sets `child`, `win` (empty when none came) and `t0`.
launch() {
  local file="$1" deadline
  shift
  win=""
  t0=$(now_ms)
  start_tree "$@" "$file"
  deadline=$((t0 + 60000))
  while [ -z "$win" ] && [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$child" 2>/dev/null; do
    win=$(xdotool search --onlyvisible --name "$(basename "$file")" 2>/dev/null | head -n1 || true)
  done
}

# Runs one viewer on the PDF and prints "window_ms first_ms cpu_ms scroll_cpu_ms
# cpu_per_notch_ms peak_kib notches scroll_ms size" ("-" for what it never reached).
run_viewer() {
  local shown="-" first="-" notches=0 t_scroll cpu scroll_cpu per_notch peak
  launch "$pdf" "$@"
  [ -n "$win" ] && shown=$(($(now_ms) - t0))
  if [ -n "$win" ] && "$driver" --shows red "$DISPLAY" "$win" 60; then
    first=$(($(now_ms) - t0))
    # Each viewer opens at a size of its own; both scroll at the same one. The page is waited
    # for again, as the viewer redraws it at the new size.
    timeout 20 xdotool windowsize --sync "$win" "$view_w" "$view_h" 2>/dev/null || true
    "$driver" --shows red "$DISPLAY" "$win" 60 || true
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # Over the pages, right of Tarn's sidebar and inside mupdf's page.
    xdotool mousemove --window "$win" $((WIDTH / 2 + WIDTH / 8)) $((HEIGHT / 2))
    t_scroll=$(now_ms)
    scroll_cpu=$(tree_cpu_ms "$child")
    while ! "$driver" --shows green "$DISPLAY" "$win" && [ "$notches" -lt "$max_notches" ]; do
      xdotool click --repeat "$burst" --delay 2 5
      notches=$((notches + burst))
    done
    t_scroll=$(($(now_ms) - t_scroll))
    cpu=$(tree_cpu_ms "$child")
    scroll_cpu=$((cpu - scroll_cpu))
    per_notch=$(awk -v c="$scroll_cpu" -v n="$notches" 'BEGIN { if (n > 0) printf "%.2f", c / n; else print "-" }')
    peak=$(tree_peak_kib "$child")
    if [ "$notches" -ge "$max_notches" ]; then cpu="-"; scroll_cpu="-"; per_notch="-"; fi
    echo "$shown $first $cpu $scroll_cpu $per_notch $peak $notches $t_scroll ${WIDTH}x${HEIGHT}"
  else
    echo "$shown - - - - - - - -"
  fi
  end_tree
}

# Tarn on a hard PDF: prints "quit_ms first_ms cpu_ms peak_kib" ("-" for what never came).
hard_case() {
  local file="$1" quit="-" first="-" cpu="-" peak="-" asked deadline
  launch "$file" "$tarn"
  if [ -n "$win" ]; then
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    asked=$(now_ms)
    xdotool key ctrl+q
    deadline=$((asked + 30000))
    while kill -0 "$child" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.01; done
    kill -0 "$child" 2>/dev/null || quit=$(($(now_ms) - asked))
  fi
  end_tree
  launch "$file" "$tarn"
  if [ -n "$win" ] && "$driver" --shows red "$DISPLAY" "$win" 120; then
    first=$(($(now_ms) - t0))
    cpu=$(tree_cpu_ms "$child")
    peak=$(tree_peak_kib "$child")
  fi
  end_tree
  echo "$quit $first $cpu $peak"
}

mib() { [ "$1" = "-" ] && echo "-" || awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
ratio() { { [ "$1" = "-" ] || [ "$2" = "-" ] || [ "$2" = 0 ]; } && echo "-" || awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== real windows under Xvfb (software renderer), $runs run(s)"
have_mupdf=0
command -v mupdf >/dev/null && have_mupdf=1
[ "$have_mupdf" = 1 ] || echo "(mupdf is not installed: scripts/setup --bench installs it)"
row() { printf '%-5s %-7s %10s %10s %10s %10s %10s %10s %9s %10s %11s\n' "$@"; }
row run viewer "window ms" "1st page" "CPU ms" "scroll CPU" "CPU/notch" "peak MiB" notches "scroll ms" window
for run in $(seq 1 "$runs"); do
  read -r t_shown t_first t_cpu t_scroll_cpu t_notch t_peak t_notches t_ms t_win < <(run_viewer "$tarn")
  row "$run" tarn "$t_shown" "$t_first" "$t_cpu" "$t_scroll_cpu" "$t_notch" "$(mib "$t_peak")" "$t_notches" "$t_ms" "$t_win"
  m_cpu="-"
  m_notch="-"
  if [ "$have_mupdf" = 1 ]; then
    read -r m_shown m_first m_cpu m_scroll_cpu m_notch m_peak m_notches m_ms m_win < <(run_viewer mupdf)
    row "$run" mupdf "$m_shown" "$m_first" "$m_cpu" "$m_scroll_cpu" "$m_notch" "$(mib "$m_peak")" "$m_notches" "$m_ms" "$m_win"
  fi
  cpu_ratio=$(ratio "$t_cpu" "$m_cpu")
  notch_ratio=$(ratio "$t_notch" "$m_notch")
  echo "      Tarn's CPU is ${cpu_ratio} × mupdf's for the document (goal ≤ 3) and ${notch_ratio} × per wheel notch;"
  echo "      first page ${t_first} ms (goal ≤ 1000); peak $(mib "$t_peak") MiB (goal < 1024)"
  if [ "$t_first" = "-" ] || [ "$t_first" -gt 1000 ]; then status=1; fi
  if [ "$t_peak" = "-" ] || [ "$t_peak" -ge $((1024 * 1024)) ]; then status=1; fi
  if [ "$cpu_ratio" != "-" ] && awk -v r="$cpu_ratio" 'BEGIN { exit !(r > 3) }'; then status=1; fi
done
echo "== hard PDFs (Tarn alone)"
"$driver" --write-unindexed "$work/unindexed_300mib.pdf" 300
"$driver" --write-many "$work/pages_100000.pdf" 100000
printf '%-22s %9s %10s %10s %10s\n' file "quit ms" "1st page" "CPU ms" "peak MiB"
for file in "$work/unindexed_300mib.pdf" "$work/pages_100000.pdf"; do
  read -r h_quit h_first h_cpu h_peak < <(hard_case "$file")
  printf '%-22s %9s %10s %10s %10s\n' "$(basename "$file")" "$h_quit" "$h_first" "$h_cpu" "$(mib "$h_peak")"
  if [ "$h_quit" = "-" ] || [ "$h_quit" -gt 1000 ]; then status=1; fi
  if [ "$h_cpu" = "-" ] || [ "$h_cpu" -gt 5000 ]; then status=1; fi
  if [ "$h_peak" = "-" ] || [ "$h_peak" -ge $((1024 * 1024)) ]; then status=1; fi
done
[ "$status" = 0 ] || echo "(a goal was missed)"
exit "$status"
