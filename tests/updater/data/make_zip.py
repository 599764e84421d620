#!/usr/bin/env python3
"""Writes a zip archive for the updater's tests.

usage: make_zip.py OUT ENTRY...
  f:NAME=TEXT   a regular file (mode 0644)
  x:NAME=TEXT   an executable file (mode 0755)
  d:NAME        a folder (NAME ends with "/")
  l:NAME=TARGET a symbolic link
Names are written exactly as given, "../" and leading "/" included.
"""
import stat
import sys
import zipfile


def entry(kind, name, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3  # Unix: the mode sits in the upper half of the external attributes
    info.external_attr = mode << 16
    if kind == "d":
        info.external_attr |= 0x10
    return info


def main():
    out = sys.argv[1]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for item in sys.argv[2:]:
            kind, rest = item.split(":", 1)
            name, _, text = rest.partition("=")
            if kind == "f":
                z.writestr(entry(kind, name, stat.S_IFREG | 0o644), text)
            elif kind == "x":
                z.writestr(entry(kind, name, stat.S_IFREG | 0o755), text)
            elif kind == "d":
                z.writestr(entry(kind, name, stat.S_IFDIR | 0o755), "")
            elif kind == "l":
                z.writestr(entry(kind, name, stat.S_IFLNK | 0o777), text)
            else:
                sys.exit("unknown entry kind: " + kind)


main()
