#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets (fuzz/corpus/<target>/).

Run from anywhere: python3 fuzz/make_seeds.py. The files are kept in the
repository; rerunning rewrites them with the same bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def f32(*values):
    return b"".join(struct.pack("<f", v) for v in values)


# unpack: a selector byte (value mod 9 picks the reader:
# 0 u8, 1 u16, 2 u32, 3 float, 4 vector, 5 quaternion, 6 orientation,
# 7 string, 8 blob) followed by that reader's bytes, repeated.
NAN = b"\x00\x00\xc0\x7f"
write("unpack", "integers", b"\x00\xab" + b"\x01\x34\x12" + b"\x02\x78\x56\x34\x12")
write("unpack", "floats", b"\x03" + f32(1.5) + b"\x04" + f32(1, -2, 0.5) + b"\x03" + NAN)
write("unpack", "rotations", b"\x05" + f32(0, 0, 0, 1) + b"\x06" + f32(0, 0.7071068, 0, 0.7071068)
      + b"\x05" + f32(0, 0, 0, 0))
write("unpack", "strings", b"\x07\x04Deer" + b"\x07\x00" + b"\x07\x05ab\x00cd" + b"\x07\xff" + b"a" * 200)
write("unpack", "blobs", b"\x08" + struct.pack("<I", 3) + b"\x07\x08\x09"
      + b"\x08" + struct.pack("<I", 0xFFFFFFFF) + b"\x01")
write("unpack", "short", b"\x02\x01\x02")

# objectref: 8 bytes id, index (little-endian), then anything.
write("objectref", "valid", struct.pack("<ii", 3, 0))
write("objectref", "invalid_id", struct.pack("<ii", -9999999, 5))
write("objectref", "invalid_index", struct.pack("<ii", 3, -1))
write("objectref", "short", struct.pack("<i", 7))
write("objectref", "extremes", struct.pack("<ii", -2147483648, 2147483647) + b"\xff")


# tree_density_file: "TreeDensity.dat" (version 3, checksum, width, height, the
# map of width x height / 4 + 4 bytes, 2 bits a cell, spare bits 0).
def tree_density(checksum, width, height, cells):
    size = width * height // 4 + 4
    m = bytearray(size)
    for i, v in enumerate(cells):
        m[i // 4] |= (v & 3) << (2 * (i % 4))
    return struct.pack("<BIii", 3, checksum, width, height) + bytes(m)


TD_CELLS = [0, 1, 1, 0, 2, 2, 3, 0, 0, 1, 0, 0]
write("tree_density_file", "valid_4x3", tree_density(0x1234ABCD, 4, 3, TD_CELLS))
write("tree_density_file", "valid_2x2", tree_density(7, 2, 2, [3, 1, 2, 0]))
write("tree_density_file", "short_map", tree_density(9, 4, 3, TD_CELLS)[:-2])
write("tree_density_file", "spare_bits", tree_density(9, 2, 2, [0, 0, 0, 0])[:-1] + b"\x40")
write("tree_density_file", "version2", b"\x02" + tree_density(9, 2, 2, [1, 1, 1, 1])[1:])
write("tree_density_file", "header_only", struct.pack("<BIii", 3, 1, 6, 6))
