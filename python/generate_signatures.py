#!/usr/bin/env python3
"""Writes ozmira/_signatures.py from include/OzmiraDev.h and include/OzmiraDev.exports
(and the few block offsets of include/ozmira/detail/block_fields.hpp).

The binding's argument and return types and its docstrings come from the header alone,
so that they cannot drift from it: after changing the header, run

    python3 python/generate_signatures.py

and `--check` (which the tests run) fails while the written file is out of date.
"""
from __future__ import annotations

import re
import sys
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HEADER = ROOT / "include" / "OzmiraDev.h"
EXPORTS = ROOT / "include" / "OzmiraDev.exports"
FIELDS = ROOT / "include" / "ozmira" / "detail" / "block_fields.hpp"
OUTPUT = Path(__file__).resolve().parent / "ozmira" / "_signatures.py"
RUN = "python/generate_signatures.py"

# Every C type the header uses, as its ctypes spelling.
CTYPES = {
    "void": "None",
    "int": "c_int",
    "double": "c_double",
    "void*": "c_void_p",
    "OZ_BOOL": "c_bool",
    "int*": "POINTER(c_int)",
    "unsigned char*": "POINTER(c_ubyte)",
    "const unsigned char*": "POINTER(c_ubyte)",
}

# The Python type a ctypes type takes or gives: what a type checker sees of each export.
PYTHON_TYPES = {
    "None": "None",
    "c_int": "int",
    "c_double": "float",
    "c_void_p": "Optional[int]",
    "c_bool": "bool",
    "POINTER(c_int)": "Any",
    "POINTER(c_ubyte)": "Any",
}

TOKEN = re.compile(
    r"(?P<comment>/\*.*?\*/)"
    r"|(?P<declaration>OZ_API\s[^;]*;)"
    r"|(?P<directive>^\#[^\n]*)"
    r"|(?P<closing>^\}[^\n]*)"
    r"|(?P<blank>\n[ \t]*\n)",
    re.S | re.M,
)
DECLARATION = re.compile(
    r"OZ_API\s+(?P<result>.+?)\s*\b(?P<name>OZ_\w+)\s*\((?P<parameters>[^)]*)\)"
    r'(?:\s*__asm__\("(?P<symbol>\w+)"\))?\s*;',
    re.S,
)
SECTION = re.compile(r"/\*\s*-+\s*(?P<title>.*?)\s*-+\s*\*/", re.S)


@dataclass
class Signature:
    name: str
    symbol: str
    result: str
    parameters: list[tuple[str, str]]
    doc: str


def comment_text(comment: str) -> str:
    """The text of a block comment, its lines joined back into paragraphs."""
    body = comment[2:-2]
    lines = [re.sub(r"^\s*\*?[ ]?", "", line).rstrip() for line in body.splitlines()]
    return "\n".join(lines).strip()


def ctype(spelling: str) -> str:
    spelling = re.sub(r"\s*\*", "*", " ".join(spelling.split()))
    if spelling not in CTYPES:
        raise ValueError(f"no ctypes spelling for the C type '{spelling}'")
    return CTYPES[spelling]


def parse_parameters(text: str) -> list[tuple[str, str]]:
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S).strip()
    if text in ("", "void"):
        return []
    parameters = []
    for parameter in text.split(","):
        match = re.fullmatch(r"(?P<type>.+?)\s*\b(?P<name>\w+)", parameter.strip(), re.S)
        parameters.append((match["name"], ctype(match["type"])))
    return parameters


def cxx_symbol(name: str, parameters: list[tuple[str, str]]) -> str:
    """The signature-encoding name g++ gives a function with C++ linkage."""
    if parameters:
        raise ValueError(f"{name}: only parameterless C++ exports are encoded here")
    return f"_Z{len(name)}{name}v"


def parse_header(header: str) -> list[Signature]:
    """Each declaration with its documentation: the comment right above it (shared by the
    declarations that follow it with no blank line between), its trailing comment, and
    the comment that opens its group (one followed by a blank line)."""
    signatures: list[Signature] = []
    section = group = ""
    pending = ""  # a comment not yet separated from what follows by a blank line
    own = ""  # the comment shared by a run of adjacent declarations
    cxx_linkage = False
    for token in TOKEN.finditer(header):
        kind = token.lastgroup
        text = token.group()
        if kind == "blank":
            if pending:
                group = pending
            pending = own = ""
        elif kind == "closing" and "extern" in text:
            # What follows the extern "C" block has C++ linkage and no section of its own.
            cxx_linkage, section, group, pending, own = True, "", "", "", ""
        elif kind == "comment":
            heading = SECTION.fullmatch(text)
            if heading:
                section, group, pending, own = heading["title"], "", "", ""
            elif signatures and on_declaration_line(header, token.start()):
                # A comment on the declaration's own line belongs to it alone.
                signatures[-1].doc = join(comment_text(text), signatures[-1].doc)
            else:
                pending = join(pending, comment_text(text))
        elif kind == "declaration":
            match = DECLARATION.fullmatch(text)
            if pending:
                own, pending = pending, ""
            name, parameters = match["name"], parse_parameters(match["parameters"])
            if match["symbol"]:
                # C's view of a C++ export, bound to its symbol (with the underscore that
                # 32-bit Windows puts before every symbol): it must name the same one.
                (earlier,) = [s for s in signatures if s.name == name]
                if match["symbol"] not in (earlier.symbol, "_" + earlier.symbol):
                    raise ValueError(f"{name} is bound to {match['symbol']}, not {earlier.symbol}")
                pending = own = ""
                continue
            symbol = cxx_symbol(name, parameters) if cxx_linkage else name
            inside = re.findall(r"/\*.*?\*/", match["parameters"], re.S)
            trailing = " ".join(comment_text(comment) for comment in inside)
            doc = join(trailing, own, group, section)
            signatures.append(Signature(name, symbol, ctype(match["result"]), parameters, doc))
    return signatures


