#!/usr/bin/env python3
"""What a key press, a page of scrolling and an idle caret cost in CPU, Tarn beside Kate.

Both editors run under their own Xvfb with Mesa's software renderer (llvmpipe), a fresh HOME,
and are driven from outside with xdotool. CPU is the on-CPU time of every thread of the
editor's process tree (/proc/<pid>/task/<tid>/schedstat), from the first input until the
editor is quiet again. Kate is only run and measured, as a peer.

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


def tree_pids(root):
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
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def cpu_ns(root):
    """On-CPU nanoseconds of the live threads of root's tree, plus its waited-for children."""
    total = 0
    for pid in tree_pids(root):
        try:
            for tid in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[13]) + int(fields[14])) * 1_000_000_000 // os.sysconf("SC_CLK_TCK")
        except (OSError, ValueError, IndexError):
            pass
    return total


def wait_quiet(pid, per_250ms_ns=12_000_000, deadline=120.0):
    """Waits until the tree uses less than the threshold in two 250 ms windows running."""
    end = time.monotonic() + deadline
    calm, last = 0, cpu_ns(pid)
    while time.monotonic() < end and calm < 2:
        time.sleep(0.25)
        now = cpu_ns(pid)
        calm = calm + 1 if now - last < per_250ms_ns else 0
        last = now
    return calm >= 2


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
        time.sleep(0.2)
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
        time.sleep(0.3)


def run_editor(kind, binary, file):
    """The three measures for one editor and one file, in ms: (per Down key, click/pages/typing, idle 5 s)."""
    display = Display()
    home = tempfile.mkdtemp(prefix="frame-cost-home-")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "KDE", "QT_"))}
    env.update(DISPLAY=display.name, HOME=home, LIBGL_ALWAYS_SOFTWARE="1", XDG_RUNTIME_DIR=home)
    dbus = None
    if kind == "kate":
        dbus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = dbus.stdout.readline().strip()
        argv = [binary, "-n", file]
    else:
        argv = [binary, file]
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = find_window(display.name, proc.pid)
        if not win:
            raise RuntimeError(f"{kind}: no window")
        xdo(display.name, "windowmove", win, "0", "0")
        xdo(display.name, "windowsize", "--sync", win, str(WIDTH), str(HEIGHT))
        wait_quiet(proc.pid)
        dismiss_dialogs(display.name, proc.pid, win)
        xdo(display.name, "windowfocus", "--sync", win)
        wait_quiet(proc.pid)

        xdo(display.name, "mousemove", "--window", win, "500", "250", "click", "1")
        wait_quiet(proc.pid)
        start = cpu_ns(proc.pid)
        xdo(display.name, "key", "--delay", "40", *["Down"] * KEYS)
        wait_quiet(proc.pid)
        down = (cpu_ns(proc.pid) - start) / 1e6 / KEYS

        start = cpu_ns(proc.pid)
        xdo(display.name, "mousemove", "--window", win, "500", "300", "click", "1")
        xdo(display.name, "key", "--delay", "40", *["Next"] * KEYS)
        xdo(display.name, "type", "--delay", "40", "abcdefghij" * (KEYS // 10))
        wait_quiet(proc.pid)
        work = (cpu_ns(proc.pid) - start) / 1e6

        xdo(display.name, "mousemove", "--window", win, str(WIDTH - 10), "5")
        wait_quiet(proc.pid)
        start = cpu_ns(proc.pid)
        time.sleep(5.0)  # the measure itself: five seconds of a blinking caret
        idle = (cpu_ns(proc.pid) - start) / 1e6
        return down, work, idle
    finally:
        for pid in reversed(tree_pids(proc.pid)):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        proc.wait()
        if dbus:
            dbus.kill()
            dbus.wait()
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
    for label, path in files.items():
        results[("tarn", label)] = run_editor("tarn", tarn, path)
        if kate:
            results[("kate", label)] = run_editor("kate", kate, path)
    shutil.rmtree(work, ignore_errors=True)

    rows = [("Down arrow, per key", 0, "ms"), (f"click, {KEYS} Page Down, {KEYS} typed chars", 1, "ms"),
            ("idle 5 s, caret blinking", 2, "ms")]
    print(f"\nCPU of the process tree, window {WIDTH}x{HEIGHT}, Xvfb + llvmpipe, fresh HOME")
    print(f"{'work':<40} {'file':>7} {'Tarn':>10} {'Kate':>10} {'Tarn/Kate':>10}")
    for label in files:
        for name, k, unit in rows:
            ours = results[("tarn", label)][k]
            peer = results.get(("kate", label))
            peer_s = f"{peer[k]:9.1f} " if peer else f"{'-':>10}"
            ratio = f"{ours / peer[k]:9.2f}x" if peer and peer[k] > 0 else f"{'-':>10}"
            print(f"{name:<40} {label:>7} {ours:9.1f}  {peer_s}{ratio}")
    if ("tarn", "20 MiB") not in results:
        return 0
    small, large = results[("tarn", "10 KiB")], results[("tarn", "20 MiB")]
    print("\nTarn, 20 MiB / 10 KiB: " + ", ".join(f"{l / s:.2f}x" if s > 0 else "-" for s, l in zip(small, large)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
