#!/usr/bin/env python3
"""Writes a stored (uncompressed) RAR 4 archive, for tests: make_rar.py OUT NAME=TEXT... ; a NAME written
as NAME@TARGET is a symbolic link to TARGET. No RAR creator is free software; this one writes only what the
tests need."""
import struct
import sys
import zlib


def block(kind, flags, body):
    head = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head


def entry(name, data, mode):
    raw = name.encode("utf-8")
    # packed and unpacked size, host system (3: Unix), data CRC, DOS time, version 2.0, method "store",
    # name length, attributes (the Unix mode)
    body = struct.pack("<IIBIIBBHI", len(data), len(data), 3, zlib.crc32(data) & 0xFFFFFFFF, 0x5B8C0000, 20, 0x30,
                       len(raw), mode) + raw
    return block(0x74, 0x8000, body) + data


def main():
    out = sys.argv[1]
    parts = [b"Rar!\x1a\x07\x00", block(0x73, 0, b"\x00" * 6)]
    for spec in sys.argv[2:]:
        name, _, text = spec.partition("=")
        if "@" in name:
            name, _, target = name.partition("@")
            parts.append(entry(name, target.encode(), 0o120777))
        else:
            parts.append(entry(name, text.encode(), 0o100644))
    parts.append(block(0x7B, 0x4000, b""))
    with open(out, "wb") as f:
        f.write(b"".join(parts))


main()