def on_declaration_line(header: str, position: int) -> bool:
    """Whether ``position`` is on the line where the latest declaration ends."""
    return header.rfind("\n", 0, position) < header.rfind(";", 0, position)


def join(*parts: str) -> str:
    return "\n\n".join(part for part in parts if part)


def header_overview(header: str) -> str:
    return comment_text(re.match(r"\s*(/\*.*?\*/)", header, re.S).group(1))


# The sizes the header gives in words: the block's, and the least each caller's buffer
# must hold, since the library is never told a buffer's size.
SIZES = {
    "BLOCK_SIZE": r'"OZ_SharedData", of (\d+) bytes',
    "INFO_REPLY_SIZE": r"(\d+) bytes for an information reply",
    "IR_CODE_SIZE": r"(\d+) for an infrared code",
    "IMAGE_SIZE": r"(\d+) for the camera image",
}


def header_sizes(header: str) -> dict[str, int]:
    overview = " ".join(header_overview(header).split())
    return {name: int(re.search(pattern, overview)[1]) for name, pattern in SIZES.items()}


# The few fields read through the view where no export tells what is needed (whether the
# driver served a query, how long its reply is): the C++ API's offsets, which a test of
# the library holds to the block's own record.
FIELD_OFFSETS = {
    "INFO_REQUEST_OFFSET": "kInfoRequestOffset",
    "INFO_LENGTH_OFFSET": "kInfoLengthOffset",
    "IR_CODE_REQUEST_OFFSET": "kIRCodeRequestOffset",
}


def field_offsets(fields: str) -> dict[str, int]:
    return {
        name: int(re.search(rf"\b{constant} = (\d+);", fields)[1])
        for name, constant in FIELD_OFFSETS.items()
    }


def render(header: str, exports: list[str], fields: str) -> str:
    signatures = parse_header(header)
    names = [s.name for s in signatures]
    if sorted(names) != sorted(exports) or len(set(names)) != len(names):
        raise ValueError(f"the header declares {sorted(names)}, the export list {sorted(exports)}")
    lines = [
        '"""The 80 exports of libOzmiraDev, as include/OzmiraDev.h declares them.',
        "",
        "Written by python/generate_signatures.py from the header; do not edit. The header's",
        "conventions:",
        "",
        header_overview(header),
        '"""',
        "from ctypes import POINTER, c_bool, c_double, c_int, c_ubyte, c_void_p",
        "from typing import Any, Callable, Optional",
        "",
        "from ._signature import Signature",
        "",
        *(f"{name} = {value}" for name, value in header_sizes(header).items()),
        "# Offsets in the block, from include/ozmira/detail/block_fields.hpp.",
        *(f"{name} = {value}" for name, value in field_offsets(fields).items()),
        "",
        "SIGNATURES: tuple[Signature, ...] = (",
    ]
    for s in signatures:
        parameters = "".join(f"({n!r}, {t}), " for n, t in s.parameters)
        lines += [
            "    Signature(",
            f"        {s.name!r},",
            f"        {s.symbol!r},",
            f"        {s.result},",
            f"        ({parameters.rstrip()}),",
            f"        {s.doc!r},",
            "    ),",
        ]
    lines += [
        ")",
        "",
        "",
        "class Exports:",
        '    """The Python types of the exports, for type checkers; Library fills them in."""',
        "",
    ]
    for s in signatures:
        parameters = ", ".join(PYTHON_TYPES[t] for _, t in s.parameters)
        lines.append(f"    {s.name}: Callable[[{parameters}], {PYTHON_TYPES[s.result]}]")
    return "\n".join(lines) + "\n"


def expected_text() -> str:
    exports = [line for line in EXPORTS.read_text().splitlines() if line.startswith("OZ_")]
    return render(HEADER.read_text(), exports, FIELDS.read_text())


def main(arguments: list[str]) -> int:
    text = expected_text()
    if arguments == ["--check"]:
        if OUTPUT.read_text() != text:
            print(f"{OUTPUT} is out of date: run python3 {RUN}", file=sys.stderr)
            return 1
        return 0
    if arguments:
        print(f"usage: {Path(__file__).name} [--check]", file=sys.stderr)
        return 2
    OUTPUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
