#!/usr/bin/env python3
"""Checks the house's layer rules on a source tree (see docs/house.md).

    checkLayers.py [--root DIR] [--allow FILE]

Lists every violation as "path:line: rule: what" and exits 1 when any is
not on the allow-list, or when an allow-list line no longer matches one;
else exits 0. Allowed violations are listed too, marked "allowed". The
allow-list (default: tools/layerAllowlist.txt under the root) holds lines
"path rule"; '#' starts a comment.

Rules:
  upward      a folder includes a header of a folder beside or above it
  undeclared  a folder includes a header of a library its CMake library
              does not declare as a dependency
  records     a file outside store/ and platform/records includes a record
              header (platform/records/*, store/records.h)
  keys        a file outside platform/window sets or replays the key code
"""

import argparse
import os
import re
import sys

# The folders of the program from the ground up: each may include only
# folders of a lower rank, and only through a dependency its library declares.
UNITS = [
    # folder, library, rank
    ("platform/text", "ms_text", 0),
    ("platform/host", "ms_host", 1),
    ("platform/records", "ms_records", 2),
    ("platform/screen", "ms_screen", 2),
    ("platform/window", "ms_window", 3),
    ("packet", "ms_packet", 4),
    ("store", "ms_store", 4),
    ("tools", "ms_unpack", 4),
    ("dialogs", "ms_dialogs", 5),
    ("import", "ms_import", 6),
    ("replies", "ms_replies", 6),
    ("reading", "ms_reading", 7),
    ("app", "ms_app", 8),
]

RECORD_OWNERS = ("store", "platform/records")
KEY_OWNER = "platform/window"
SOURCE_SUFFIXES = (".cpp", ".h")
RULES = ("upward", "undeclared", "records", "keys")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
KEY_CALL = re.compile(r"\b(setKeyCode|pressKey)\s*\(")
LIBRARY_CALL = re.compile(r"\b(mailsift_library|target_link_libraries)\s*\(([^)]*)\)", re.S)


def unit_of(path):
    """The unit a path lies in (the longest folder that holds it), or None."""
    best = None
    for unit in UNITS:
        if path.startswith(unit[0] + "/") and (best is None or len(unit[0]) > len(best[0])):
            best = unit
    return best


def declared_dependencies(root):
    """Each ms_* library's declared ms_* dependencies, from every CMakeLists.txt."""
    deps = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for call, args in LIBRARY_CALL.findall(text):
            words = args.split()
            if not words or not words[0].startswith("ms_"):
                continue
            if call == "mailsift_library":
                listed = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            else:
                listed = words[1:]
            deps.setdefault(words[0], set()).update(w for w in listed if w.startswith("ms_"))
    return deps


def code_only(text):
    """The text with comments and string and character literals blanked,
    line breaks kept, so that line numbers still hold."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    pattern = r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    return re.sub(pattern, blank, text, flags=re.S)


def source_files(root):
    for unit in UNITS:
        top = os.path.join(root, unit[0])
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    if unit_of(path) == unit:
                        yield path, unit


def check_includes(path, unit, lines, deps):
    folder, library, rank = unit
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        header = match.group(1)
        if folder not in RECORD_OWNERS and (header.startswith("platform/records/") or header == "store/records.h"):
            yield path, number, "records", "includes the record header " + header
        target = unit_of(header)
        if target is None and "/" in header:
            yield path, number, "undeclared", "includes %s, which no library of the program holds" % header
        if target is None or target == unit:
            continue
        if target[2] >= rank:
            yield path, number, "upward", "%s includes %s, which is not below it" % (folder, header)
        if target[1] not in deps.get(library, set()):
            yield path, number, "undeclared", "%s does not declare %s, which %s is in" % (
                library, target[1], header)


def check_keys(path, unit, code):
    if unit[0] == KEY_OWNER:
        return
    for number, line in enumerate(code.split("\n"), 1):
        match = KEY_CALL.search(line)
        if match:
            yield path, number, "keys", "calls %s outside %s" % (match.group(1), KEY_OWNER)


def violations(root):
    deps = declared_dependencies(root)
    found = []
    for path, unit in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        found.extend(check_includes(path, unit, text.split("\n"), deps))
        found.extend(check_keys(path, unit, code_only(text)))
    return found


def read_allowlist(path):
    allowed = set()
    problems = []
    if not os.path.exists(path):
        return allowed, problems
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 2 or words[1] not in RULES:
                problems.append("%s:%d: not \"path rule\" with a rule of %s" % (path, number, ", ".join(RULES)))
                continue
            allowed.add((words[0], words[1]))
    return allowed, problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks the house's layer rules.")
    parser.add_argument("--root", default=os.path.dirname(here), help="the tree to check")
    parser.add_argument("--allow", help="the allow-list (default: tools/layerAllowlist.txt under the root)")
    args = parser.parse_args(argv)
    allow_path = args.allow or os.path.join(args.root, "tools", "layerAllowlist.txt")
    allowed, problems = read_allowlist(allow_path)

    failed = bool(problems)
    for problem in problems:
        print(problem)
    seen = set()
    for path, number, rule, what in violations(args.root):
        seen.add((path, rule))
        if (path, rule) in allowed:
            print("allowed: %s:%d: %s: %s" % (path, number, rule, what))
        else:
            print("%s:%d: %s: %s" % (path, number, rule, what))
            failed = True
    for path, rule in sorted(allowed - seen):
        print("%s: %s: on the allow-list but no longer a violation: remove the line" % (path, rule))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
