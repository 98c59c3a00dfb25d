#!/usr/bin/env python3
"""Every include points down: a file may include headers of its own folder and of the folders below it.

Order, bottom to top: common, store, audio, amplifier, engine, editing and windows, startup. The updater and the
power-off program include nothing of the bell program. Every spelling
of an include counts (quotes or angle brackets, spaces after '#', paths relative to the file), and so do the
headers that Designer forms name for their custom widgets.
"""
import os
import re
import subprocess
import sys

LAYERS = [("common/", 0), ("bell/store/", 1), ("bell/audio/", 2), ("bell/amplifier/", 3), ("bell/engine/", 4),
          ("bell/editing/", 5), ("bell/windows/", 5), ("bell/startup/", 6)]
INCLUDE = re.compile(r'^\s*(?:/\*.*?\*/\s*)*#\s*include(?:_next)?\s*[<"]([^>"]+)[>"]')
UI_HEADER = re.compile(r"<(?:header|include)[^>]*>([^<]+)</(?:header|include)>")


def rank(path):
    for prefix, level in LAYERS:
        if path.startswith(prefix):
            return level
    return None


def resolve(including, header):
    """The repository path a header names: relative to the including file, else to the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
    if os.path.exists(beside) and not header.startswith(("bell/", "common/")):
        return beside
    return os.path.normpath(header)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(root)
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "common", "bell", "updater", "poweroff"],
                            capture_output=True, text=True, check=True).stdout.split()
    problems = []
    for path in sorted(set(listed)):
        if path.startswith(("updater/", "poweroff/")) and path.endswith((".h", ".cpp", ".ui")) and os.path.exists(path):
            # The updater and the power-off program stand beside the bell program: they build on common/ only.
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for match in map(INCLUDE.match, text.splitlines()):
                if match and resolve(path, match.group(1).strip()).startswith("bell/"):
                    problems.append(f"layer: {path} includes {match.group(1).strip()}, a part of the bell program")
            continue
        level = rank(path)
        if level is None or not path.endswith((".h", ".cpp", ".ui")) or not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        headers = UI_HEADER.findall(text) if path.endswith(".ui") else [
            m.group(1) for m in map(INCLUDE.match, text.splitlines()) if m]
        for header in headers:
            target = rank(resolve(path, header.strip()))
            if target is not None and target > level:
                problems.append(f"layer: {path} includes {header.strip()}, which lies above it")
    for line in problems:
        print(line)
    if not problems:
        print("layers: every include points down")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
