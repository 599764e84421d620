#!/usr/bin/env bash
# Worst frame while scrolling a 1 MiB Markdown file in the preview (Preview and Split modes),
# in whole headless frames. Goal: no scrolling frame over 16 ms.
#   bench/markdown_scroll.sh [path/to/markdown_scroll]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
driver="${1:-$here/build-bench/bench/markdown_scroll}"
[ -x "$driver" ] || { echo "markdown scroll bench: no driver at $driver" >&2; exit 1; }
exec "$driver"
