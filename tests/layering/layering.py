#!/usr/bin/env python3
"""Checks how the folders under src/ include each other.

Fails when the folders include each other in a cycle of any length (a includes b includes c
includes a), and when a folder other than app includes src/window, which sits above every
subsystem. Every include form counts: "x/..." and <x/...> rooted at src/, and includes
relative to the including file ("../x/...", "y.h").

Usage: layering.py <project dir>   (the folder that holds src/)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.mm')
# The one folder that may include src/window: the process entry and its hosts.
ABOVE_WINDOW = {'app'}


def folder_of(src, path):
    """The top folder under src/ that `path` (absolute, normalised) lies in, or None."""
    rel = os.path.relpath(path, src)
    if rel.startswith('..') or os.sep not in rel:
        return None
    return rel.split(os.sep, 1)[0]


def included_folder(src, folders, including_file, bracket, target):
    """The folder under src/ an include names, or None for a header from elsewhere."""
    if bracket == '"':
        # Relative to the including file first, as the compiler looks.
        beside = os.path.normpath(os.path.join(os.path.dirname(including_file), target))
        if os.path.exists(beside):
            return folder_of(src, beside)
    first = target.split('/', 1)[0]
    if first not in folders or '/' not in target:
        return None
    # <x/...> is also the form of system headers: it counts only when src/ holds the file.
    if bracket == '<' and not os.path.exists(os.path.join(src, target)):
        return None
    return first


def include_graph(src):
    """{folder: {included folder: [files that include it]}} over every source file."""
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    graph = {f: {} for f in folders}
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        to = included_folder(src, set(folders), path, m.group(1), m.group(2))
                        if to and to != folder:
                            files_of = graph[folder].setdefault(to, [])
                            rel = os.path.relpath(path, os.path.dirname(src))
                            if rel not in files_of:
                                files_of.append(rel)
    return graph


def cycles(graph):
    """One cycle through each strongly connected group of two or more folders (Tarjan)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(set(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)

    found = []
    for group in groups:
        # The shortest way from the group's first folder back to itself, inside the group.
        start = min(group)
        paths = {start: [start]}
        queue = [start]
        cycle = None
        while queue and not cycle:
            v = queue.pop(0)
            for w in sorted(graph[v]):
                if w not in group:
                    continue
                if w == start:
                    cycle = paths[v] + [start]
                    break
                if w not in paths:
                    paths[w] = paths[v] + [w]
                    queue.append(w)
        found.append(cycle)
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    src = os.path.join(os.path.abspath(argv[1]), 'src')
    graph = include_graph(src)
    failed = False
    for folder in sorted(graph):
        if 'window' in graph[folder] and folder not in ABOVE_WINDOW and folder != 'window':
            failed = True
            print(f'src/{folder} includes src/window, which sits above every subsystem:')
            for f in graph[folder]['window']:
                print(f'  {f}')
    for cycle in cycles(graph):
        failed = True
        print('src/ folders include each other in a cycle: ' + ' -> '.join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            print(f'  src/{a} includes src/{b} in:')
            for f in graph[a][b]:
                print(f'    {f}')
    if not failed:
        print('no folders under src/ include each other in a cycle')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
