#!/usr/bin/env bash
# Project search and quick-open scoring, side by side with ripgrep and fzf in one run:
#  - project search for a literal over a generated tree of 50,000 files (about 2 KiB each, one
#    in a hundred holding the word), against `rg -j1` (one thread, as our search runs on one
#    worker) over the same tree; the editor's file and hit caps are lifted for the comparison;
#  - project search over one minified bundle, a single 32 MiB line holding a character that is
#    not ASCII, in three modes against rg's (hits compared with `rg --count-matches`);
#  - scoring 10,000 paths of that tree for one keystroke, against `fzf --filter` on the same
#    list (fzf's time includes its start-up and reading the list).
#   bench/search.sh [path/to/search_bench]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${1:-$here/build-bench/bench/search_bench}"
for tool in rg fzf python3; do
  command -v "$tool" >/dev/null || { echo "search bench: $tool is missing (scripts/setup --bench)" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "search bench: no search_bench at $bench" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
body = "".join(f"    int value_{l} = compute(first, second) + 42; // line {l}\n" for l in range(32))
for i in range(50000):
    d = os.path.join(root, f"pkg{i // 2500}", f"mod{(i // 100) % 25}")
    if i % 100 == 0:
        os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, f"file_{i}.c"), "w") as f:
        f.write(body)
        if i % 100 == 0:
            f.write("    call(needle_token);\n")
PY
find "$tree" -type f | head -n 10000 >"$work/paths.txt" || true  # head ends find early

long="$work/long"
python3 - "$long" <<'PY'
import os, sys
os.makedirs(sys.argv[1])
parts = ["/*! (c) \u00a9 bundle */"]
size, i = 0, 0
while size < 32 << 20:
    p = "needle_token;" if i % 256 == 0 else f"var a{i}=f(b,c)+42;"
    parts.append(p)
    size += len(p)
    i += 1
with open(os.path.join(sys.argv[1], "app.min.js"), "w", encoding="utf-8") as f:
    f.write("".join(parts))
PY

# Best of N wall-clock runs of a command, in milliseconds.
best_ms() {
  local n=$1; shift
  local best="" start end ms
  for _ in $(seq "$n"); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# Warm the page cache once for both sides.
rg -j1 -F -c --no-ignore needle_token "$tree" >/dev/null || true
rg_hits=$(rg -j1 -F --no-ignore needle_token "$tree" | wc -l)
rg_ms=$(best_ms 5 rg -j1 -F --no-ignore needle_token "$tree")
rg_i_ms=$(best_ms 5 rg -j1 -F -i --no-ignore needle_token "$tree")
rg_long_hits=$(rg -j1 -F --count-matches --no-ignore needle_token "$long" | cut -d: -f2)
rg_long_ms=$(best_ms 5 rg -j1 -F --no-ignore needle_token "$long")
rg_long_i_ms=$(best_ms 5 rg -j1 -F -i --no-ignore needle_token "$long")
rg_long_re_ms=$(best_ms 5 rg -j1 --no-ignore 'needle_\w+' "$long")

json="$work/bench.json"
TARN_SEARCH_TREE="$tree" TARN_SEARCH_LONG="$long" TARN_SEARCH_PATHS="$work/paths.txt" TARN_SEARCH_ROOT="$tree" TARN_SEARCH_QUERY="pkmodfile12" \
  "$bench" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
read -r tarn_ms tarn_i_ms tarn_hits key_ms long_ms long_i_ms long_re_ms long_hits long_kept <<<"$(python3 - "$json" <<'PY'
import json, sys
b = {x["name"].split("/")[0]: x for x in json.load(open(sys.argv[1]))["benchmarks"]}
print(f'{b["BM_ProjectSearch"]["real_time"]:.1f} {b["BM_ProjectSearchIgnoreCase"]["real_time"]:.1f} '
      f'{int(b["BM_ProjectSearch"]["hits"])} {b["BM_QuickOpenKeystroke"]["real_time"]:.3f} '
      f'{b["BM_LongLineSearch"]["real_time"]:.1f} {b["BM_LongLineSearchIgnoreCase"]["real_time"]:.1f} '
      f'{b["BM_LongLineSearchRegex"]["real_time"]:.1f} {int(b["BM_LongLineSearch"]["hits"])} '
      f'{int(b["BM_LongLineSearch"]["kept"])}')
PY
)"
fzf_ms=$(best_ms 5 sh -c "fzf --filter=pkmodfile12 <'$work/paths.txt'")

ratio() { python3 -c "print(f'{$1 / max($2, 0.001):.2f}x')"; }
printf '\n%-44s %12s %12s %8s\n' "search (50,000 files, literal)" "tarn ms" "peer ms" "ratio"
printf '%-44s %12s %12s %8s\n' "case-sensitive vs rg -j1 -F" "$tarn_ms" "$rg_ms" "$(ratio "$tarn_ms" "$rg_ms")"
printf '%-44s %12s %12s %8s\n' "ignoring case vs rg -j1 -F -i" "$tarn_i_ms" "$rg_i_ms" "$(ratio "$tarn_i_ms" "$rg_i_ms")"
printf '%-44s %12s %12s\n' "hits (tarn / rg)" "$tarn_hits" "$rg_hits"
printf '\n%-44s %12s %12s %8s\n' "search (one 32 MiB line)" "tarn ms" "peer ms" "ratio"
printf '%-44s %12s %12s %8s\n' "case-sensitive vs rg -j1 -F" "$long_ms" "$rg_long_ms" "$(ratio "$long_ms" "$rg_long_ms")"
printf '%-44s %12s %12s %8s\n' "ignoring case vs rg -j1 -F -i" "$long_i_ms" "$rg_long_i_ms" "$(ratio "$long_i_ms" "$rg_long_i_ms")"
printf '%-44s %12s %12s %8s\n' "pattern needle_\\w+ vs rg -j1" "$long_re_ms" "$rg_long_re_ms" "$(ratio "$long_re_ms" "$rg_long_re_ms")"
printf '%-44s %12s %12s\n' "hits (tarn / rg --count-matches)" "$long_hits" "$rg_long_hits"
printf '%-44s %12s\n' "bytes the hits keep of the line" "$long_kept"
printf '%-44s %12s %12s %8s\n' "one keystroke, 10,000 paths vs fzf --filter" "$key_ms" "$fzf_ms" "$(ratio "$key_ms" "$fzf_ms")"
