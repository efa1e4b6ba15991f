#!/usr/bin/env python3
"""Fails when a library includes a header group it must not reach.

The Core is the simulation: it includes no control, font, window or dialog
header, nothing that draws (canvas, sprites, palettes, the display, the
sprite and colour names) and no part of the map's drawing above it. Its
tests are left out (they may drive the engine's widgets); its fuzz targets
and test helpers are held to the rule as its sources are.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)
# library: (folders below it left out, include groups it may not use)
RULES = {
    "core": ({"tests"}, {"controls", "font", "window", "dialogs", "canvas", "sprite",
                         "palette", "display", "content", "drawing"}),
}


def problems():
    found = []
    for lib, (skip, banned) in RULES.items():
        base = os.path.join(ROOT, lib)
        for folder, dirs, files in os.walk(base):
            rel = os.path.relpath(folder, base).replace(os.sep, "/")
            if rel.split("/")[0] in skip:
                dirs[:] = []
                continue
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, f)
                with open(path, encoding="utf-8") as src:
                    text = src.read()
                for group in INCLUDE.findall(text):
                    if group in banned:
                        found.append(f"{os.path.relpath(path, ROOT)}: includes {group}/, "
                                     f"which {lib} may not use")
    return found


def main():
    found = problems()
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print("Move the code that needs these headers above the library "
              "(see DEVELOPERS.md, Layout).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
