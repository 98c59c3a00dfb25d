#!/usr/bin/python3
"""Builds an ARJ archive for the tests, through the arj program.

Usage: make_arj.py OUT ENTRY... where ENTRY is NAME=TEXT (a file NAME holding TEXT, NAME may hold folders)
or NAME:=SOURCE (a file NAME with the bytes of the file SOURCE), or STORED->WANTED (after packing, rename
the entry STORED to WANTED, which must have the same length; the header's CRC is mended, so arj itself
takes the archive as sound: this makes names arj would never write, like "../x").
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def rename(data, stored, wanted):
    stored, wanted = stored.encode("latin-1"), wanted.encode("latin-1")
    assert len(stored) == len(wanted)
    at = 0
    while True:
        at = data.find(b"\x60\xea", at)
        if at < 0:
            raise SystemExit("make_arj: no entry " + stored.decode("latin-1"))
        size = struct.unpack_from("<H", data, at + 2)[0]
        header = data[at + 4:at + 4 + size]
        first = header[0] if header else 0
        name_end = header.find(b"\0", first)
        if size and first and name_end > 0 and header[first:name_end] == stored:
            header = header[:first] + wanted + header[name_end:]
            crc = struct.pack("<I", zlib.crc32(header) & 0xFFFFFFFF)
            return data[:at + 4] + header + crc + data[at + 8 + size:]
        at += 2


def main():
    out = os.path.abspath(sys.argv[1])
    renames = []
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for entry in sys.argv[2:]:
            if "->" in entry:
                renames.append(entry.split("->", 1))
                continue
            if ":=" in entry:
                name, source = entry.split(":=", 1)
                with open(source, "rb") as f:
                    content = f.read()
            else:
                name, text = entry.split("=", 1)
                content = text.encode("utf-8")
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
            os.chmod(path, 0o755)
            names.append(name)
        if os.path.exists(out):
            os.remove(out)
        subprocess.run(["arj", "a", "-y", out] + names, cwd=folder, check=True, stdout=subprocess.DEVNULL)
    if renames:
        with open(out, "rb") as f:
            data = f.read()
        for stored, wanted in renames:
            data = rename(data, stored, wanted)
        with open(out, "wb") as f:
            f.write(data)


main()
