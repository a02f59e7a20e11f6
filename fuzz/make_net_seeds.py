#!/usr/bin/env python3
"""Writes the seed corpora of the packetbuffer, searchdatagram, network_peer and
transport_stamps fuzz targets.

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


# network_peer: a role byte (0 host's side, 1 client's side), then messages: a
# queue byte, a u16 length and the message (layouts in match/PeerMessages.h).
def msg(queue, payload):
    return bytes([queue]) + struct.pack("<H", len(payload)) + payload


def ref(i, index):
    return struct.pack("<ii", i, index)


def text(s):
    return bytes([len(s)]) + s.encode("ascii")


def u16(v):
    return struct.pack("<H", v)


PLAYER = ref(5, 0) + bytes([8]) + text("Bob") + b"\x00" + b"\x01" + u16(40)
CHAT = struct.pack("<i", 5) + b"\x00" + text("hello")
HUNTER_STATUS = struct.pack("<7f", 10, 2, 30, 90, 0, 0, 0) + struct.pack("<f", 0) + u16(0) + b"\xff"
write("network_peer", "host_player_and_chat",
      b"\x00" + msg(1, u16(1) + PLAYER + u16(1) + ref(5, 0) + bytes([8, 1]) + CHAT))
write("network_peer", "host_player_then_status",
      b"\x00" + msg(1, u16(1) + PLAYER + u16(0)) + msg(2, u16(1) + ref(5, 0) + u16(80)))
write("network_peer", "host_removal", b"\x00" + msg(1, u16(1) + ref(5, 0) + bytes([15]) + u16(0)))
write("network_peer", "host_hunter_status", b"\x00" + msg(2, u16(1) + ref(5, 1) + HUNTER_STATUS))
ACCEPT = b"\x00" + struct.pack("<i", 3) + text("Bob")
write("network_peer", "client_accept", b"\x01" + msg(0, ACCEPT))
write("network_peer", "client_refuse", b"\x01" + msg(0, b"\x01\x04"))
write("network_peer", "client_accept_level",
      b"\x01" + msg(0, ACCEPT) + msg(1, u16(1) + ref(-1, 3) + bytes([6]) + text("Kansas") + b"\x00" + u16(0)))
write("network_peer", "client_accept_statuses",
      b"\x01" + msg(0, ACCEPT) + msg(2, u16(2) + ref(-1, 0) + b"\x00" + ref(-1, 1) + u16(12)))


# A client speaks only for itself: the host's side of the messages of a client that
# names its player as another, makes a hunter of the host's player or a second
# player, floods reloads, shots and hits, and sends values that are not finite.
def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def hunter_data(player, items=()):
    data = f32(0, 0, 0) + player + text("Sarah") + bytes([len(items)])
    for name in items:
        data += text(name) + b"\x00"
    data += struct.pack("<I", 40) + f32(*([0.5] * 8)) + struct.pack("<ii", 0, 0)
    return data + b"\x00\x00\x00"


def hunter_entry(player, items=(), status=None):
    entry = ref(5, 1) + bytes([2]) + hunter_data(player, items)
    return entry + (b"\x01" + status if status else b"\x00")


def record(kind, payload=b""):
    return struct.pack("<i", 5) + bytes([kind]) + payload


def hit(target, value):
    return record(10, target + b"\x00" + f32(value) + b"\x00" + f32(0, 0, 0, 0, 0, 1) + b"\x03\x00")


def hunter_group(records):
    return ref(5, 1) + bytes([2, len(records)]) + b"".join(records)


def hunter_status(heading, pitch):
    return f32(10, 2, 30, heading, 0, 0, 0, pitch) + u16(0) + b"\x00"


FUZZ_PLAYER = ref(5, 0) + bytes([8]) + text("Fuzz") + b"\x00" + b"\x00"
RIFLE = ("BoltRifle2",)
write("network_peer", "host_player_named_as_another",
      b"\x00" + msg(1, u16(1) + ref(5, 0) + bytes([8]) + text("Player") + b"\x01\x00\x09"
                    + f32(999, 400) + b"\x00" + u16(1) + ref(5, 0) + bytes([8, 1]) + CHAT))
write("network_peer", "host_hunter_of_the_hosts_player",
      b"\x00" + msg(1, u16(2) + FUZZ_PLAYER + hunter_entry(ref(-1, 1)) + u16(0)))
write("network_peer", "host_second_player",
      b"\x00" + msg(1, u16(2) + FUZZ_PLAYER + ref(5, 1) + bytes([8]) + text("Fuzz") + b"\x00\x00"
                    + u16(0)))
FLOOD = []
for i in range(16):
    FLOOD += [record(2, b"\x00\x05"), record(1, b"\x00\x05"), hit(ref(-1, 2 + i % 6), 60)]
write("network_peer", "host_shot_flood",
      b"\x00" + msg(1, u16(2) + FUZZ_PLAYER + hunter_entry(ref(5, 0), RIFLE) + u16(0))
      + msg(1, u16(0) + u16(1) + hunter_group([record(2, b"\x00\x00")]))
      + msg(1, u16(0) + u16(1) + hunter_group(FLOOD)))
write("network_peer", "host_status_not_finite",
      b"\x00" + msg(1, u16(2) + FUZZ_PLAYER + hunter_entry(ref(5, 0), RIFLE) + u16(0))
      + msg(2, u16(1) + ref(5, 1) + hunter_status(1e30, float("inf"))))
write("network_peer", "host_hit_value_not_finite",
      b"\x00" + msg(1, u16(2) + FUZZ_PLAYER + hunter_entry(ref(5, 0), RIFLE) + u16(0))
      + msg(1, u16(0) + u16(1) + hunter_group([record(1, b"\x00\x01"),
                                               hit(ref(-1, 2), float("inf"))])))


# transport_stamps: transmissions as the transport hands them over, each an item
# (u8 channel, u16 length, bytes): the stamp (u32 update, u32 clock in ms, u8 1
# for a reliable queue, u8 mask of reliable queues, u16 count each), then the
# queue's bytes.
def transmission(channel, update, ms, reliable, counts, payload):
    mask = 0
    for queue in counts:
        mask |= 1 << queue
    stamp = struct.pack("<IIBB", update, ms, 1 if reliable else 0, mask)
    for queue in sorted(counts):
        stamp += struct.pack("<H", counts[queue])
    body = stamp + payload
    return struct.pack("<BH", channel, len(body)) + body


write("transport_stamps", "record_then_status",
      transmission(2, 1, 1000, True, {}, b"fire") + transmission(3, 1, 1000, False, {1: 1}, b"st"))
write("transport_stamps", "status_before_its_record",
      transmission(3, 2, 1016, False, {1: 1}, b"st") + transmission(2, 1, 1000, True, {}, b"fire"))
write("transport_stamps", "early_for_queue_0",
      transmission(1, 1, 1000, True, {}, b"accept") + transmission(3, 2, 1010, False, {0: 1}, b"x") +
      transmission(2, 2, 1010, True, {}, b"agents"))
write("transport_stamps", "short_stamp", struct.pack("<BH", 3, 5) + b"\x01\x00\x00\x00\x00")
