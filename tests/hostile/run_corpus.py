#!/usr/bin/env python3
"""Opens every file of the hostile corpus in a fresh corpus_probe process and checks it: the probe
exits normally with its outcome line (no crash, no sanitizer report), the outcome is what the
manifest expects (and its message holds the manifest's text where it names one), the wall clock
stays within the generous --wall-limit (a hang, not a slow machine), and the peak memory (the
largest single process, and the probe's whole tree sampled as it runs) within --memory-limit.
Every picture is opened a second time with a close request while it is decoded: the editor must
answer it in that frame. The CPU time (the probe and the decoder helper together) is reported,
not judged: load moves it, so its goals live in bench/ (bench/picture_open.sh).
A backstop far above any goal (--cpu-backstop) ends a process that spins.
Prints a table by kind and the worst figures, then "N passed, N failed".

  run_corpus.py --probe PATH --maker PATH [--corpus DIR] [--docs N|all] [--jobs N]
                [--wall-limit S] [--memory-limit MiB] [--cpu-backstop S] [--verbose]

TARN_CORPUS_DOCS overrides --docs ("all" for the long run over every documentation file).
"""
import argparse
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

MiB = 1024 * 1024


def tree_rss(pid):
    """Resident bytes of a process and all its descendants, from /proc (0 once it is gone)."""
    total = 0
    stack = [pid]
    seen = set()
    while stack:
        p = stack.pop()
        if p in seen:
            continue
        seen.add(p)
        try:
            with open(f"/proc/{p}/statm") as f:
                total += int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
            for tid in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{tid}/children") as f:
                    stack += [int(c) for c in f.read().split()]
        except (OSError, ValueError, IndexError):
            continue
    return total


# Kinds whose files are decoded by the picture helper (directly or as a preview's pictures).
PICTURE_KINDS = ("picture", "gif", "svg", "markdown pictures", "valid", "debian doc")


def decoded_by_helper(entry):
    return entry["kind"].startswith(PICTURE_KINDS)


