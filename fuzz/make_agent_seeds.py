#!/usr/bin/env python3
"""Writes the agent family's seeds of the match_records fuzz target.

Run from anywhere: python3 fuzz/make_agent_seeds.py. Rerunning rewrites the same bytes.
Each seed is a selector byte (0xC0 + the record's number in fuzz/AgentRecordsFuzz.h)
followed by the record's bytes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, which, data):
    folder = os.path.join(HERE, "corpus", "match_records")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "agent_" + name), "wb") as f:
        f.write(bytes([0xC0 + which]) + data)


def f32(*values):
    return b"".join(struct.pack("<f", v) for v in values)


def text(s):
    return bytes([len(s)]) + s.encode("ascii")


MOVING = f32(1, 2, 3) + f32(90) + f32(0.5, 0, -1)
START = f32(1, 2, 90)
IDENTITY = f32(0, 0, 0, 1)
ANIMAL_TAIL = b"\x07" + f32(1, 2, 3) + f32(0.5) + b"\x02"

write("movable_status", 0, MOVING)
write("hunter_status", 1, MOVING + f32(10) + struct.pack("<H", 0x6805) + b"\xff" + f32(0.5, -1))
write("match_status", 2, b"\x06" + f32(12.5, 0.5))
write("player_status", 3, struct.pack("<H", 40))
write("animal_status", 4, MOVING + struct.pack("<H", 0x01C9) + ANIMAL_TAIL)
write("animal_status_bare", 4, MOVING + b"\x00\x00")
write("deer_status", 5, MOVING + struct.pack("<H", 0x2000) + b"\x03")
write("deer_status_bad_index", 5, MOVING + struct.pack("<H", 0x2000) + b"\x05")
write("bird_status", 6, MOVING + struct.pack("<H", 0x1000) + f32(0.75))
write("duck_status", 7, MOVING + struct.pack("<H", 0x11C9) + ANIMAL_TAIL + f32(0.75, -0.5))
write("duck_status_on_water", 7, MOVING + struct.pack("<H", 0x4000))
write("movable_start", 8, START)
write("train_start", 9, START + struct.pack("<i", 3))
write("player", 10, text("Bob") + b"\x01\x01\x02" + f32(10, 4))
write("animal", 11, START + text("Doe") + b"\x02\xff\x04" + f32(1.5) + struct.pack("<II", 7, 9))
write("bottle", 12, b"\x02" + f32(1, 2, 3) + IDENTITY + b"\x01")
skills = struct.pack("<I", 40) + f32(0.5, 0, 0, 0, 0, 0, 0, 1) + struct.pack("<ii", 50, 0)
hunter_head = START + struct.pack("<ii", 3, 4) + text("Hy") + b"\x01" + text("Gun") + b"\x01" + skills
write("hunter", 13, hunter_head + b"\x02\x01" + b"\x02" + b"\x02\x01"
      + b"\x0b" + b"\x01" + f32(1, 2, 3) + b"\x01" + f32(4, 5, 6) + IDENTITY)
write("hunter_gps_state", 13, hunter_head + b"\x02\x01" + b"\x01" + b"\x0c")
write("animal_event_0", 14, struct.pack("<i", 5) + b"\x00" + struct.pack("<ii", 1, 2) + b"\x03"
      + f32(1.5) + b"\x01\x02")
write("animal_event_1", 14, struct.pack("<i", 5) + b"\x01" + f32(1, 2, 3, 0, 0, -1) + b"\xff\x03"
      + text("Rifle"))
write("animal_event_3", 14, struct.pack("<i", 5) + b"\x03\x04")
write("holder_state", 15, b"\x00" + f32(90, 1, 2, 3))
write("placeable_state", 16, b"\x01" + f32(1, 2, 3) + b"\x01" + f32(4, 5, 6) + IDENTITY)
write("emitter_state", 17, b"\x01" + f32(1, 2, 3, 4, 5, 6))
write("food_state", 18, b"\x02" + f32(1, 2, 3, 4, 5, 6) + f32(4, 5, 6, 1, 2, 3))
