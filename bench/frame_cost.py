#!/usr/bin/env python3
"""What a key press, a page of scrolling and an idle caret cost in CPU, Tarn beside Kate.

Each editor runs alone on an Xvfb of its own (no other window on the display) with Mesa's
software renderer (llvmpipe) and a fresh HOME, driven from outside with xdotool. CPU is read
from outside, the way ps and top see it: user + system time of every process of the editor's
tree from /proc/<pid>/stat (every thread, ended ones included, and the children it reaped),
sampled before and after each piece of work, with the time it took to settle counted in. Those
times come in 10 ms ticks; where no thread ended in between, the nanosecond run times of the
live threads (/proc/<pid>/task/<tid>/schedstat) give the same figure more finely. The X
server's own CPU is shown too: a window that keeps the server busy costs the user as much.
Each figure stands beside its goal and beside Kate's.

usage: frame_cost.py TARN_BINARY [--no-kate] [--small-only]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1100, 720
KEYS = 40
IDLE_SECONDS = 10.0  # measured over ten seconds (ticks are 10 ms), reported per five
TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")

# The goals of the design (DESIGN.md, performance targets).
GOAL_KEY_MS = 8.0
GOAL_IDLE_MS = 40.0
GOAL_IDLE_MARKS = 30


def children_of():
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rfind(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    return children


def tree_pids(root):
    children = children_of()
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


class Cpu:
    """CPU of some processes at one moment: the ticks of their threads (ended ones included),
    the ticks of the children they reaped, and the nanoseconds of their live threads."""

    def __init__(self, pids):
        self.own_ms = 0.0
        self.reaped_ms = 0.0
        self.live_ns = 0
        for pid in pids:
            try:
                with open(f"/proc/{pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                # after the name: state=0 ... utime=11 stime=12 cutime=13 cstime=14
                self.own_ms += (int(fields[11]) + int(fields[12])) * TICK_MS
                self.reaped_ms += (int(fields[13]) + int(fields[14])) * TICK_MS
                for tid in os.listdir(f"/proc/{pid}/task"):
                    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                        self.live_ns += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass

    @property
    def ticks_ms(self):
        return self.own_ms + self.reaped_ms

    def since(self, earlier):
        """Milliseconds spent since `earlier`: the live threads' fine figure unless threads that
        ended since spent more than the ticks' rounding can hide, plus the reaped children."""
        ticks = self.own_ms - earlier.own_ms
        fine = (self.live_ns - earlier.live_ns) / 1e6
        own = ticks if fine < 0 or ticks - fine > 2 * TICK_MS else fine
        return own + self.reaped_ms - earlier.reaped_ms


class Meter:
    """The editor's tree and the X server, read together."""

    def __init__(self, root, server):
        self.root, self.server = root, server

    def read(self):
        return Cpu(tree_pids(self.root)), Cpu([self.server])


def settle(meter, per_250ms=12.0, cap=10.0):
    """Waits until the tree uses less than the threshold in two 250 ms windows running, at most
    `cap` seconds: a window that never rests is measured over the cap, not waited for."""
    end = time.monotonic() + cap
    calm, last = 0, meter.read()[0]
    while time.monotonic() < end and calm < 2:
        time.sleep(0.25)  # the sampling interval
        now = meter.read()[0]
        calm = calm + 1 if now.since(last) < per_250ms else 0
        last = now
    return calm >= 2


# Everything a run starts carries TARN_BENCH_RUN=<run> in its environment, each editor start
# TARN_BENCH_START=<start> too: what left the tree (a bus daemon, a service the bus started, a
# helper that went to the background) is still found and ended.
RUN_MARK = ("TARN_BENCH_RUN", f"{os.path.basename(sys.argv[0])}.{os.getpid()}.{time.time_ns()}")


def start_mark():
    """A fresh TARN_BENCH_START mark for one start."""
    return ("TARN_BENCH_START", f"{RUN_MARK[1]}.{time.time_ns()}")


def marked_env(env, start):
    """`env` with the run's and the start's marks, and GTK's accessibility bus off."""
    return {**env, RUN_MARK[0]: RUN_MARK[1], start[0]: start[1], "NO_AT_BRIDGE": "1"}


