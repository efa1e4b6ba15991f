#!/usr/bin/env python3
"""Prints the include cycles between modules of each library and fails when
one is not within a cycle module_cycles.limits allows, or when an allowed
cycle is no longer there (so the list only ever shrinks).

A module is a .h/.cpp pair (one path without its extension); an edge is an
include from one module of a library to another module of the same library.
Tests, fuzz targets and tools are not part of a library and are left out.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARIES = ["platform", "engine", "core", "mapview", "cards", "ai", "client", "frontend",
             "lobby", "net", "game"]
SKIP = re.compile(r"(^|/)(tests|fuzz|tools)(/|$)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def modules_of(lib):
    base = os.path.join(ROOT, lib)
    mods = {}
    for folder, dirs, files in os.walk(base):
        rel_folder = os.path.relpath(folder, base)
        if SKIP.search(rel_folder.replace(os.sep, "/")):
            dirs[:] = []
            continue
        for f in files:
            stem, ext = os.path.splitext(f)
            if ext not in (".h", ".cpp"):
                continue
            rel = os.path.normpath(os.path.join(rel_folder, stem)).replace(os.sep, "/")
            mods.setdefault(rel, []).append(os.path.join(folder, f))
    return mods


def edges_of(lib, mods):
    graph = {m: set() for m in mods}
    for mod, paths in mods.items():
        for path in paths:
            with open(path, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            here = os.path.dirname(os.path.relpath(path, os.path.join(ROOT, lib)))
            for inc in INCLUDE.findall(text):
                stem = os.path.splitext(inc)[0]
                for cand in (stem, stem[len(lib) + 1:] if stem.startswith(lib + "/") else None,
                             os.path.normpath(os.path.join(here, stem)).replace(os.sep, "/")):
                    if cand and cand in mods and cand != mod:
                        graph[mod].add(cand)
                        break
    return graph


def cycles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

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
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(out, key=lambda c: (-len(c), c))


def read_allowed():
    """Each library's allowed cycles: one line a cycle, the library and then
    the cycle's modules."""
    allowed = {}
    path = os.path.join(ROOT, "scripts", "module_cycles.limits")
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            words = line.split("#", 1)[0].split()
            if words:
                allowed.setdefault(words[0], []).append(frozenset(words[1:]))
    return allowed


def main():
    verbose = "-v" in sys.argv
    allowed = read_allowed()
    failed = False
    for lib in LIBRARIES:
        if not os.path.isdir(os.path.join(ROOT, lib)):
            continue
        mods = modules_of(lib)
        found = cycles(edges_of(lib, mods))
        listed = allowed.get(lib, [])
        sizes = ", ".join(str(len(c)) for c in found) or "none"
        print(f"{lib}: {len(mods)} modules, cycles: {sizes} ({len(listed)} allowed)")
        if verbose:
            for c in found:
                print("  " + " ".join(c))
        for c in found:
            if not any(set(c) <= a for a in listed):
                print(f"{lib}: a new include cycle of {len(c)} modules: {' '.join(c)}; break it "
                      f"(scripts/module_cycles.py -v lists the cycles)", file=sys.stderr)
                failed = True
        for a in listed:
            if not any(set(c) == a for c in found):
                print(f"{lib}: the allowed cycle {' '.join(sorted(a))} is no longer there: "
                      f"remove or shrink its line in scripts/module_cycles.limits to the cycles "
                      f"scripts/module_cycles.py -v lists", file=sys.stderr)
                failed = True
    for lib in allowed:
        if lib not in LIBRARIES:
            print(f"scripts/module_cycles.limits names {lib}, which is no library here",
                  file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
