#!/usr/bin/env python3
"""Checks OzmiraDev.dll as the toolchain's object dumper shows it.

  format    a DLL of the architecture asked for: 32-bit x86 (PE32) or 64-bit x64 (PE32+)
  exports   the export table: exactly the names of include/OzmiraDev.exports, bare,
            except OZ_StopMotor under the platform compiler's decorated name; the name
            table in the byte order the loader's binary search needs
  imports   the DLLs it imports: system DLLs only; from user32 and gdi32 exactly the
            calls platform/win32.calls names as the system's, from kernel32 at least those
            (the compiler's runtime imports more of kernel32)
  import    the import library's symbols for callers built with the platform's own
            compiler (on x86 with the cdecl underscore, on x64 without), and the import table of a program that g++ linked against it:
            every export imported from OzmiraDev.dll under its exported name
  resources the resource directory: exactly the calibration's resources, each equal to
            the one embedded in the Linux library

Prints one line per difference and exits 1 when there is any.
"""
import argparse
import functools
import pathlib
import re
import struct
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import platform_calls  # noqa: E402

DECORATED_STOP_MOTOR = "?OZ_StopMotor@@YAHXZ"
DLL_NAME = "OzmiraDev.dll"
# The DLLs every Windows installation carries, as the import table spells them.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}

# Per architecture: objdump's name of the format, the PE kind, and the prefix that the
# platform's compiler puts before a C function's name.
ARCHITECTURES = {"x86": ("pei-i386", "PE32", "_"), "x64": ("pei-x86-64", "PE32+", "")}

RT_BITMAP, RT_ICON, RT_DIALOG, RT_GROUP_ICON = 2, 3, 5, 14
TYPE_NAMES = {RT_BITMAP: "bitmap", RT_ICON: "icon image", RT_DIALOG: "dialog",
              RT_GROUP_ICON: "icon"}
EXPECTED_BITMAPS = [119, 121, 124]
EXPECTED_DIALOGS = [115]
EXPECTED_ICON_GROUP = 131
EXPECTED_ICON_IMAGES = 8


@functools.cache
def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True).stdout


def expected_exports(exports_file):
    names = [line.strip() for line in open(exports_file) if line.startswith("OZ_")]
    return [DECORATED_STOP_MOTOR if name == "OZ_StopMotor" else name for name in names]


def export_table(objdump, dll):
    """The export directory's module name and its name pointer table, in table order."""
    text = run(objdump, "-p", dll)
    module = re.search(r"^Name\s+[0-9a-fA-F]+\s+(\S+)$", text, re.M)
    table = re.search(r"^\[Ordinal/Name Pointer\] Table\n((?:\t\[.*\n)*)", text, re.M)
    names = re.findall(r"^\t\[\s*\d+\] (.*)$", table.group(1), re.M) if table else []
    return (module.group(1) if module else None), names


def imported(objdump, image):
    """{DLL name: [imported names]} of an image's import table."""
    imports, current = {}, None
    for line in run(objdump, "-p", image).splitlines():
        dll = re.match(r"^\tDLL Name: (\S+)$", line)
        if dll:
            current = imports.setdefault(dll.group(1), [])
            continue
        entry = re.match(r"^\t[0-9a-fA-F]+\s+\d+\s+(\S+)$", line)
        if entry and current is not None:
            current.append(entry.group(1))
        elif not line.strip():
            current = None
    return imports


def check_format(objdump, dll, architecture, report):
    text = run(objdump, "-p", dll)
    file_format, kind, _ = ARCHITECTURES[architecture]
    if f"file format {file_format}\n" not in text or f"({kind})" not in text:
        report(f"not an {architecture} PE image ({file_format}, {kind})")
    if not re.search(r"^Characteristics 0x[0-9a-f]+\n(?:\t.*\n)*\tDLL$", text, re.M):
        report("not marked as a DLL")


def check_exports(objdump, dll, exports_file, report):
    expected = expected_exports(exports_file)
    module, names = export_table(objdump, dll)
    if module != DLL_NAME:
        report(f"export directory names the module {module!r}, not {DLL_NAME!r}")
    for name in sorted(set(expected) - set(names)):
        report(f"not exported: {name}")
    for name in sorted(set(names) - set(expected)):
        report(f"exported but not in the list: {name}")
    if len(names) != len(set(names)):
        report("a name is exported twice")
    if names != sorted(names, key=lambda n: n.encode()):
        report("the export name table is not in byte order: the loader's binary search "
               "would miss names")
    bare = [n for n in names if re.fullmatch(r"OZ_[A-Za-z0-9]+", n)]
    decorated = [n for n in names if n not in bare]
    print(f"exports: {len(names)} names, {len(bare)} bare, and " + ", ".join(decorated))


