#!/usr/bin/env python3
"""docs/internal.md and docs/testing.md name no path that does not exist: a path in backticks (with a '/')
exists from the repository's root, a bare file or folder name in backticks ("Options.h",
"posix/") somewhere in the tree, and a link goes to a file beside the page. The README
and the tools' manual, which also name what a build or an install makes, are held to
their links and to the paths they name in the repository's own folders."""
import pathlib
import re
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[1]
PAGES = [ROOT / "docs/internal.md", ROOT / "docs/testing.md"]
FRONT_PAGES = [ROOT / "README.md", ROOT / "docs/tools.md"]
FILE_NAME = re.compile(r"[\w.-]+\.(?:h|hpp|cpp|py|sh|md|calls|exports|txt|cmake)")
PATH = re.compile(r"[\w.-]+(?:/[\w.-]+)*/?")


def missing_in_repository(page, root):
    """The links that go nowhere, and the paths in backticks that start with one of the
    repository's own folders (not the build's) and are not there."""
    text = page.read_text()
    folders = {p.name for p in root.iterdir() if p.is_dir() and not p.name.startswith(("build", "."))}
    gone = [name for name in re.findall(r"`([^`\n]+)`", text)
            if PATH.fullmatch(name) and "/" in name.rstrip("/")
            and name.split("/")[0] in folders and not (root / name).exists()]
    for link in re.findall(r"\]\(([^)#]+)\)", text):
        if "://" not in link and not (page.parent / link).exists():
            gone.append(link)
    return gone


def missing(page, root):
    text = page.read_text()
    names = re.findall(r"`([^`\n]+)`", text)
    tree = {p.name for p in root.rglob("*") if "build" not in p.parts[len(root.parts):][:1]}
    gone = []
    for name in names:
        if "/" in name.rstrip("/") and PATH.fullmatch(name):
            if not (root / name).exists():
                gone.append(name)
        elif name.endswith("/") and PATH.fullmatch(name):
            if name.rstrip("/") not in tree:
                gone.append(name)
        elif FILE_NAME.fullmatch(name) and name not in tree:
            gone.append(name)
    for link in re.findall(r"\]\(([^)#]+)\)", text):
        if not (page.parent / link).exists():
            gone.append(link)
    return gone


class InternalGuideTest(unittest.TestCase):
    def test_every_path_it_names_exists(self):
        for page in PAGES:
            with self.subTest(page=page.name):
                self.assertEqual(missing(page, ROOT), [])

    def test_the_front_pages_name_only_what_is_there(self):
        for page in FRONT_PAGES:
            with self.subTest(page.name):
                self.assertEqual(missing_in_repository(page, ROOT), [])

    def test_a_front_page_that_names_a_gone_path_or_link_is_caught(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "docs").mkdir()
            (root / "tools/cli").mkdir(parents=True)
            page = root / "docs/tools.md"
            page.write_text("`build/tools/cli/ozmira`, `tools/cli/`, `tools/gone.cpp`, "
                            "`share/ozmira/`, [driver](driver.md), [web](https://example.org)\n")
            self.assertEqual(missing_in_repository(page, root), ["tools/gone.cpp", "driver.md"])

    def test_a_path_that_moved_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "docs").mkdir()
            (root / "tools/common").mkdir(parents=True)
            (root / "tools/common/Options.h").write_text("")
            page = root / "docs/internal.md"
            page.write_text("`tools/common/Options.h`, `tools/common/`, `tools/gone/`, "
                            "`Options.h`, `Moved.h`, `platform/posix/files/profile_folder.h`, "
                            "`common/`, `win32/`, `--opt=value`, [guide](pixels.md)\n")
            self.assertEqual(missing(page, root),
                             ["tools/gone/", "Moved.h", "platform/posix/files/profile_folder.h",
                              "win32/", "pixels.md"])


if __name__ == "__main__":
    unittest.main()
