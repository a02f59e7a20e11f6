#!/usr/bin/env python3
"""Writes the user console's images into Game/Data/Interface/2D/UserConsole/:
"Bg.tga", the console's background (uncompressed 32-bit TGA, dark blue-grey,
mostly opaque), and "Overlay.pcx", the drifting overlay (24-bit RGB PCX, version 5,
run-length encoded, soft diagonal waves). Everything is computed from fixed
numbers, so running the tool again writes the same bytes. The PCX layout is the one
engine/gfx/detail/Pcx.h reads; TGA is read through the engine's image loader.

    python3 tools/make_console_images.py [--root DIR]   (default: Game/ beside tools/)
"""
import argparse
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def tga_rgba(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):  # descriptor 0x28: top-left origin, 8 alpha bits
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    return header + bytes(body)


def rle_line(data):
    out = bytearray()
    i = 0
    while i < len(data):
        value = data[i]
        run = 1
        while i + run < len(data) and data[i + run] == value and run < 63:
            run += 1
        if run > 1 or value >= 0xC0:
            out += bytes((0xC0 | run, value))
        else:
            out.append(value)
        i += run
    return out


def pcx_rgb(width, height, pixel):
    bytes_per_line = width + (width & 1)
    header = bytearray(128)
    struct.pack_into("<BBBBHHHHHH", header, 0, 0x0A, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header[65] = 3
    struct.pack_into("<HH", header, 66, bytes_per_line, 1)
    body = bytearray()
    for y in range(height):
        row = [pixel(x, y) for x in range(width)]
        for plane in range(3):
            line = bytearray(c[plane] for c in row)
            line += bytes(bytes_per_line - width)
            body += rle_line(line)
    return bytes(header) + bytes(body)


def background(x, y):
    shade = 24 + (y * 16) // 64
    return (shade, shade + 8, shade + 20, 208)


def overlay(x, y):
    wave = 0.5 + 0.5 * math.sin((x + y) * 2.0 * math.pi / 32.0)
    glow = 0.5 + 0.5 * math.sin(x * 2.0 * math.pi / 64.0) * math.cos(y * 2.0 * math.pi / 64.0)
    v = int(round(40 + 120 * wave * glow))
    return (v // 2, v * 3 // 4, v)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(HERE, "..", "Game"))
    args = parser.parse_args()
    folder = os.path.join(args.root, "Data", "Interface", "2D", "UserConsole")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Bg.tga"), "wb") as f:
        f.write(tga_rgba(64, 64, background))
    with open(os.path.join(folder, "Overlay.pcx"), "wb") as f:
        f.write(pcx_rgb(64, 64, overlay))


if __name__ == "__main__":
    main()
