#!/usr/bin/env bash
# Opening a generated project of 100,000 files in headless frames with the task runner: the
# worst frame until the tree is listed (goal: none over 50 ms), then expanding a folder of
# 10,000 entries (only the rows in sight are drawn). Usage: bench/tree_open.sh [path/to/driver]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
driver="${1:-$here/../build-bench/bench/tree_open_driver}"
work="$(mktemp -d /tmp/tarn-tree-open-XXXXXX)"
trap 'rm -rf "$work"' EXIT
project="$work/project"
# 90 folders of 1,000 files and one folder of 10,000 ("aaa_big", sorted first): 100,000 files.
python3 - "$project" <<'PY'
import os, sys
root = sys.argv[1]
def fill(folder, count):
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        open(os.path.join(folder, "file_%05d.txt" % i), "w").close()
fill(os.path.join(root, "aaa_big"), 10000)
for d in range(90):
    fill(os.path.join(root, "module_%02d" % d, "src"), 1000)
PY
echo "files generated: $(find "$project" -type f | wc -l)"
"$driver" "$project" aaa_big