def check_imports(objdump, dll, calls_file, report):
    imports = {name.lower(): names for name, names in imported(objdump, dll).items()}
    for name in sorted(imports):
        if name not in SYSTEM_DLLS:
            report(f"imports {name}, which is not a system DLL")
    calls = [call for call in platform_calls.read_list(calls_file)
             if call.where != "message" and not call.own]
    for where in ("kernel32", "user32", "gdi32"):
        expected = {call.name for call in calls if call.where == where}
        found = set(imports.get(where + ".dll", []))
        for name in sorted(expected - found):
            report(f"{calls_file} names {name} of {where}, which the DLL does not import")
        if where != "kernel32":
            for name in sorted(found - expected):
                report(f"imports {name} from {where}, which {calls_file} does not name")
    print("imports: " + ", ".join(sorted(imports)) +
          f"; the {len(calls)} calls of the system's list among them")


def check_import_library(nm, library, exports_file, architecture, report):
    """The import symbols a caller built with the platform's compiler references: C
    names as that architecture spells them, the decorated name as it is."""
    prefix = ARCHITECTURES[architecture][2]
    expected = {"__imp_" + (name if name.startswith("?") else prefix + name)
                for name in expected_exports(exports_file)}
    found = set(re.findall(r"^[0-9a-f]+ I (__imp_\S+)$", run(nm, library), re.M))
    for symbol in sorted(expected - found):
        report(f"the import library lacks {symbol}")
    print(f"import library {pathlib.Path(library).name}: {len(expected & found)} of "
          f"{len(expected)} import symbols of the platform's compiler")


def check_consumer(objdump, program, exports_file, report):
    expected = expected_exports(exports_file)
    found = imported(objdump, program).get(DLL_NAME, [])
    for name in sorted(set(expected) - set(found)):
        report(f"a program linked with the import library does not import {name}")
    for name in sorted(set(found) - set(expected)):
        report(f"a program linked with the import library imports {name}")
    print(f"import library: {program} references all {len(expected)} functions and imports "
          f"{len(found)} names from {DLL_NAME}")


# ---- Resources ---------------------------------------------------------------------


def section_bytes(objdump, image, section):
    """(address of the first byte, bytes) of a section, from objdump's hex dump;
    (None, b"") when the image has no such section."""
    start, data = None, bytearray()
    for line in run(objdump, "-s", "-j", section, image, check=False).splitlines():
        match = re.match(r"^ ([0-9a-f]+) ((?:[0-9a-f]{2,8} ){1,4})", line + " ")
        if not match:
            continue
        address = int(match.group(1), 16)
        if start is None:
            start = address
        # A short last line is padded with blanks before its text column; only the
        # first 35 characters after the address are hex.
        hex_part = line[len(match.group(1)) + 2:][:35]
        data[address - start:] = bytes.fromhex(hex_part.replace(" ", ""))
    return start, bytes(data)