def run_one(args, corpus, entry, scratch, close_while_loading=False):
    name = bytes.fromhex(entry["name_hex"])
    path = os.path.join(os.fsencode(corpus), name)
    home = tempfile.mkdtemp(dir=scratch)
    env = dict(os.environ)
    env["HOME"] = home
    env.pop("XDG_CONFIG_HOME", None)
    # AddressSanitizer holds up to 256 MiB of freed memory to catch late uses; that hold is the
    # sanitizer's, not the editor's, so it is kept small where the peak memory is measured.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=32").lstrip(":")
    # The probe's own bound sits below ours: it reports a hang itself when it can.
    probe_limit = str(max(1, int(args.wall_limit) - 10))
    out_path = os.path.join(home, "probe.out")
    err_path = os.path.join(home, "probe.err")

    def limits():
        os.setsid()
        # A backstop far above any goal: a spinning process cannot run for ever.
        cpu = int(args.cpu_backstop)
        resource.setrlimit(resource.RLIMIT_CPU, (cpu, cpu + 5))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    command = [args.probe, path, probe_limit] + (["--close-while-loading"] if close_while_loading else [])
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        start = time.monotonic()
        proc = subprocess.Popen(command, cwd=home, env=env, stdout=out, stderr=err,
                                stdin=subprocess.DEVNULL, preexec_fn=limits)
        peak_tree = 0
        killed = False
        status = None
        usage = None
        while status is None:
            pid, st, ru = os.wait4(proc.pid, os.WNOHANG)
            if pid == proc.pid:
                status, usage = st, ru
                break
            peak_tree = max(peak_tree, tree_rss(proc.pid))
            if time.monotonic() - start > args.wall_limit and not killed:
                killed = True
                os.killpg(proc.pid, signal.SIGKILL)
            time.sleep(0.05)
        wall = time.monotonic() - start
    proc.returncode = 0  # reaped above: Popen must not wait again
    # Anything the probe left running (a helper it never reaped) is found and ended here.
    left_behind = False
    try:
        os.killpg(proc.pid, 0)
        left_behind = True
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass

    with open(out_path, "rb") as f:
        stdout = f.read().decode("utf-8", "replace")
    with open(err_path, "rb") as f:
        stderr = f.read().decode("utf-8", "replace")
    shutil.rmtree(home, ignore_errors=True)

    cpu = usage.ru_utime + usage.ru_stime
    peak_single = usage.ru_maxrss * 1024
    peak = max(peak_single, peak_tree)
    lines = [l for l in stdout.splitlines() if l.startswith("OUTCOME ")]
    line = lines[-1] if lines else ""
    parts = line.split(" ", 2)
    outcome = parts[1] if len(parts) > 1 else ""
    detail = parts[2] if len(parts) > 2 else ""

    problems = []
    if killed:
        problems.append(f"hang: killed after {args.wall_limit:.0f} s wall")
    if os.WIFSIGNALED(status):
        problems.append(f"crash: signal {os.WTERMSIG(status)}")
    elif os.WEXITSTATUS(status) != 0:
        problems.append(f"exit status {os.WEXITSTATUS(status)}")
    for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Assertion", "terminate called"):
        if marker in stderr:
            problems.append("sanitizer or assertion: " + marker)
    if close_while_loading:
        # The close request is answered in the frame it comes in: the process ends there.
        if outcome != "closed" or os.WIFSIGNALED(status) or os.WEXITSTATUS(status) != 0:
            problems.append("the close request was not answered in its frame" + (f" ({line})" if line else ""))
    elif outcome not in ("opened", "message"):
        problems.append("no outcome" + (f" ({line})" if line else ""))
    elif entry["expect"] != "either" and outcome != entry["expect"]:
        problems.append(f"expected {entry['expect']}, got {outcome}: {detail}")
    elif entry.get("message") and entry["message"] not in detail:
        problems.append(f"expected the message {entry['message']!r}, got: {detail}")
    if outcome == "message" and not detail.strip():
        problems.append("an empty message")
    if peak > args.memory_limit * MiB:
        problems.append(f"memory {peak / MiB:.0f} MiB over {args.memory_limit} MiB")
    if left_behind:
        problems.append("left a process running")
    return {"entry": entry, "outcome": outcome, "detail": detail, "wall": wall, "cpu": cpu, "peak": peak,
            "problems": problems, "stderr": stderr[-4000:], "closing": close_while_loading}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--maker", required=True)
    parser.add_argument("--corpus", help="an existing corpus folder (with manifest.json); else one is made")
    parser.add_argument("--docs", default="40")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--cpu-backstop", type=float, default=300.0)
    parser.add_argument("--wall-limit", type=float, default=120.0)
    parser.add_argument("--memory-limit", type=float, default=1024.0)
    parser.add_argument("--only", help="run the entries whose name holds this text")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    args.probe = os.path.abspath(args.probe)
    docs = os.environ.get("TARN_CORPUS_DOCS", args.docs)

    scratch = tempfile.mkdtemp(prefix="tarn-corpus-")
    try:
        corpus = args.corpus
        if not corpus:
            corpus = os.path.join(scratch, "corpus")
            made = subprocess.run([sys.executable, args.maker, corpus, "--docs", docs])
            if made.returncode != 0:
                print("the corpus could not be made")
                return 1
        with open(os.path.join(corpus, "manifest.json")) as f:
            entries = json.load(f)
        if args.only:
            entries = [e for e in entries if args.only in e["name"]]

        results = []
        lock = threading.Lock()

        def task(job):
            entry, closing = job
            r = run_one(args, corpus, entry, scratch, closing)
            with lock:
                results.append(r)
                if r["problems"] or args.verbose:
                    mark = "FAIL" if r["problems"] else "ok  "
                    how = " (closed while loading)" if closing else ""
                    print(f"{mark} {r['entry']['name']!r}{how}: {r['outcome']} {r['detail'][:100]} "
                          f"[wall {r['wall']:.2f} s, CPU {r['cpu']:.2f} s, {r['peak'] / MiB:.0f} MiB]", flush=True)
                    for p in r["problems"]:
                        print(f"     {p}", flush=True)
                    if r["problems"] and r["stderr"].strip():
                        print("     --- stderr (end) ---\n" + r["stderr"], flush=True)
            return r

        jobs = [(e, False) for e in entries] + [(e, True) for e in entries if decoded_by_helper(e)]
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            list(pool.map(task, jobs))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    closings = [r for r in results if r["closing"]]
    results = [r for r in results if not r["closing"]]
    kinds = {}
    for r in results:
        k = kinds.setdefault(r["entry"]["kind"], {"n": 0, "opened": 0, "message": 0, "other": 0, "messages": {}})
        k["n"] += 1
        if r["outcome"] in ("opened", "message"):
            k[r["outcome"]] += 1
        else:
            k["other"] += 1
        if r["outcome"] == "message":
            # The message without the path: "Cannot open /tmp/x/y.png: reason" counts as "reason".
            text = r["detail"].split(": ", 1)[1] if r["detail"].startswith("Cannot open ") else r["detail"]
            k["messages"][text] = k["messages"].get(text, 0) + 1
    print()
    print(f"{'kind':<24} {'files':>5} {'opened':>6} {'message':>7} {'other':>5}  messages")
    for kind in sorted(kinds):
        k = kinds[kind]
        msgs = "; ".join(f"{m[:60]} ×{n}" for m, n in sorted(k["messages"].items(), key=lambda x: -x[1]))
        print(f"{kind:<24} {k['n']:>5} {k['opened']:>6} {k['message']:>7} {k['other']:>5}  {msgs}")
    if results:
        for key, label, unit, scale in (("wall", "wall", "s", 1), ("cpu", "CPU", "s", 1), ("peak", "peak memory", "MiB", MiB)):
            worst = max(results, key=lambda r: r[key])
            print(f"worst {label}: {worst[key] / scale:.2f} {unit} ({worst['entry']['name']!r})")
    closed_loading = sum(1 for r in closings if r["detail"] == "while loading" and not r["problems"])
    print(f"close requests while a picture loads: {len(closings)} sent, {closed_loading} of them while it was "
          f"still decoding, {sum(1 for r in closings if r['problems'])} unanswered")
    failed = sum(1 for r in results + closings if r["problems"])
    print(f"{len(results) + len(closings) - failed} passed, {failed} failed")
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())
