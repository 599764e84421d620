#!/usr/bin/env bash
# CPU of scrolling a PDF and a long file with the wheel, with whole frames, with damage only and
# with moved pixels, under Xvfb with the software renderer.
# Usage: bench/scroll_cost.sh [path/to/tarn] [notches]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tarn="${1:-$here/../build-bench/Tarn.app/Contents/MacOS/tarn}"
shift || true
exec python3 "$here/scroll_cost.py" "$tarn" "$@"
