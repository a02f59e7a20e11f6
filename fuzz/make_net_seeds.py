#!/usr/bin/env python3
"""Writes the seed corpora of the packetbuffer and searchdatagram fuzz targets.

Run from anywhere: python3 fuzz/make_net_seeds.py. Rerunning rewrites the same bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def item(payload):
    return struct.pack("<H", len(payload)) + payload


# packetbuffer: first byte odd = the rest is a plain run of (u16 length, bytes)
# items, scrambled by the target; even = the rest is taken as received.
write("packetbuffer", "one_byte_message", b"\x01" + item(b"\x5a"))
write("packetbuffer", "three_messages", b"\x01" + item(b"hello") + item(b"") + item(b"\x00" * 40))
write("packetbuffer", "short_length", b"\x01" + b"\x05\x00\x01\x02")
write("packetbuffer", "stray_byte", b"\x01" + item(b"ab") + b"\x07")
write("packetbuffer", "large_message", b"\x01" + item(bytes(range(256)) * 8))
write("packetbuffer", "raw_bytes", b"\x00" + bytes(range(64)))

# searchdatagram: queries ("QRSQ", version 1, title length, title) and replies
# ("QRSR", version 1, u16 data length, data).
write("searchdatagram", "query", b"QRSQ\x01\x07Quarrow")
write("searchdatagram", "query_empty_title", b"QRSQ\x01\x00")
write("searchdatagram", "reply", b"QRSR\x01" + struct.pack("<H", 5) + b"hello")
write("searchdatagram", "reply_short", b"QRSR\x01" + struct.pack("<H", 9) + b"abc")
write("searchdatagram", "transport", b"\x80\x00\x12\x34\x56\x78")
