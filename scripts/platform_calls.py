"""The list of platform calls (platform/win32.calls) and what the code does with them.

Read by tests/platform/platform_calls_test.py, which holds the stand-in and the system's
code to the list, and by scripts/windows-dll-check.py, which holds the DLL's imports to
it. Sources are read as text: comments and string literals are blanked first, so that a
name mentioned in a comment is neither a declaration nor a call.
"""
import pathlib
import re
from typing import NamedTuple

# The names of window messages and notification codes, by their prefixes.
MESSAGE = re.compile(r"(?:WM|BN|SC)_[A-Z_]+")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


class Call(NamedTuple):
    where: str  # kernel32, user32, gdi32, or "message"
    name: str
    own: bool  # only the stand-in calls it


def read_list(path):
    """The entries of the list, in file order. Raises ValueError for a malformed line."""
    calls = []
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) not in (2, 3) or (len(words) == 3 and words[2] != "own"):
            raise ValueError(f"{path}:{number}: expected 'WHERE NAME [own]': {line!r}")
        calls.append(Call(words[0], words[1], len(words) == 3))
    return calls


def blank(text):
    """The text with comments and string and character literals replaced by blanks of the
    same line structure."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def blank_comments(text):
    """The text with its comments replaced by blanks, its string literals kept: an include
    in a comment includes nothing."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def outside_braces(text):
    """The text at brace depth 0: namespaces, struct bodies and inline bodies dropped, each
    ending the statement it belongs to."""
    kept, depth = [], 0
    for char in text:
        if char == "{":
            depth += 1
            kept.append(";" if depth == 1 else "")
        elif char == "}":
            depth = max(depth - 1, 0)
            kept.append(";" if depth == 0 else "")
        elif depth == 0:
            kept.append(char)
    return "".join(kept)


def public_headers(root):
    """The stand-in's public headers: the ones platform/win32.h includes, and every header
    of the stand-in that they include in turn, however deep: a declaration reaches the
    system's code through any of them."""
    found, waiting = [], [root / "platform/win32.h"]
    while waiting:
        text = blank_comments(waiting.pop().read_text())
        for name in re.findall(r'#\s*include\s+"(platform/posix/[^"]+)"', text):
            header = root / name
            if header not in found:
                found.append(header)
                waiting.append(header)
    return found


def declarations(headers):
    """{name: header} of every function declared at global scope and every message
    defined by the headers."""
    declared = {}
    for header in headers:
        text = blank(header.read_text())
        for match in re.finditer(r"^#define\s+(\w+)", text, re.M):
            if MESSAGE.fullmatch(match.group(1)):
                declared[match.group(1)] = header
        top = outside_braces(re.sub(r"^#.*$", "", text, flags=re.M))
        for statement in top.split(";"):
            statement = " ".join(statement.split())
            if statement.startswith(("typedef", "using", "struct", "extern", "namespace")):
                continue
            match = re.search(r"\b([A-Za-z_]\w*)\s*\(", statement)
            # Macros (all capitals) and static_assert are not calls of the platform.
            if match and not re.fullmatch(r"[A-Z0-9_]+|static_assert", match.group(1)):
                declared[match.group(1)] = header
    return declared


def used_names(files):
    """Every identifier the files use outside comments and literals."""
    names = set()
    for path in files:
        names.update(IDENTIFIER.findall(blank(path.read_text())))
    return names


def called_names(files):
    """Identifiers in the files' indented lines, that is inside a body: where a call or a
    message is used rather than a function defined."""
    names = set()
    for path in files:
        for line in blank(path.read_text()).splitlines():
            if line[:1].isspace():
                names.update(IDENTIFIER.findall(line))
    return names


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".cpp", ".h"))


def differences(root):
    """One line per way in which the stand-in or the system's code departs from the
    list; empty when they agree."""
    root = pathlib.Path(root)
    calls = read_list(root / "platform/win32.calls")
    listed = {call.name: call for call in calls}
    declared = declarations(public_headers(root))
    system = used_names(f for d in ("shared", "device", "calibration") for f in sources(root / d))
    stand_in = called_names(sources(root / "platform/posix"))
    found = []
    for name in sorted(set(declared) - set(listed)):
        found.append(f"{declared[name].relative_to(root)} declares {name}, which is not on the list")
    for name in sorted(system & set(declared) - set(listed)):
        found.append(f"the system's code calls {name}, which is not on the list")
    for call in calls:
        if call.name not in declared:
            found.append(f"{call.name} is on the list, but no stand-in header declares it")
        elif call.own and call.name in system:
            found.append(f"{call.name} is marked own, but the system's code calls it")
        elif not call.own and call.name not in system:
            found.append(f"{call.name} is on the list, but the system's code never calls it")
        elif call.own and call.name not in stand_in:
            found.append(f"{call.name} is marked own, but the stand-in never calls it")
    return found
