#!/usr/bin/env python3
"""The stand-in and the system's code held to platform/win32.calls, in both directions:
first the real tree, then small trees that each break the list one way."""
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import platform_calls  # noqa: E402

HEADER = """// A service.
#pragma once
typedef int BOOL;
#define WM_LISTED 0x0001
// Says what it does; a comment that names Unlisted() declares nothing.
BOOL Listed(int value);
BOOL Helper(int value);
namespace ozmira::platform {
BOOL Internal(int value);
}
"""
LIST = "user32 Listed\nuser32 Helper own\nmessage WM_LISTED\n"
SYSTEM = "void Run() {\n  Listed(WM_LISTED);\n}\n"
STAND_IN = "BOOL Listed(int value) {\n  return Helper(value);\n}\n"


def Tree(folder, header=HEADER, calls=LIST, system=SYSTEM, stand_in=STAND_IN, deeper=""):
    files = {
        "platform/win32.h": '#include "platform/posix/service.h"\n',
        "platform/posix/service.h": header,
        "platform/posix/service.cpp": stand_in,
        "platform/posix/deeper/part.h": deeper,
        "platform/win32.calls": calls,
        "device/Run.cpp": system,
    }
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    (pathlib.Path(folder) / "shared").mkdir(exist_ok=True)
    (pathlib.Path(folder) / "calibration").mkdir(exist_ok=True)
    return folder


class PlatformCallsTest(unittest.TestCase):
    def test_the_tree_agrees_with_its_list(self):
        self.assertEqual(platform_calls.differences(ROOT), [])

    def test_a_tree_that_departs_from_its_list_is_named_one_line_each(self):
        rows = [
            ("the fixture as it is", {}, []),
            ("a declaration not on the list", {"header": HEADER + "BOOL Extra(int value);\n"},
             ["platform/posix/service.h declares Extra, which is not on the list"]),
            ("a declaration two includes deep",
             {"header": HEADER + '#include "platform/posix/deeper/part.h"\n',
              "deeper": "BOOL Extra(int value);\n"},
             ["platform/posix/deeper/part.h declares Extra, which is not on the list"]),
            ("a header named only in a comment",
             {"header": HEADER + '// #include "platform/posix/deeper/part.h"\n',
              "deeper": "BOOL Extra(int value);\n"}, []),
            ("a message not on the list", {"header": HEADER + "#define WM_EXTRA 0x0002\n"},
             ["platform/posix/service.h declares WM_EXTRA, which is not on the list"]),
            ("a system call not on the list",
             {"header": HEADER + "BOOL Extra(int value);\n",
              "system": SYSTEM + "void More() {\n  Extra(1);\n}\n"},
             ["platform/posix/service.h declares Extra, which is not on the list",
              "the system's code calls Extra, which is not on the list"]),
            ("an entry no header declares", {"calls": LIST + "gdi32 Gone\n"},
             ["Gone is on the list, but no stand-in header declares it"]),
            ("an entry the system no longer calls", {"system": "void Run() {}\n"},
             ["Listed is on the list, but the system's code never calls it",
              "WM_LISTED is on the list, but the system's code never calls it"]),
            ("an own entry the system calls", {"system": SYSTEM + "void More() {\n  Helper(1);\n}\n"},
             ["Helper is marked own, but the system's code calls it"]),
            ("an own entry nothing calls", {"stand_in": "BOOL Helper(int value) {\n  return 1;\n}\n"},
             ["Helper is marked own, but the stand-in never calls it"]),
        ]
        for name, change, expected in rows:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                found = platform_calls.differences(Tree(folder, **change))
                self.assertEqual(found, expected, f"{name}: input {change}")

    def test_a_malformed_line_is_refused_with_its_place(self):
        with tempfile.TemporaryDirectory() as folder:
            Tree(folder, calls=LIST + "user32 Listed twice\n")
            with self.assertRaisesRegex(ValueError, r"win32.calls:4: expected"):
                platform_calls.differences(folder)


if __name__ == "__main__":
    unittest.main()