def end_marked(mark):
    """Kills every process whose environment holds the mark (NAME, value): only ours."""
    wanted = f"{mark[0]}={mark[1]}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass


def end_tree(proc, start=None):
    """Kills a started editor and everything it started (by the start's mark, when given, also
    what left its tree), and reaps it."""
    for pid in reversed(tree_pids(proc.pid)):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    proc.wait()
    if start:
        end_marked(start)


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "+extension", "GLX",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                break
            number += c
        os.close(r)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def xdo(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True, timeout=120).stdout


def idle_counts(display, window):
    """Tarn's _TARN_IDLE mark: (times idle, wake-ups, frames), or None for another editor."""
    out = subprocess.run(["xprop", "-id", window, "_TARN_IDLE"], env={**os.environ, "DISPLAY": display},
                         capture_output=True, text=True, timeout=60).stdout
    if "=" not in out:
        return None
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    return tuple((values + [0, 0, 0])[:3])


def find_window(display, pid, deadline=60.0):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        best = None
        for w in xdo(display, "search", "--onlyvisible", "--pid", str(pid)).split():
            geo = xdo(display, "getwindowgeometry", "--shell", w)
            vals = dict(l.split("=", 1) for l in geo.split() if "=" in l)
            area = int(vals.get("WIDTH", 0)) * int(vals.get("HEIGHT", 0))
            if area > 10000 and (best is None or area > best[0]):
                best = (area, w)
        if best:
            return best[1]
        time.sleep(0.2)  # polling for the window
    return None


def dismiss_dialogs(display, pid, main_window):
    """Escape closes what an editor asks at start (Kate offers to start a language server, and
    its dialog holds the keyboard until answered)."""
    for _ in range(10):
        others = [w for w in xdo(display, "search", "--onlyvisible", "--pid", str(pid)).split() if w != main_window]
        if not others:
            return
        for w in others:
            xdo(display, "windowfocus", "--sync", w)
            xdo(display, "key", "Escape")
        time.sleep(0.3)  # polling for the dialogs to go


