#!/usr/bin/env bash
# CPU per key press, per page of work and per idle caret blink, Tarn beside Kate, under Xvfb with
# the software renderer. Usage: bench/frame_cost.sh [path/to/tarn] [--no-kate] [--small-only]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tarn="${1:-$here/../build-bench/Tarn.app/Contents/MacOS/tarn}"
shift || true
exec python3 "$here/frame_cost.py" "$tarn" "$@"
