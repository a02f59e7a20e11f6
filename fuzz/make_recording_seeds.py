#!/usr/bin/env python3
"""Writes the seed corpus of the recording_playback fuzz target.

Run from anywhere: python3 fuzz/make_recording_seeds.py. Rerunning rewrites the same bytes.
A seed is a mode byte and the rest: mode 1, a frame stream that the target packs into a
recording file (frames: "FRM" as a packed string, u32 body length, body; then "BYE");
mode 0, the whole file as it is. Frame bodies are laid out in match/RecordingFrame.h,
the records in fuzz/make_agent_seeds.py.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

DEER = 4
PLAYER = 8


def write(name, data):
    folder = os.path.join(HERE, "corpus", "recording_playback")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def f32(*values):
    return b"".join(struct.pack("<f", v) for v in values)


def u32(value):
    return struct.pack("<I", value)


def text(s):
    return bytes([len(s)]) + s.encode("ascii")


def ref(i, index):
    return struct.pack("<ii", i, index)


def entries(items):
    return u32(len(items)) + b"".join(items)


def frame(time, agents=(), statuses=(), groups=(), removed=()):
    body = f32(time) + entries(agents) + entries(statuses) + entries(groups) + entries(removed)
    return b"\x03FRM" + u32(len(body)) + body


END = b"\x03BYE"
MOVING = f32(1, 2, 3) + f32(90) + f32(0.5, 0, -1)
DEER_DATA = f32(1, 2, 90) + text("Doe") + b"\x02\xff\x04" + f32(1.5) + struct.pack("<II", 7, 9)
PLAYER_DATA = text("Bob") + b"\x01\x01\x02" + f32(10, 4)
DOE = ref(3, 1)
BOB = ref(5, 0)


def deer_status(x):
    return DOE + bytes([DEER]) + f32(x, 2, 3) + f32(90) + f32(0.5, 0, -1) + struct.pack(
        "<H", 0x2000) + b"\x03"


ALERT = struct.pack("<i", 3) + b"\x03\x04"
HEARD = struct.pack("<i", 3) + b"\x00" + struct.pack("<ii", 1, 2) + b"\x03" + f32(1.5) + b"\x01\x02"

born = DOE + bytes([DEER]) + DEER_DATA
player = BOB + bytes([PLAYER]) + PLAYER_DATA
player_status = BOB + bytes([PLAYER]) + struct.pack("<H", 40)

write("stream_only_end", b"\x01" + END)
write("stream_empty_frames", b"\x01" + frame(0.0) + frame(0.5) + END)
write("stream_deer_runs", b"\x01"
      + frame(1.0, agents=[born, player], statuses=[deer_status(1), player_status])
      + frame(1.1, statuses=[deer_status(2)], groups=[DOE + bytes([DEER, 2]) + HEARD + ALERT])
      + frame(1.2, statuses=[deer_status(4)])
      + frame(1.3, removed=[DOE])
      + END)
write("stream_event_for_missing_agent", b"\x01" + frame(0.2, groups=[DOE + bytes([DEER, 1]) + ALERT])
      + frame(0.3) + END)
write("stream_status_of_wrong_kind", b"\x01" + frame(0.0, agents=[born])
      + frame(0.1, statuses=[DOE + bytes([PLAYER]) + struct.pack("<H", 1)]) + frame(0.2) + END)
write("stream_no_end", b"\x01" + frame(0.0, agents=[player]) + frame(0.1))
write("stream_huge_length", b"\x01\x03FRM" + u32(0xFFFFFFF0) + f32(0.0))
write("file_preamble_only", b"\x00" + u32(3) + text("Quarrow") + text("1.0") + u32(0))
write("file_negative_block", b"\x00" + u32(3) + text("Quarrow") + text("1.0")
      + struct.pack("<i", -2147483648) + u32(0) + u32(4))
