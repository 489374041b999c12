#!/usr/bin/env python3
"""The layer check as CI runs it: on a copy of the tree with a planted
upward include, and on small trees that break each rule once."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.environ.get("MAILSIFT_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE, "tools", "checkLayers.py")


def run_check(root, allow=None):
    args = [sys.executable, CHECK, "--root", root]
    if allow is not None:
        args += ["--allow", allow]
    done = subprocess.run(args, capture_output=True, text=True)
    return done.returncode, done.stdout


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


# A small tree: five libraries, each declaring what it stands on.
SMALL_TREE = {
    "CMakeLists.txt": """\
        mailsift_library(ms_text DIRS platform/text)
        mailsift_library(ms_records DIRS platform/records DEPS ms_text)
        mailsift_library(ms_window DIRS platform/window DEPS ms_text)
        mailsift_library(ms_packet DIRS packet DEPS ms_text)
        mailsift_library(ms_store DIRS store DEPS ms_records
                         ms_text)  # ms_window
        add_library(ms_reading STATIC x.cpp)
        target_link_libraries(ms_reading PUBLIC ms_store ms_window)
        """,
    "platform/text/text.h": "#pragma once\n",
    "platform/records/recordFile.h": '#include "platform/text/text.h"\n',
    "platform/window/window.h": "#pragma once\nvoid pressKey(int key);\n",
    "platform/window/ui.cpp": '#include "platform/window/window.h"\nvoid f() { pressKey(1); }\n',
    "packet/wrap.h": '#include "platform/text/text.h"\n',
    "store/records.h": '#include "platform/records/recordFile.h"\n',
    "store/mailStore.cpp": '#include "store/records.h"\n#include "platform/text/text.h"\n',
    "reading/browse.cpp": """\
        #include "store/mailStore.h"
        #include "platform/window/window.h"
        // Never ms::ui::pressKey(KeyEnter) here.
        const char* help = "setKeyCode(x)";
        """,
}


class SmallTrees(unittest.TestCase):
    def check(self, planted, allow=""):
        with tempfile.TemporaryDirectory() as root:
            write(root, SMALL_TREE)
            write(root, planted)
            write(root, {"allow.txt": allow})
            return run_check(root, os.path.join(root, "allow.txt"))

    def test_each_rule_and_the_allow_list(self):
        cases = [
            ("the tree as it is", {}, "", 0, []),
            ("an upward include", {"packet/wrap.cpp": '\n#include "reading/browse.h"\n'}, "", 1,
             ["packet/wrap.cpp:2: upward:", "packet/wrap.cpp:2: undeclared:"]),
            ("an include of a peer", {"packet/wrap.cpp": '#include "store/records.h"\n'}, "", 1,
             ["packet/wrap.cpp:1: upward:", "packet/wrap.cpp:1: undeclared:", "packet/wrap.cpp:1: records:"]),
            ("a library below that is not declared (a comment declares nothing)",
             {"store/cache.cpp": '#include "platform/window/window.h"\n'}, "", 1, ["store/cache.cpp:1: undeclared:"]),
            ("a folder no library holds", {"reading/x.cpp": '#include "tests/support/pty.h"\n'}, "", 1,
             ["reading/x.cpp:1: undeclared:"]),
            ("a record header outside the store", {"reading/form.cpp": '#include "platform/records/recordFile.h"\n'},
             "", 1, ["reading/form.cpp:1: records:", "reading/form.cpp:1: undeclared:"]),
            ("a key replayed outside the window layer",
             {"reading/form.cpp": "void g() {\n  ms::ui::setKeyCode(ms::KeyEnter);\n}\n"}, "", 1,
             ["reading/form.cpp:2: keys:"]),
            ("an allowed violation", {"reading/form.cpp": "void g() { ms::ui::pressKey(1); }\n"},
             "# known\nreading/form.cpp keys\n", 0, ["allowed: reading/form.cpp:1: keys:"]),
            ("an allow-list line that matches nothing", {}, "reading/browse.cpp keys\n", 1,
             ["reading/browse.cpp: keys: on the allow-list but no longer a violation"]),
            ("an allow-list line of no rule", {}, "reading/browse.cpp layers\n", 1, ["allow.txt:1: not"]),
        ]
        for name, planted, allow, code, listed in cases:
            with self.subTest(name):
                rc, out = self.check(planted, allow)
                self.assertEqual(rc, code, out)
                lines = out.splitlines()
                for prefix in listed:
                    self.assertTrue(any(prefix in line for line in lines), out)
                self.assertEqual(len(lines), len(listed), out)


class TheTree(unittest.TestCase):
    def test_a_planted_upward_include_fails_the_check(self):
        with tempfile.TemporaryDirectory() as scratch:
            root = os.path.join(scratch, "tree")
            shutil.copytree(SOURCE, root, ignore=shutil.ignore_patterns(".git", "build*", "*.db"))
            _, out = run_check(root)
            self.assertNotIn("platform/text/text.cpp", out)
            with open(os.path.join(root, "platform", "text", "text.cpp"), "a", encoding="utf-8") as f:
                f.write('#include "app/mainScreen.h"\n')
            rc, out = run_check(root)
            self.assertEqual(rc, 1, out)
            self.assertRegex(out, r"(?m)^platform/text/text\.cpp:\d+: upward: platform/text includes app/mainScreen\.h")
            self.assertRegex(out, r"(?m)^platform/text/text\.cpp:\d+: undeclared: ms_text does not declare ms_app")


if __name__ == "__main__":
    unittest.main()
