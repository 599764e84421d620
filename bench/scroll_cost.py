#!/usr/bin/env python3
"""What scrolling costs when a scrolled pane's pixels move, against drawing the pane again.

Tarn runs on an Xvfb of its own with the software renderer, once per way of putting frames on
screen: every changed frame drawn whole (TARN_FULL_FRAMES=1), only the damage drawn but nothing
moved (TARN_FRAME_MOVES=0), and as it ships (a scrolled pane's pixels moved, the rest drawn).
Each run scrolls a 60-page PDF and a 5,000-line C file with the mouse wheel, down then up, and
the CPU is read from outside (see frame_cost.py): the editor's own process, and its whole tree
(the PDF helper renders the same pages in every run).

usage: scroll_cost.py TARN_BINARY [notches]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from frame_cost import RUN_MARK, Cpu, Display, Meter, end_marked, end_tree, find_window, marked_env, settle, start_mark, xdo

WIDTH, HEIGHT = 1100, 720
MODES = [("whole frames", {"TARN_FULL_FRAMES": "1"}), ("damage, no moves", {"TARN_FRAME_MOVES": "0"}),
         ("moved pixels", {})]


def write_pdf(path, pages):
    """Pages of lines of text and a few boxes: something for the renderer to draw."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", "",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for i in range(pages):
        lines = "".join(f"BT /F1 11 Tf 60 {760 - 16 * row} Td (Page {i + 1}, line {row + 1}: the quick brown fox "
                        f"jumps over the lazy dog.) Tj ET\n" for row in range(44))
        content = f"0.2 0.4 0.8 rg 40 40 {100 + 10 * (i % 20)} 60 re f\n0 0 0 rg\n{lines}"
        objects.append(f"<< /Length {len(content)} >>\nstream\n{content}\nendstream")
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {len(objects)} 0 R "
                       f"/Resources << /Font << /F1 3 0 R >> >> >>")
        kids.append(f"{len(objects)} 0 R")
    objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {pages} >>"
    out, offsets = "%PDF-1.4\n", []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += f"{n} 0 obj\n{body}\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n" + "".join(f"{o:010d} 00000 n \n" for o in offsets)
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
    with open(path, "w") as f:
        f.write(out)


def write_code(path, lines):
    with open(path, "w") as f:
        for i in range(lines):
            f.write(f"static int value_{i}(int x) {{ return x * {i} + {i % 7}; }}  // line {i + 1}\n")


def scroll_run(binary, file, mode_env, notches):
    """CPU of `notches` wheel steps down and as many up: (editor ms, tree ms)."""
    display = Display()
    home = tempfile.mkdtemp(prefix="scroll-cost-home-")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "TARN_"))}
    env.update(DISPLAY=display.name, HOME=home, LIBGL_ALWAYS_SOFTWARE="1", XDG_RUNTIME_DIR=home, **mode_env)
    mark = start_mark()
    env = marked_env(env, mark)
    proc = subprocess.Popen([binary, file], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    meter = Meter(proc.pid, display.proc.pid)
    try:
        win = find_window(display.name, proc.pid)
        if not win:
            raise RuntimeError("no window")
        xdo(display.name, "windowmove", win, "0", "0")
        xdo(display.name, "windowsize", win, str(WIDTH), str(HEIGHT))
        xdo(display.name, "mousemove", "--window", win, "650", "350")
        settle(meter, cap=30.0)
        start, own = meter.read()[0], Cpu([proc.pid])
        for button in ("5", "4"):
            for _ in range(notches):
                xdo(display.name, "click", button)
                time.sleep(0.05)  # a hand on the wheel, not a burst the loop would coalesce
        settle(meter)
        return Cpu([proc.pid]).since(own), meter.read()[0].since(start)
    finally:
        end_tree(proc, mark)
        display.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tarn = os.path.abspath(sys.argv[1])
    notches = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    work = tempfile.mkdtemp(prefix="scroll-cost-")
    files = {"60-page PDF": os.path.join(work, "pages.pdf"), "5,000-line C file": os.path.join(work, "lines.c")}
    write_pdf(files["60-page PDF"], 60)
    write_code(files["5,000-line C file"], 5000)
    results = {}
    try:
        for label, path in files.items():
            for name, env in MODES:
                results[(label, name)] = scroll_run(tarn, path, env, notches)
    finally:
        end_marked(RUN_MARK)
        shutil.rmtree(work, ignore_errors=True)

    print(f"\nCPU of {notches} wheel notches down and {notches} up, window {WIDTH}x{HEIGHT}, Xvfb + llvmpipe")
    print(f"{'document':<20} {'frames':<18} {'editor ms':>10} {'tree ms':>10} {'editor vs whole':>16}")
    for label in files:
        whole = results[(label, MODES[0][0])][0]
        for name, _ in MODES:
            own, tree = results[(label, name)]
            ratio = f"{own / whole:15.2f}x" if whole > 0 else f"{'-':>16}"
            print(f"{label:<20} {name:<18} {own:10.0f} {tree:10.0f} {ratio}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
