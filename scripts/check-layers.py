#!/usr/bin/env python3
"""Checks that the layers of src/ point one way.

  check-layers.py includes SRC_DIR
      Every #include "folder/..." of a source file names its own folder or a folder of a
      lower layer (LAYERS below); no file of the program includes the test helpers.
  check-layers.py calls NM OBJECT...
      No circle of calls among the files of the program: an edge leads from an object
      file to the one that defines a symbol it uses (a symbol defined in one object only,
      so inline functions and templates that every user of a header holds make no edge),
      and every strongly connected group of more than one file is reported. A service's
      shared file and its backends' files (X.cpp, X_posix.cpp, X_win32.cpp) are one
      service: the shared part makes the backend's part and the backend uses the shared
      helpers.

Exit status 0 when clean, 1 with every fault listed.
"""
import os
import re
import subprocess
import sys

# Lower layers first. A folder may include its own folder and any folder of a lower rank;
# folders of one rank know nothing of each other.
LAYERS = [
    ["platform"],
    ["res", "storage"],
    ["catalog", "game", "player"],
    ["store"],
    ["check", "admin"],
    ["ui"],
    ["app"],
    ["tools"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.M)


def check_includes(src):
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = rel.split(os.sep)[0]
            if folder == "testing" or folder.endswith(".cpp"):
                continue  # the test helpers and main.cpp stand above everything
            is_test = name.endswith("_test.cpp")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for used in INCLUDE.findall(text):
                if used == folder:
                    continue
                if used == "testing":
                    if not is_test:
                        faults.append(f"{rel}: the program includes the test helpers")
                    continue
                if folder not in RANK or used not in RANK:
                    faults.append(f"{rel}: includes {used}/, a folder without a layer")
                elif is_test and RANK[used] > RANK[folder]:
                    continue  # a test may drive its unit through a higher layer
                elif RANK[used] >= RANK[folder]:
                    faults.append(f"{rel}: includes {used}/, which is not below {folder}/")
    return faults


def symbols(nm, obj):
    out = subprocess.run([nm, "--defined-only", obj], capture_output=True, text=True,
                         check=True).stdout
    defined = {line.split()[-1] for line in out.splitlines()
               if len(line.split()) >= 3 and line.split()[-2] in ("T", "D", "B", "R")}
    out = subprocess.run([nm, "--undefined-only", obj], capture_output=True, text=True,
                         check=True).stdout
    used = {line.split()[-1] for line in out.splitlines() if line.strip()}
    return defined, used


def strongly_connected(graph):
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [g for g in groups if len(g) > 1]


def source_name(obj):
    # .../CMakeFiles/<target>.dir/src/platform/File_posix.cpp.o -> src/platform/File.cpp
    m = re.search(r"\.dir/(?:\./)?(.*)\.(o|obj)$", obj)
    name = m.group(1) if m else obj
    return re.sub(r"_(posix|win32)\.cpp$", ".cpp", name)


def check_calls(nm, objects):
    definers = {}  # symbol -> the objects that define it
    uses = {}
    for obj in objects:
        defined, used = symbols(nm, obj)
        for sym in defined:
            definers.setdefault(sym, []).append(obj)
        uses.setdefault(source_name(obj), set()).update(used)
    # A symbol that several objects define (a template's or an inline function's copy, as
    # the Windows object format marks them alike) belongs to none of them.
    definer = {sym: source_name(where[0]) for sym, where in definers.items() if len(where) == 1}
    graph = {name: set() for name in uses}
    for name, used in uses.items():
        for sym in used:
            other = definer.get(sym)
            if other is not None and other != name:
                graph[name].add(other)
    faults = []
    for group in strongly_connected(graph):
        faults.append("a circle of calls among: " + ", ".join(group))
        for a in group:
            for b in sorted(graph[a] & set(group)):
                faults.append(f"  {a} -> {b}")
    return faults


def main(argv):
    if len(argv) >= 3 and argv[1] == "includes":
        faults = check_includes(argv[2])
    elif len(argv) >= 4 and argv[1] == "calls":
        # CMake passes each library's objects as one ";"-separated list.
        objects = [obj for arg in argv[3:] for obj in arg.split(";") if obj]
        faults = check_calls(argv[2], objects)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
