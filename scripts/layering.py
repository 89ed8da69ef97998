#!/usr/bin/env python3
"""Checks that every #include of the tree stays inside the layers its
target declares, and that nothing points up the layers' order.

    layering.py TARGETS_FILE SOURCE_ROOT

TARGETS_FILE is what the configure step writes (cmake/Vorm.cmake,
vorm_layering_check): each target with its type, the folder declaring it,
its sources and its declared dependencies. Every `#include "..."` and
`#include <...>` that names a file of the tree is mapped to the target that
owns the included file; the include is allowed when that target is the
including file's own target or one it may use.

The order: the lines of the diagram in SOURCE_ROOT/README.md under "## Where
things are" (see Layers). An include of a file of a line above the including
file's, and a dependency a target declares on a target of a line above the
folder declaring it, break it even when declared. Tests (targets with
sources in a tests folder, and the files of tests folders) drive their
layer from above: they may use any line.

Who owns a file:
  1. A file listed among a target's sources belongs to that target (to each
     target that lists it).
  2. A header listed by none belongs to the targets that list the source of
     the same name beside it (x.h to the target of x.cpp).
  3. Otherwise it belongs to the targets with sources in its folder; in a
     folder without any, to those with sources in the folders below it
     (tests folders left out). A header still without an owner is reported:
     every file must belong to a layer. A folder the build leaves out (no
     target has a source under its top folder, as benchmarks/ in a build
     without them) is not checked.

What a target may use: itself, the targets it declares as dependencies
(public, private or interface, LINK_LIBRARIES), the servers and programs it
declares it needs built to run (add_dependencies: a test that loads a COM
server may include the server's headers), and, from each of those,
what that one declares public or interface (INTERFACE_LINK_LIBRARIES,
without the $<LINK_ONLY:...> entries CMake adds for a static library's
private ones), and so on down. A shared library that takes a static library
whole ($<LINK_LIBRARY:WHOLE_ARCHIVE,...>) is that library to its users, as
libVormPlatform.so is the platform's layers.

A source is checked for each target that compiles it; a header owned by
several targets of one folder is checked for any of them. Includes that
name no file of the tree (system headers, generated files) are left alone.

Exits 1 and names the file, the line and both targets of each include that
breaks a rule, and each target with the dependency that points up; 0 when
there is none.
"""

import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".cpp", ".cc", ".c")
HEADER_SUFFIXES = (".h", ".hpp", ".inc")
SKIPPED_FOLDERS = {"build", "run", ".git", "node_modules"}
DIAGRAM_HEADING = "## Where things are"
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
GENEX_TARGET = re.compile(r"[A-Za-z0-9_.+:-]+")


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind
        self.folder = os.path.normpath(folder)  # where the target is declared
        self.sources = []
        self.link = []        # LINK_LIBRARIES, as written
        self.interface = []   # INTERFACE_LINK_LIBRARIES, as written
        self.built = []       # MANUALLY_ADDED_DEPENDENCIES


def read_targets(path):
    targets = {}
    current = None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target":
                current = Target(fields[1], fields[2], fields[3])
                targets[current.name] = current
            elif fields[0] == "source":
                current.sources.append(os.path.normpath(fields[1]))
            elif fields[0] == "LINK_LIBRARIES":
                current.link.append(fields[1])
            elif fields[0] == "INTERFACE_LINK_LIBRARIES":
                current.interface.append(fields[1])
            elif fields[0] == "MANUALLY_ADDED_DEPENDENCIES":
                current.built.append(fields[1])
    return targets


def names_in(entry, targets):
    """The targets one dependency entry names, generator expressions opened."""
    if not entry.startswith("$<"):
        return [entry] if entry in targets else []
    return [word for word in GENEX_TARGET.findall(entry) if word in targets]


def public_deps(target, targets):
    """What the target's users get with it."""
    deps = []
    for entry in target.interface:
        if not entry.startswith("$<LINK_ONLY:"):
            deps += names_in(entry, targets)
    if target.kind == "SHARED_LIBRARY":
        for entry in target.link:
            if entry.startswith("$<LINK_LIBRARY:WHOLE_ARCHIVE,"):
                deps += names_in(entry, targets)
    return deps


def usable(targets):
    """For each target, the targets whose files it may include."""
    public = {name: public_deps(t, targets) for name, t in targets.items()}
    reach = {}
    for name, target in targets.items():
        seen = {name}
        declared = target.link + target.interface + target.built
        todo = [dep for entry in declared for dep in names_in(entry, targets)]
        while todo:
            dep = todo.pop()
            if dep not in seen:
                seen.add(dep)
                todo += public[dep]
        reach[name] = seen
    return reach


def tree_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [f for f in subfolders if f not in SKIPPED_FOLDERS]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES):
                yield os.path.join(folder, name)


class Owners:
    def __init__(self, targets, root):
        self.listed = defaultdict(set)       # file -> targets that list it
        self.in_folder = defaultdict(set)    # folder -> targets with sources there
        self.root = root
        self.tops = set()                    # top folders holding sources of a target
        for name, target in targets.items():
            for source in target.sources:
                if source.startswith(root + os.sep):
                    self.listed[source].add(name)
                    self.in_folder[os.path.dirname(source)].add(name)
                    self.tops.add(os.path.relpath(source, root).split(os.sep)[0])

    def built(self, path):
        """Whether the build has any target with sources under the file's top folder."""
        top = os.path.relpath(path, self.root).split(os.sep)[0]
        return top in self.tops

    def of(self, path):
        """(owners, listed): who owns the file and whether it is compiled by them."""
        if path in self.listed:
            return self.listed[path], True
        stem = os.path.splitext(path)[0]
        for suffix in SOURCE_SUFFIXES:
            if stem + suffix in self.listed:
                return self.listed[stem + suffix], False
        folder = os.path.dirname(path)
        if self.in_folder.get(folder):
            return self.in_folder[folder], False
        below = set()
        for other, names in self.in_folder.items():
            inner = os.path.relpath(other, folder).split(os.sep)
            if other.startswith(folder + os.sep) and "tests" not in inner:
                below |= names
        return below, False


