# Measuring editors from outside under Xvfb, for the start-up benches (sourced, not run).
# The sourcing script sets `bench_name` first; this file makes `$work`, starts one X server and
# one D-Bus session bus for the run, and on exit ends everything the run started and removes
# `$work`.
#   start_tree <command...>                         starts it with a fresh HOME (sets child)
#   spawn_titled <title> <command...>              starts it, waits for its window (sets child, win,
#                                                   spawn_ms)
#   end_tree                                        ends what start_tree or spawn_titled started:
#                                                   its process group and whatever it started that
#                                                   left the group
#   measure_titled <rss|peak> <file> <command...>  prints "spawn_ms cpu_ms mem_kib" or "- - -"
#   measure_titled rest <file> <command...>         prints "spawn_ms cpu_ms rss_kib run_ms rest_ms
#                                                   starts" or "- - - - - -": besides, the tree's
#                                                   CPU from spawn until it came to rest, then over
#                                                   5 s at rest, and the processes the tree
#                                                   started in the next 5 s at rest
#   tree_starts <pid> <seconds>                     prints the processes the tree started then
#   range "<numbers>" [divisor]                     prints min–max

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$bench_name bench: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
child=""
start_tag=""

# Everything the run starts carries TARN_BENCH_RUN=<run> in its environment, and each start of
# an editor TARN_BENCH_START=<start> too, so what it started can be found and ended even after
# it left the process group: a bus daemon that forked itself away, a service the bus started
# (dconf-service, the accessibility bus), a KDE helper that went to the background.
bench_run="$bench_name.$$.$RANDOM$RANDOM"