def run_editor(kind, binary, file):
    """The measures for one editor and one file (a dict of name to value)."""
    display = Display()
    home = tempfile.mkdtemp(prefix="frame-cost-home-")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "KDE", "QT_"))}
    env.update(DISPLAY=display.name, HOME=home, LIBGL_ALWAYS_SOFTWARE="1", XDG_RUNTIME_DIR=home)
    mark = start_mark()
    env = marked_env(env, mark)
    dbus = None
    if kind == "kate":
        dbus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = dbus.stdout.readline().strip()
        argv = [binary, "-n", file]
    else:
        argv = [binary, file]
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    meter = Meter(proc.pid, display.proc.pid)
    out = {}
    try:
        win = find_window(display.name, proc.pid)
        if not win:
            raise RuntimeError(f"{kind}: no window")
        xdo(display.name, "windowmove", win, "0", "0")
        xdo(display.name, "windowsize", "--sync", win, str(WIDTH), str(HEIGHT))
        settle(meter)
        dismiss_dialogs(display.name, proc.pid, win)
        xdo(display.name, "windowfocus", "--sync", win)
        xdo(display.name, "mousemove", "--window", win, "500", "250", "click", "1")
        settle(meter)

        start = meter.read()
        xdo(display.name, "key", "--delay", "40", *["Down"] * KEYS)
        settle(meter)
        end = meter.read()
        out["key"] = end[0].since(start[0]) / KEYS
        out["key_x"] = end[1].since(start[1]) / KEYS

        start = meter.read()
        xdo(display.name, "mousemove", "--window", win, "500", "300", "click", "1")
        xdo(display.name, "key", "--delay", "40", *["Next"] * KEYS)
        xdo(display.name, "type", "--delay", "40", "abcdefghij" * (KEYS // 10))
        settle(meter)
        end = meter.read()
        out["work"] = end[0].since(start[0])
        out["work_x"] = end[1].since(start[1])

        # The pointer off the text, the caret blinking: nothing else happens.
        xdo(display.name, "mousemove", "--window", win, str(WIDTH - 10), "5")
        settle(meter)
        marks_before = idle_counts(display.name, win)
        start = meter.read()
        time.sleep(IDLE_SECONDS)  # the measure itself: a window at rest for that long
        end = meter.read()
        marks_after = idle_counts(display.name, win)
        scale = 5.0 / IDLE_SECONDS
        out["idle"] = end[0].since(start[0]) * scale
        out["idle_x"] = end[1].since(start[1]) * scale
        if marks_before and marks_after:
            out["marks"] = (marks_after[0] - marks_before[0]) * scale
            out["wakeups"] = (marks_after[1] - marks_before[1]) * scale
        out["run"] = meter.read()[0].ticks_ms
        return out
    finally:
        end_tree(proc, mark)
        if dbus:
            dbus.kill()
            dbus.wait()
        end_marked(mark)  # the bus's services too
        display.close()
        shutil.rmtree(home, ignore_errors=True)


def rust_text(size):
    block = []
    i = 0
    while sum(len(l) + 1 for l in block) < 10 * 1024:
        block.append(f"/// Returns the {i}th value, scaled.\npub fn value_{i}(input: &[u32], scale: u64) -> Option<u64> {{\n"
                     f"    let total: u64 = input.iter().map(|&v| v as u64 * scale).sum();\n"
                     f"    if total > {i * 97} {{ Some(total - {i}) }} else {{ None }}\n}}\n")
        i += 1
    text = "".join(block)
    return (text * (size // len(text) + 1))[:size].rsplit("\n", 1)[0] + "\n"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tarn = os.path.abspath(sys.argv[1])
    kate = shutil.which("kate") if "--no-kate" not in sys.argv else None
    work = tempfile.mkdtemp(prefix="frame-cost-")
    files = {"10 KiB": os.path.join(work, "small.rs"), "20 MiB": os.path.join(work, "large.rs")}
    with open(files["10 KiB"], "w") as f:
        f.write(rust_text(10 * 1024))
    if "--small-only" in sys.argv:
        del files["20 MiB"]
    else:
        with open(files["20 MiB"], "w") as f:
            f.write(rust_text(20 * 1024 * 1024))
    results = {}
    try:
        for label, path in files.items():
            results[("tarn", label)] = run_editor("tarn", tarn, path)
            if kate:
                results[("kate", label)] = run_editor("kate", kate, path)
    finally:
        end_marked(RUN_MARK)
        shutil.rmtree(work, ignore_errors=True)

    rows = [("Down arrow, per key (ms)", "key", f"<= {GOAL_KEY_MS:g}"),
            ("  X server, per key (ms)", "key_x", ""),
            (f"click, {KEYS} Page Down, {KEYS} typed chars (ms)", "work", ""),
            ("  X server (ms)", "work_x", ""),
            ("idle, caret blinking (ms per 5 s)", "idle", f"<= {GOAL_IDLE_MS:g}"),
            ("  X server (ms per 5 s)", "idle_x", ""),
            ("idle marks (per 5 s)", "marks", f"<= {GOAL_IDLE_MARKS}"),
            ("loop wake-ups (per 5 s)", "wakeups", ""),
            ("the whole run, start included (ms)", "run", "")]
    print(f"\nCPU of the editor's process tree from outside (/proc), window {WIDTH}x{HEIGHT},")
    print("one Xvfb per editor with no other window, llvmpipe, fresh HOME")
    print(f"{'work':<46} {'file':>7} {'Tarn':>9} {'goal':>8} {'Kate':>9} {'Tarn/Kate':>10}")
    for label in files:
        for name, key, goal in rows:
            ours = results[("tarn", label)].get(key)
            peer = results.get(("kate", label), {}).get(key)
            ours_s = f"{ours:9.1f}" if ours is not None else f"{'-':>9}"
            peer_s = f"{peer:9.1f}" if peer is not None else f"{'-':>9}"
            ratio = f"{ours / peer:9.2f}x" if ours is not None and peer else f"{'-':>10}"
            print(f"{name:<46} {label:>7} {ours_s} {goal:>8} {peer_s} {ratio}")
    if ("tarn", "20 MiB") not in results:
        return 0
    small, large = results[("tarn", "10 KiB")], results[("tarn", "20 MiB")]
    ratios = [f"{k} {large[k] / small[k]:.2f}x" for k in ("key", "work", "idle") if small.get(k)]
    print("\nTarn, 20 MiB / 10 KiB: " + ", ".join(ratios))
    return 0


if __name__ == "__main__":
    sys.exit(main())
