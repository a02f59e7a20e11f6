#!/usr/bin/env python3
"""Writes the seed corpora of the listreply, queryanswer and reportpacket fuzz targets.

Run from anywhere: python3 fuzz/make_serverlist_seeds.py. Rerunning rewrites the same bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def z(text):
    return text.encode() + b"\0"


LOOPBACK = bytes([127, 0, 0, 1])
FIELDS = [(0, "hostname"), (0, "gamever"), (0, "mapname"), (0, "gametype"), (1, "numplayers"),
          (1, "maxplayers"), (1, "password")]
FREQUENT = ["Best_Trophy", "Most_Points", "First_Trophy"]


def field_list(fields):
    return bytes([len(fields)]) + b"".join(bytes([t]) + z(n) for t, n in fields)


def frequent(values):
    return bytes([len(values)]) + b"".join(z(v) for v in values)


def record(flags, port=None, values=b"", private=None, icmp=None, rules=()):
    out = bytes([flags]) + LOOPBACK
    if flags & 16:
        out += struct.pack(">H", port)
    if flags & 2:
        out += private[0]
    if flags & 32:
        out += struct.pack(">H", private[1])
    if flags & 8:
        out += icmp
    if flags & 64:
        out += values
    if flags & 128:
        out += b"".join(z(a) + z(b) for a, b in rules) + b"\0"
    return out


VALUES = b"\xff" + z("Deer Camp") + b"\xff" + z("1.0") + b"\xff" + z("Kansas") + b"\x01" + b"\x04\x08\x00"
END = b"\x00\xff\xff\xff\xff"
HEADER = LOOPBACK + struct.pack(">H", 23457)
LIST = (HEADER + field_list(FIELDS) + frequent(FREQUENT) + record(16 | 64, 23457, VALUES)
        + record(1 | 2 | 4 | 8 | 16 | 32 | 128, 23458, private=(bytes([10, 0, 0, 5]), 4000),
                 icmp=bytes([10, 0, 0, 6]), rules=[("gamemode", "openplaying")])
        + record(0) + END)


def message(kind, body):
    return struct.pack(">HB", len(body) + 3, kind) + body


# listreply: byte 0 = options (bit 1) and piece size; then the deciphered stream.
write("listreply", "full_list", b"\x00" + LIST)
write("listreply", "list_in_pieces", b"\x04" + LIST)
write("listreply", "short_list", b"\x02" + HEADER)
write("listreply", "error_text", b"\x00" + LOOPBACK + b"\xff\xff" + z("Too many requests."))
write("listreply", "bad_frequent_index",
      b"\x00" + HEADER + field_list(FIELDS) + frequent(FREQUENT) + record(16 | 64, 1, b"\x07") + END)
write("listreply", "updates",
      b"\x00" + LIST + message(2, record(16 | 64, 23459, VALUES)) + message(3, b"echo")
      + message(1, field_list([(2, "hostport")])) + message(2, record(16 | 64, 23460, b"\x5b\xa1"))
      + message(4, LOOPBACK + struct.pack(">H", 23459)) + message(9, b"??"))
write("listreply", "bad_update_length", b"\x00" + LIST + b"\x00\x02\x01")

# queryanswer: byte 0 = text (bit 0) and full (bit 1); then the answer.
BASIC = b"\x00\x01\x02\x03\x04" + z("Deer Camp") + z("1.0") + z("Kansas") + z("Most_Points") + z("2") + z("8") + z("0")
FULL = (b"\x00\x01\x02\x03\x04" + z("hostname") + z("Deer Camp") + z("mapname") + z("Kansas") + b"\0"
        + struct.pack(">H", 2) + z("player_") + z("score_") + b"\0" + z("Ann") + z("12") + z("Bob") + z("0")
        + struct.pack(">H", 1) + z("team_t") + b"\0" + z("Red"))
write("queryanswer", "binary_basic", b"\x00" + BASIC)
write("queryanswer", "binary_full", b"\x02" + FULL)
write("queryanswer", "binary_short", b"\x00\x00\x01")
write("queryanswer", "text_basic", b"\x01" + b"\\hostname\\Deer Camp\\numplayers\\2\\final\\\\queryid\\1.1")
write("queryanswer", "text_unfinished", b"\x03" + b"\\hostname\\Deer Camp\\player_0\\Ann")

# reportpacket: runs of (length, sender, packet); sender bit 0 = from the master.
KEY = b"\x11\x22\x33\x44"


def packet(data, master=True):
    return bytes([len(data), 1 if master else 0]) + data


def binary(kind, payload, key=KEY):
    return b"\xfe\xfd" + bytes([kind]) + key + payload


write("reportpacket", "queries",
      packet(binary(0, b"\x00\x00\x00"), False) + packet(binary(0, b"\x02\x01\x04\x00\x00"), False)
      + packet(binary(0, b"\xff\xff\xff"), False) + packet(binary(0, b"\x03\x01"), False))
write("reportpacket", "challenge", packet(binary(1, z("QrWc7k2p"))) + packet(binary(1, b"nonul")))
write("reportpacket", "echo_and_error", packet(binary(2, b"ping")) + packet(binary(4, b"\x04" + z("refused"))))
write("reportpacket", "client_messages",
      packet(binary(6, b"\x01\x02\x03\x04hello")) + packet(binary(6, b"\x01\x02\x03\x04hello"))
      + packet(binary(6, b"\x05\x05\x05\x05\xfd\xfc\x1e\x66\x6a\xb2\x00\x00\x01\x02")))
write("reportpacket", "text_and_others",
      packet(b"\\status\\", False) + packet(b";semi", False) + packet(binary(9, b"x")))
