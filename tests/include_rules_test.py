#!/usr/bin/env python3
"""The include rules held on the real tree and its build, then on small trees that each
break one rule."""
import os
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))
import include_rules  # noqa: E402


def Tree(folder, files):
    for name, text in files.items():
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return folder


class IncludeRulesTest(unittest.TestCase):
    def test_the_tree_keeps_the_rules(self):
        self.assertEqual(include_rules.source_breaches(ROOT), [])

    @unittest.skipUnless(os.environ.get("OZMIRA_BUILD_DIR"), "needs the Ninja build folder")
    def test_the_library_is_built_from_nothing_under_tools(self):
        self.assertEqual(include_rules.build_breaches(ROOT, os.environ["OZMIRA_BUILD_DIR"]), [])

    def test_each_breach_is_named_one_line_each(self):
        rows = [
            ("a tool on the shared base", {"tools/cli/posix/A.cpp": '#include "platform/posix/base/clock.h"\n'}, []),
            ("a tool inside the stand-in",
             {"tools/cli/posix/A.cpp": '#include "platform/posix/files/profile.h"\n'},
             ["tools/cli/posix/A.cpp includes platform/posix/files/profile.h, outside platform/posix/base/"]),
            ("the generator inside the stand-in",
             {"resources/generator/B.cpp": '#include "platform/posix/gdi/gdi.h"\n'},
             ["resources/generator/B.cpp includes platform/posix/gdi/gdi.h, outside platform/posix/base/"]),
            ("the library reaching into the tools",
             {"resources/generator/C.cpp": '#include "tools/common/Png.h"\n'},
             ["resources/generator/C.cpp includes tools/common/Png.h: the library's code reaches into tools/"]),
            ("the test hooks in the system's code",
             {"device/F.cpp": '#include "platform/testing.h"\n',
              "tests/G.cpp": '#include "platform/testing.h"\n'},
             ["device/F.cpp includes platform/testing.h, which only tests and the stand-in include"]),
            ("the probe of the block in the library's code",
             {"device/Keyboard.cpp": '#include "include/ozmira/block.hpp"\n'
                                     'static int probe = ozmira::probe_block().exists() + shm_unlink("/x");\n'},
             ["device/Keyboard.cpp includes include/ozmira/block.hpp: the library and the stand-in "
              "take of include/ozmira/ only its leaves"]),
            ("the C++ API under a stand-in header, as an application includes it",
             {"platform/posix/base/name.h": '#include <ozmira/block.hpp>\n'},
             ["platform/posix/base/name.h includes include/ozmira/block.hpp: the library and the "
              "stand-in take of include/ozmira/ only its leaves"]),
            ("a leaf that takes more than leaves",
             {"include/ozmira/detail/block_rule.hpp": '#include "../block.hpp"\n',
              "include/ozmira/block.hpp": ""},
             ["include/ozmira/detail/block_rule.hpp includes include/ozmira/block.hpp, which is no leaf"]),
            ("the leaves in the library and the whole API in the tools",
             {"device/Save.cpp": '#include "include/ozmira/detail/profile_rule.hpp"\n',
              "tools/cli/Status.cpp": '#include <ozmira/block.hpp>\n'}, []),
            ("a backend past the window system's door",
             {"platform/posix/present/present_x.cpp":
                  '#include "platform/posix/user/presentation_input.h"\n'
                  '#include "platform/posix/user/window_registry.h"\n'},
             ["platform/posix/present/present_x.cpp includes platform/posix/user/window_registry.h: "
              "a backend reaches the window system only through "
              "platform/posix/user/presentation_input.h"]),
            ("the stand-in inside itself", {"platform/posix/user/D.cpp": '#include "platform/posix/gdi/gdi.h"\n'}, []),
            ("an include in a comment",
             {"tools/E.cpp": '// #include "platform/posix/gdi/gdi.h"\n/* #include "platform/posix/x.h" */\n'}, []),
        ]
        for name, files, expected in rows:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                self.assertEqual(include_rules.source_breaches(Tree(folder, files)), expected)


if __name__ == "__main__":
    unittest.main()
