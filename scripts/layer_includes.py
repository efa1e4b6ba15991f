#!/usr/bin/env python3
"""Fails when a library includes a header group it must not reach.

The Core is the simulation: it includes no control, font, window or dialog
header, nothing that draws (canvas, sprites, palettes, the display, the
sprite and colour names) and no part of the map's drawing above it. Its
tests are left out (they may drive the engine's widgets); its fuzz targets
and test helpers are held to the rule as its sources are.

The client's and the front end's screens (every source but the frame's,
<library>/frame_sources.txt, and every header but those of the frame's
sources) include only the Core's shared headers (core/shared_headers.txt),
by whatever path: the build stops
the plain form, this the forms it cannot (a path through the project root or
a relative one). The host's state is declared in the host's headers alone, so
a screen that names it does not build (the client_screens_see_no_* tests).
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


def listed(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The libraries whose screens are held to the shared headers, and where a
# quoted include of each is looked up, after the file's own folder.
SCREEN_ROOTS = {
    "client": ["", "client", "core", "engine", "mapview", "cards"],
    "frontend": ["", "frontend", "client", "core", "engine", "mapview", "cards"],
}


def screen_files(lib):
    base = os.path.join(ROOT, lib)
    frame = listed(f"{lib}/frame_sources.txt")
    frame_headers = {f[:-len(".cpp")] + ".h" for f in frame}
    for folder, dirs, files in os.walk(base):
        rel = os.path.relpath(folder, base).replace(os.sep, "/")
        if rel.split("/")[0] in {"tests", "fuzz", "tools"}:
            dirs[:] = []
            continue
        for f in sorted(files):
            name = f if rel == "." else f"{rel}/{f}"
            if f.endswith(".cpp") and name not in frame:
                yield os.path.join(folder, f)
            elif f.endswith(".h") and name not in frame_headers:
                yield os.path.join(folder, f)


def screen_problems():
    shared = listed("core/shared_headers.txt")
    core = os.path.join(ROOT, "core")
    found = []
    for lib, roots in SCREEN_ROOTS.items():
        found += screen_problems_of(lib, roots, shared, core)
    return found


def screen_problems_of(lib, roots, shared, core):
    found = []
    for path in screen_files(lib):
        with open(path, encoding="utf-8") as src:
            text = src.read()
        for include in QUOTED.findall(text):
            bases = [os.path.dirname(path)] + [os.path.join(ROOT, r) for r in roots]
            for base in bases:
                target = os.path.realpath(os.path.join(base, include))
                if os.path.isfile(target):
                    break
            else:
                continue
            if not target.startswith(core + os.sep):
                continue
            header = os.path.relpath(target, core).replace(os.sep, "/")
            if header not in shared:
                found.append(f"{os.path.relpath(path, ROOT)}: includes core/{header}, a header "
                             f"of the host's, which a screen may not use")
    return found


def main():
    found = problems() + screen_problems()
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print("Move the code that needs these headers above the library, or a screen's "
              "question of its own Core to the frame (client/frame/local_core.h, "
              "frontend/frame/local_host.h); "
              "see DEVELOPERS.md, Layout.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