def pe_resources(objdump, dll):
    """{(type, id): bytes} of the DLL's .rsrc directory (integer types and ids only)."""
    image_base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)$", run(objdump, "-p", dll),
                               re.M).group(1), 16)
    address, rsrc = section_bytes(objdump, dll, ".rsrc")
    if address is None:
        return None
    section_rva = address - image_base

    def directory(offset):
        named, ids = struct.unpack_from("<HH", rsrc, offset + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", rsrc, offset + 16 + 8 * i)
            yield name, target

    resources = {}
    for type_name, type_target in directory(0):
        for id_name, id_target in directory(type_target & 0x7FFFFFFF):
            for _, leaf in directory(id_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", rsrc, leaf)
                if type_name & 0x80000000 or id_name & 0x80000000:
                    resources[("named", type_name, id_name)] = b""
                    continue
                at = rva - section_rva
                resources[(type_name, id_name)] = rsrc[at:at + size]
    return resources


def linux_resources(objdump, library):
    """{(type, id): bytes} of the directory the Linux library carries in ozmira_rsrc."""
    _, data = section_bytes(objdump, library, "ozmira_rsrc")
    if data[:4] != b"OZRS":
        return None
    count = struct.unpack_from("<H", data, 6)[0]
    resources = {}
    for i in range(count):
        kind, ident, offset, size = struct.unpack_from("<HHII", data, 12 + 12 * i)
        resources[(kind, ident)] = data[offset:offset + size]
    return resources


def icon_group(data):
    """[(entry without its id, RT_ICON id)] of a GRPICONDIR."""
    _, _, count = struct.unpack_from("<HHH", data, 0)
    return [(data[6 + 14 * i:6 + 14 * i + 12], struct.unpack_from("<H", data, 18 + 14 * i)[0])
            for i in range(count)]


def describe(key):
    return f"{TYPE_NAMES.get(key[0], 'type ' + str(key[0]))} {key[1]}"


def check_resources(objdump, host_objdump, dll, library, report):
    resources = pe_resources(objdump, dll)
    if resources is None:
        report("the DLL has no .rsrc section")
        return
    named = [key for key in resources if key[0] == "named"]
    if named:
        report(f"{len(named)} resources with a string type or name")
    groups = {k[1]: v for k, v in resources.items() if k[0] == RT_GROUP_ICON}
    images = sorted(k[1] for k in resources if k[0] == RT_ICON)
    expected = {(RT_BITMAP, i) for i in EXPECTED_BITMAPS}
    expected |= {(RT_DIALOG, i) for i in EXPECTED_DIALOGS}
    expected.add((RT_GROUP_ICON, EXPECTED_ICON_GROUP))
    if EXPECTED_ICON_GROUP in groups:
        # The resource compiler numbers the icon images itself: the group says which.
        expected |= {(RT_ICON, i) for _, i in icon_group(groups[EXPECTED_ICON_GROUP])}
    present = {k for k in resources if k[0] != "named"}
    for key in sorted(expected - present):
        report(f"missing resource: {describe(key)}")
    for key in sorted(present - expected):
        report(f"unexpected resource: {describe(key)}")
    if len(images) != EXPECTED_ICON_IMAGES:
        report(f"{len(images)} icon images, not {EXPECTED_ICON_IMAGES}")
    print(f"resources: bitmaps {sorted(k[1] for k in present if k[0] == RT_BITMAP)}, "
          f"dialogs {sorted(k[1] for k in present if k[0] == RT_DIALOG)}, "
          f"icon groups {sorted(groups)} with images {images}")
    if library:
        compare_with_linux(host_objdump, resources, groups, library, report)


def compare_with_linux(host_objdump, resources, groups, library, report):
    linux = linux_resources(host_objdump, library)
    if linux is None:
        report(f"{library} carries no resource directory to compare with")
        return
    compared = 0
    keys = [(RT_BITMAP, i) for i in EXPECTED_BITMAPS] + [(RT_DIALOG, i) for i in EXPECTED_DIALOGS]
    for key in keys:
        if key not in linux:
            report(f"the Linux library has no {describe(key)}")
        elif key in resources and resources[key] != linux[key]:
            report(f"{describe(key)} differs from the Linux library's")
        compared += 1
    group = EXPECTED_ICON_GROUP
    theirs = linux.get((RT_GROUP_ICON, group))
    if theirs is None:
        report(f"the Linux library has no icon {group}")
    elif group in groups:
        # Entry by entry, except the image ids, which each side numbers itself.
        ours, theirs = icon_group(groups[group]), icon_group(theirs)
        if [entry for entry, _ in ours] != [entry for entry, _ in theirs]:
            report(f"icon {group}: its directory differs from the Linux library's")
        else:
            for (_, our_id), (_, their_id) in zip(ours, theirs):
                if resources.get((RT_ICON, our_id)) != linux.get((RT_ICON, their_id)):
                    report(f"icon {group}: image {our_id} differs from the Linux library's "
                           f"image {their_id}")
                compared += 1
        compared += 1
    print(f"resources: {compared} compared byte for byte with {library}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True, help="the toolchain's objdump")
    parser.add_argument("--host-objdump", default="objdump")
    parser.add_argument("--architecture", choices=sorted(ARCHITECTURES), default="x86")
    parser.add_argument("--exports", required=True, help="include/OzmiraDev.exports")
    parser.add_argument("--calls", required=True, help="platform/win32.calls")
    parser.add_argument("--dll", required=True)
    parser.add_argument("--nm", help="the toolchain's nm, to read the import library")
    parser.add_argument("--import-library", action="append", default=[],
                        help="OzmiraDev.lib or libOzmiraDev.dll.a (repeat for both)")
    parser.add_argument("--consumer", action="append", default=[],
                        help="a program linked with the import library (C++ and C: repeat)")
    parser.add_argument("--linux-library", help="libOzmiraDev.so, to compare resources")
    parser.add_argument("--no-resources", action="store_true")
    args = parser.parse_args()

    differences = []

    def report(text):
        differences.append(text)
        print("  DIFFERENCE: " + text)

    check_format(args.objdump, args.dll, args.architecture, report)
    check_exports(args.objdump, args.dll, args.exports, report)
    check_imports(args.objdump, args.dll, args.calls, report)
    for library in args.import_library:
        check_import_library(args.nm, library, args.exports, args.architecture, report)
    for consumer in args.consumer:
        check_consumer(args.objdump, consumer, args.exports, report)
    if not args.no_resources:
        check_resources(args.objdump, args.host_objdump, args.dll, args.linux_library, report)
    if differences:
        print(f"{args.dll}: {len(differences)} differences", file=sys.stderr)
        return 1
    print(f"{args.dll}: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
