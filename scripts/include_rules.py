#!/usr/bin/env python3
"""Who may include what, and what the library's build may read.

- The tools and the resource generator include nothing of the stand-in
  (platform/posix/) outside platform/posix/base/, which holds what they share with it.
- The library's code (include/, shared/, device/, calibration/, resources/, platform/)
  includes nothing of tools/.
- The library and the stand-in (shared/, device/, calibration/, resources/, platform/)
  take nothing of the C++ API (include/ozmira/) but its leaves, the small headers of the
  facts they share with it, and a leaf takes only other leaves: the C++ API sits on
  top of the library, never under it.
- The presentation backends (platform/posix/present/) reach the window system (user/)
  only through its door for them, user/presentation_input.h.
- Only the tests, the fuzz harnesses and the stand-in itself include the test hooks,
  platform/testing.h.
- With a build folder: nothing the library's file is made from, sources, headers and the
  programs that draw its resources, lies under tools/, nor in include/ozmira/ but the
  leaves.

Run as `include_rules.py ROOT [BUILD]`: prints one line per breach, exits 1 if any.
"""
import pathlib
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
API_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]((?:include/)?ozmira/[^">]+|[^">]+\.hpp)[">]', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
LIBRARY = ("include", "shared", "device", "calibration", "resources", "platform")
OUTSIDE_THE_STAND_IN = ("tools", "resources/generator")
HOOKS = "platform/testing.h"
HOOK_USERS = ("tests/", "fuzz/", "platform/posix/")
BACKENDS = "platform/posix/present"
BACKEND_DOOR = "platform/posix/user/presentation_input.h"
UNDER_THE_API = ("shared", "device", "calibration", "resources", "platform")
API = "include/ozmira/"
LEAVES = tuple(API + "detail/" + name for name in
               ("ascii_case.hpp", "block_rule.hpp", "profile_rule.hpp", "block_fields.hpp",
                "windows.hpp"))


def includes(path):
    """The quoted includes of a source, comments left out."""
    return INCLUDE.findall(COMMENT.sub("", path.read_text(errors="replace")))


def sources(root, folder):
    base = root / folder
    return sorted(p for p in base.rglob("*") if p.suffix in (".cpp", ".h", ".c", ".hpp")) if base.is_dir() else []


def api_includes(root, path):
    """The files of the C++ API that a source includes, as paths from the root: by the
    root ("include/ozmira/x.hpp"), by the include folder (<ozmira/x.hpp>) or, inside the
    API, by its own folder ("detail/x.hpp")."""
    found = []
    for name in API_INCLUDE.findall(COMMENT.sub("", path.read_text(errors="replace"))):
        beside = (path.parent / name).resolve()
        if name.startswith("ozmira/"):
            name = "include/" + name
        elif beside.is_relative_to(root.resolve() / API) and not name.startswith(API):
            name = beside.relative_to(root.resolve()).as_posix()
        if name.startswith(API):
            found.append(name)
    return found


def source_breaches(root):
    root = pathlib.Path(root)
    found = []
    for folder in OUTSIDE_THE_STAND_IN:
        for path in sources(root, folder):
            for name in includes(path):
                if name.startswith("platform/posix/") and not name.startswith("platform/posix/base/"):
                    found.append(f"{path.relative_to(root)} includes {name}, "
                                 "outside platform/posix/base/")
    for folder in LIBRARY:
        for path in sources(root, folder):
            for name in includes(path):
                if name.startswith("tools/"):
                    found.append(f"{path.relative_to(root)} includes {name}: the library's "
                                 "code reaches into tools/")
    for path in sources(root, BACKENDS):
        for name in includes(path):
            if name.startswith("platform/posix/user/") and name != BACKEND_DOOR:
                found.append(f"{path.relative_to(root)} includes {name}: a backend reaches the "
                             f"window system only through {BACKEND_DOOR}")
    for folder in UNDER_THE_API:
        for path in sources(root, folder):
            for name in api_includes(root, path):
                if name not in LEAVES:
                    found.append(f"{path.relative_to(root)} includes {name}: the library and the "
                                 "stand-in take of include/ozmira/ only its leaves")
    for leaf in LEAVES:
        if (root / leaf).is_file():
            for name in api_includes(root, root / leaf):
                if name not in LEAVES:
                    found.append(f"{leaf} includes {name}, which is no leaf")
    for path in sources(root, "."):
        where = path.relative_to(root).as_posix()
        if where.startswith(("build", ".")) or where.startswith(HOOK_USERS):
            continue
        if HOOKS in includes(path):
            found.append(f"{where} includes {HOOKS}, which only tests and the stand-in include")
    return found


def ninja(build, *arguments):
    return subprocess.run(["ninja", "-C", str(build), "-t", *arguments], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def build_breaches(root, build):
    """Every file under tools/ that the library's file is made from: its inputs, the
    resource generator's among them, and the headers their objects were compiled with."""
    tools = pathlib.Path(root).resolve() / "tools"
    api = pathlib.Path(root).resolve() / API
    leaves = {pathlib.Path(root).resolve() / leaf for leaf in LEAVES}
    inputs = [line.strip() for line in ninja(build, "inputs", "libOzmiraDev.so")]
    objects = [name for name in inputs if name.endswith(".o")]
    read = set(inputs)
    if objects:
        read.update(line.strip() for line in ninja(build, "deps", *objects) if line[:1].isspace())
    reached = {(pathlib.Path(build) / name).resolve() for name in read if name}
    return [f"the library's build reads {path.relative_to(tools.parent)}"
            for path in sorted(reached)
            if path.is_relative_to(tools) or (path.is_relative_to(api) and path not in leaves)]


def main(arguments):
    root = pathlib.Path(arguments[0])
    found = source_breaches(root)
    if len(arguments) > 1:
        found += build_breaches(root, pathlib.Path(arguments[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