def includes(path):
    """(line number, name, angled) of each #include of the file."""
    with open(path, encoding="utf-8", errors="replace") as lines:
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) or match.group(2), match.group(1) is None


def resolve(name, including, root, angled=False):
    """The tree's file an include names: "..." beside the including file or
    from the root, <...> from the root only; None for any other file."""
    bases = (root,) if angled else (os.path.dirname(including), root)
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


class Layers:
    """The layers' order as the README's diagram under "## Where things are"
    draws them: its indented lines, the top first, each naming its folders
    before two spaces and what they are ("platform/*" is every folder of
    platform/). A folder is on the line of the longest folder named that
    holds it; a folder the diagram leaves out (benchmarks, fuzz, the
    scripts) stands above every line."""

    def __init__(self, readme):
        rows = []
        with open(readme, encoding="utf-8") as text:
            lines = text.read().split("\n")
        start = lines.index(DIAGRAM_HEADING) if DIAGRAM_HEADING in lines else len(lines)
        for line in lines[start + 1:]:
            if line.startswith("    ") and line.strip():
                rows.append(line.strip())
            elif rows:
                break
        self.names = list(reversed(rows))
        self.rank = {}
        for rank, row in enumerate(self.names):
            for folder in re.split(r"\s{2,}", row)[0].split(","):
                self.rank[folder.strip().removesuffix("/*").rstrip("/")] = rank

    def of(self, relative):
        """(rank, the line's folders) of a path relative to the root."""
        parts = relative.split(os.sep)
        for length in range(len(parts), 0, -1):
            rank = self.rank.get("/".join(parts[:length]))
            if rank is not None:
                return rank, re.split(r"\s{2,}", self.names[rank])[0]
        return len(self.names), "the tools above the layers"


def in_tests(path):
    return "tests" in path.split(os.sep)


def is_test_target(target):
    """A test program or a library of test helpers: it has sources in a tests folder."""
    return any(in_tests(source) for source in target.sources)


def upward_dependencies(targets, root, layers):
    """A fault for each dependency a target declares on a target of a line
    above its own (each target's line is that of the folder declaring it)."""
    faults = []
    for name, target in sorted(targets.items()):
        if is_test_target(target):
            continue
        where = os.path.relpath(target.folder, root)
        mine, line = layers.of(where)
        declared = target.link + target.interface + target.built
        for dep in sorted({dep for entry in declared for dep in names_in(entry, targets)}):
            theirs, their_line = layers.of(os.path.relpath(targets[dep].folder, root))
            if theirs > mine:
                faults.append(f"{where}: {name} declares {dep} as a dependency, of the line \"{their_line}\" "
                              f"above its own \"{line}\"")
    return faults


def upward_include(shown, number, name, included, root, layers):
    """The fault of an include of a file of a line above the including file's; None when there is none."""
    mine, line = layers.of(shown)
    theirs, their_line = layers.of(os.path.relpath(included, root))
    if theirs <= mine or in_tests(shown):
        return None
    return f"{shown}:{number}: includes \"{name}\" of the line \"{their_line}\" above its own \"{line}\""


def check(targets, root, layers):
    reach = usable(targets)
    owners = Owners(targets, root)
    faults = upward_dependencies(targets, root, layers)
    for path in sorted(tree_files(root)):
        mine, compiled = owners.of(path)
        shown = os.path.relpath(path, root)
        if not mine:
            if path.endswith(HEADER_SUFFIXES) and owners.built(path):
                faults.append(f"{shown}: belongs to no target (no target has sources in or below its folder)")
            continue
        for number, name, angled in includes(path):
            included = resolve(name, path, root, angled)
            if included is None:
                continue
            upward = upward_include(shown, number, name, included, root, layers)
            if upward:
                faults.append(upward)
            theirs, _ = owners.of(included)
            if not theirs:
                continue  # said once, for the file itself
            allowed = [me for me in sorted(mine) if reach[me] & theirs]
            if (compiled and len(allowed) == len(mine)) or (not compiled and allowed):
                continue
            culprits = sorted(set(mine) - set(allowed)) if compiled else sorted(mine)
            faults.append(f"{shown}:{number}: includes \"{name}\" of {', '.join(sorted(theirs))}, "
                          f"which {', '.join(culprits)} does not declare as a dependency")
    return faults


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.normpath(os.path.abspath(sys.argv[2]))
    targets = read_targets(sys.argv[1])
    layers = Layers(os.path.join(root, "README.md"))
    if not layers.names:
        print(f"README.md has no diagram of the layers under \"{DIAGRAM_HEADING}\"")
        return 1
    faults = check(targets, root, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or dependencies break the layering: declare the dependency when it runs "
              f"downward, remove the include or the dependency when it runs upward.")
        return 1
    print(f"The includes of {len(targets)} targets keep to their declared dependencies and to the "
          f"{len(layers.names)} lines of the layers.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
