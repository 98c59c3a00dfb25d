#!/usr/bin/env python3
"""Writes the embedded files that are not plain recordings: a short MIDI melody and the small
please-wait animation (an animated GIF, 165 x 23 pixels). Run from the repository root."""
import struct
import sys
from pathlib import Path


def midi_file() -> bytes:
    def var_len(value: int) -> bytes:
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, (value & 0x7F) | 0x80)
            value >>= 7
        return bytes(out)

    ticks = 480
    events = bytearray()
    events += var_len(0) + bytes([0xFF, 0x51, 0x03]) + (500000).to_bytes(3, "big")  # 120 bpm
    events += var_len(0) + bytes([0xC0, 14])  # tubular bells
    melody = [(76, 1), (72, 1), (74, 1), (67, 2), (67, 1), (74, 1), (76, 1), (72, 2)]
    for note, beats in melody:
        events += var_len(0) + bytes([0x90, note, 100])
        events += var_len(ticks * beats // 2) + bytes([0x80, note, 64])
    events += var_len(0) + bytes([0xFF, 0x2F, 0x00])
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks)
    return header + b"MTrk" + struct.pack(">I", len(events)) + bytes(events)


def gif_file(width: int = 165, height: int = 23, frames: int = 8) -> bytes:
    # Palette: white background, navy blocks.
    palette = bytes([255, 255, 255, 0, 0, 128, 96, 96, 192, 200, 200, 230])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF1, 0, 0)  # global table of 4 colours
    out += palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    block, gap = 15, 6
    for frame in range(frames):
        pixels = bytearray(width * height)
        for b in range(frames):
            x0 = 8 + b * (block + gap) // 1
            shade = 1 if b == frame else (2 if (b + 1) % frames == frame else 3)
            for y in range(5, height - 5):
                for x in range(x0, min(width, x0 + block)):
                    pixels[y * width + x] = shade
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", 12) + b"\x00\x00"  # 120 ms a frame
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += bytes([2]) + lzw_uncompressed(pixels, 2)
    out += b"\x3B"
    return bytes(out)


def lzw_uncompressed(pixels: bytes, min_code: int) -> bytes:
    # Only literal codes; the code width follows the decoder's table exactly as it grows, and a clear
    # code resets the table before it is full.
    clear, end = 1 << min_code, (1 << min_code) + 1
    codes = []

    def reset():
        return clear + 2, min_code + 1, True

    next_code, width, first = reset()
    codes.append((clear, width))
    for p in pixels:
        codes.append((p, width))
        if first:
            first = False
        else:
            next_code += 1
            if next_code == (1 << width) and width < 12:
                width += 1
        if next_code >= 4000:
            codes.append((clear, width))
            next_code, width, first = reset()
    codes.append((end, width))
    bits = 0
    nbits = 0
    data = bytearray()
    for code, width in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\x00")


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else "resources")
    (root / "test.mid").write_bytes(midi_file())
    (root / "DMFINIT.zrx").write_bytes(gif_file())
    return 0


if __name__ == "__main__":
    sys.exit(main())
