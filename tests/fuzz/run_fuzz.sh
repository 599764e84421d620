#!/bin/sh
# Runs one fuzz target: run_fuzz.sh <binary> <seed folder> <work folder> <seconds> [libFuzzer
# options...]. New inputs go to <work>/corpus (the seeds are only read); a crash, leak, timeout
# or broken property leaves its input in <work>/crashes and fails the run.
set -eu
binary=$1 seeds=$2 work=$3 seconds=$4
shift 4
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work/corpus" "$work/crashes"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
# -timeout: seconds one input may take; -rss_limit_mb: memory of the whole process.
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$@" "$work/corpus" "$seeds"