# Ends every process whose environment holds `$1` (NAME=value): only what this run started.
# Returns once they are gone (at most 10 s).
end_marked() {
  local e pid pids=() deadline
  for e in $(grep -lzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null || true); do
    pid=${e#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$BASHPID" ] && continue
    kill -9 "$pid" 2>/dev/null && pids+=("$pid")
  done
  deadline=$(($(date +%s) + 10))
  for pid in "${pids[@]}"; do
    while [ -e "/proc/$pid/environ" ] && grep -qzxF -- "$1" "/proc/$pid/environ" 2>/dev/null &&
      [ "$(date +%s)" -lt "$deadline" ]; do
      sleep 0.05  # polling for the kill to take effect
    done
  done
}

cleanup() {
  if [ -n "$child" ]; then
    kill -9 -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  end_marked "TARN_BENCH_RUN=$bench_run"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One X server for the run; -displayfd picks a free display number.
exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$dfd" dnum || { echo "$bench_name bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$dnum"

# A session bus of the run's own (its socket in $work): the peers start their D-Bus services on
# it rather than launching a bus of their own at each start, and it ends with the run. Its
# services are not part of any editor's tree, as a desktop's session bus is not.
# NO_AT_BRIDGE=1 keeps GTK from starting the accessibility bus at all.
bus_address=""
if command -v dbus-daemon >/dev/null; then
  env -i PATH="$PATH" HOME="$work" TARN_BENCH_RUN="$bench_run" \
    dbus-daemon --session --fork --address="unix:dir=$work" --print-address=3 3>"$work/bus.address" \
    >/dev/null 2>&1 || true
  read -r bus_address <"$work/bus.address" || true
fi

ticks=$(getconf CLK_TCK)
page_kib=$(($(getconf PAGESIZE) / 1024))

# Every process of the tree rooted at $1 (the root first).
tree_pids() {
  local -a queue=("$1") out=()
  local p kids
  while [ ${#queue[@]} -gt 0 ]; do
    p=${queue[0]}
    queue=("${queue[@]:1}")
    out+=("$p")
    for kids in /proc/"$p"/task/*/children; do
      [ -r "$kids" ] && for k in $(<"$kids"); do queue+=("$k"); done
    done
  done
  echo "${out[@]}"
}

# CPU of the tree in ms: user + system of live processes and of the children they reaped.
tree_cpu_ms() {
  local total=0 p stat
  for p in $(tree_pids "$1"); do
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    # after the name: state=0 ... utime=11 stime=12 cutime=13 cstime=14
    total=$((total + f[11] + f[12] + f[13] + f[14]))
  done
  echo $((total * 1000 / ticks))
}

# Resident memory of the tree in KiB, now.
tree_rss_kib() {
  local total=0 p rss
  for p in $(tree_pids "$1"); do
    read -r _ rss _ 2>/dev/null <"/proc/$p/statm" || continue
    total=$((total + rss * page_kib))
  done
  echo "$total"
}

# Peak resident memory of the tree in KiB (each live process's VmHWM, summed).
tree_peak_kib() {
  local total=0 p hwm
  for p in $(tree_pids "$1"); do
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
    total=$((total + ${hwm:-0}))
  done
  echo "$total"
}

# The processes the tree rooted at $1 starts within $2 seconds: strace follows every thread of
# the tree and what they start, and each process that runs a program counts once (a child that
# reaps quickly is never missed, as it would be by looking at the process table). Traced
# processes run slower, so no CPU figure is read meanwhile. "-" without strace.
tree_starts() {
  command -v strace >/dev/null || { echo "-"; return; }
  local args=() p log="$work/starts.log"
  for p in $(tree_pids "$1"); do args+=(-p "$p"); done
  rm -f "$log"
  # SIGINT: strace detaches and leaves the tree running.
  timeout -s INT "$2" strace -f -qq -e trace=execve -e signal=none -o "$log" "${args[@]}" >/dev/null 2>&1 || true
  awk '/execve\(/ && !seen[$1]++ { n++ } END { print n + 0 }' "$log" 2>/dev/null || echo "-"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts `$@` with a fresh HOME, on the run's X server and bus, with the software renderer and
# its output in $work/out.log. Sets `child` (the tree's root) and `start_tag`.
start_tree() {
  local home="$work/home.$RANDOM$RANDOM"
  mkdir -p "$home"
  start_tag="$bench_run.$BASHPID.$RANDOM$RANDOM"
  # setsid: the editor leads its own process group, so the whole tree can be ended.
  env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$PATH" LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
    DBUS_SESSION_BUS_ADDRESS="$bus_address" NO_AT_BRIDGE=1 \
    TARN_BENCH_RUN="$bench_run" TARN_BENCH_START="$start_tag" \
    setsid "$@" >"$work/out.log" 2>&1 &
  child=$!
}

# Starts `$2...` with start_tree and waits for a window whose title matches `$1` (xdotool reads
# it as a pattern). Sets `child`, `win` and `spawn_ms`; returns 1, the tree ended, when no such
# window came within two minutes.
spawn_titled() {
  local title="$1"
  shift
  local t0 deadline
  win=""
  t0=$(now_ms)
  start_tree "$@"
  deadline=$((t0 + 120000))
  while [ -z "$win" ] && [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$child" 2>/dev/null; do
    win=$(xdotool search --name "$title" 2>/dev/null | head -n1 || true)
  done
  spawn_ms=$(($(now_ms) - t0))
  if [ -z "$win" ]; then
    end_tree
    return 1
  fi
}

# Ends the tree started by start_tree: its process group, then whatever of that start left it.
end_tree() {
  kill -9 -- "-$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  [ -n "$start_tag" ] && end_marked "TARN_BENCH_START=$start_tag"
  child=""
  start_tag=""
}

# Starts `$@` on `$file` with a fresh HOME and waits for a window titled with the file's name;
# the memory figure (`rss` now or `peak`) is read once the tree's CPU has come to rest.
measure_titled() {
  local memory="$1" file="$2"
  shift 2
  local cpu mem deadline
  if ! spawn_titled "$(basename "$file")" "$@" "$file"; then
    if [ "$memory" = rest ]; then echo "- - - - - -"; else echo "- - -"; fi
    return
  fi
  cpu=$(tree_cpu_ms "$child")
  # At rest: the tree's CPU stops moving for a while (or 60 s pass).
  local last=-1 cur stable=0
  deadline=$(($(now_ms) + 60000))
  while [ "$stable" -lt 5 ] && [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.2  # the polling interval, not a wait for readiness
    cur=$(tree_cpu_ms "$child")
    if [ "$cur" -le $((last + 10)) ]; then stable=$((stable + 1)); else stable=0; fi
    last=$cur
  done
  if [ "$memory" = peak ]; then mem=$(tree_peak_kib "$child"); else mem=$(tree_rss_kib "$child"); fi
  local rest=""
  if [ "$memory" = rest ]; then
    local run_ms rested
    run_ms=$(tree_cpu_ms "$child")
    sleep 5  # the measure itself: five seconds at rest
    rested=$(tree_cpu_ms "$child")
    rest=" $run_ms $((rested - run_ms)) $(tree_starts "$child" 5)"
  fi
  end_tree
  echo "$spawn_ms $cpu $mem$rest"
}

# The editors of "name=command" pairs whose command is installed, in the order given; fills the
# associative array `cmd` and the list `order`.
declare -A cmd
order=()
pick_editors() {
  local pair name line
  for pair in "$@"; do
    name=${pair%%=*}
    line=${pair#*=}
    read -r -a argv <<<"$line"
    if command -v "${argv[0]}" >/dev/null; then
      cmd[$name]="$line"
      order+=("$name")
    fi
  done
}

# min–max of a list of numbers ("-" entries skipped); $2 divides (KiB to MiB).
range() {
  local div="${2:-1}"
  tr ' ' '\n' <<<"$1" | grep -E '^[0-9]+$' | sort -n | awk -v d="$div" '
    NR == 1 { lo = $1 } { hi = $1; n++ }
    END { if (!n) print "-"; else if (lo == hi) printf "%.0f\n", lo / d; else printf "%.0f–%.0f\n", lo / d, hi / d }'
}
