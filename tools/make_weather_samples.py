#!/usr/bin/env python3
"""Writes the binary sample files of the weather and level ambience: short
looping RIFF PCM sounds (8-bit mono, 11025 Hz) and small uncompressed TGA
textures (sky, precipitation, the marks shots leave on paper targets and the
wound a hit leaves on an animal).
Deterministic: the same files every run.

    python3 tools/make_weather_samples.py [GAME_FOLDER]   (default: Game beside tools/)
"""
import math
import os
import struct
import sys

RATE = 11025


def lcg(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield (state >> 16) / 65535.0


def wav_bytes(samples):
    data = bytes(max(0, min(255, int(128 + s * 127))) for s in samples)
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE, 1, 8)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + \
        b'data' + struct.pack('<I', len(data)) + data
    if len(data) % 2:
        body += b'\0'
    return b'RIFF' + struct.pack('<I', len(body)) + body


def noise(seed, seconds, gain, smooth):
    rnd = lcg(seed)
    out, prev = [], 0.0
    for _ in range(int(RATE * seconds)):
        prev = prev * smooth + (next(rnd) * 2 - 1) * (1 - smooth)
        out.append(prev * gain)
    return out


def chirps(seed, seconds, pitch, rate_hz):
    rnd = lcg(seed)
    out = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        envelope = max(0.0, math.sin(2 * math.pi * rate_hz * t)) ** 4
        out.append(0.5 * envelope * math.sin(2 * math.pi * pitch * t) + 0.02 * (next(rnd) - 0.5))
    return out


def thunder(seed, seconds):
    rnd = lcg(seed)
    out, prev = [], 0.0
    n = int(RATE * seconds)
    for i in range(n):
        prev = prev * 0.97 + (next(rnd) * 2 - 1) * 0.03
        out.append(prev * 6.0 * math.exp(-3.0 * i / n))
    return out


def tga_bytes(width, height, pixel):
    """A 32-bit TGA of pixel(x, y) -> (r, g, b, a); the file stores blue first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    pixels = b''.join(bytes((b, g, r, a)) for r, g, b, a in
                      (pixel(x, y) for y in range(height) for x in range(width)))
    return header + pixels


def round_mark(size, hole, hole_rgb, ring, ring_rgb, ring_alpha, edge):
    """A round mark of size x size texels, transparent round it: a hole of radius
    hole (a fraction of the half-size), a ring out to ring, then fading out to a
    ragged edge(angle) (a fraction too)."""
    half = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
        r = math.hypot(dx, dy)
        if r < hole:
            return hole_rgb + (255,)
        if r < ring:
            return ring_rgb + (ring_alpha,)
        outer = edge(math.atan2(dy, dx))
        if r >= outer:
            return ring_rgb + (0,)
        return ring_rgb + (int(ring_alpha * (outer - r) / (outer - ring)),)
    return size, size, pixel


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'Game')
    sounds = {
        'Data/Sounds/Weather/WindRain.wav': noise(1, 0.5, 0.6, 0.95),
        'Data/Sounds/Weather/WindSnow.wav': noise(2, 0.5, 0.5, 0.97),
        'Data/Sounds/Weather/WindOnTrees.wav': noise(3, 0.5, 0.4, 0.8),
        'Data/Sounds/Weather/Rain.wav': noise(4, 0.5, 0.5, 0.2),
        'Data/Sounds/Weather/Crickets.wav': chirps(5, 0.5, 4200.0, 12.0),
        'Data/Sounds/Weather/Frogs.wav': chirps(6, 0.5, 420.0, 3.0),
        'Data/Sounds/Weather/Thunder1.wav': thunder(7, 0.75),
        'Data/Sounds/Weather/Thunder2.wav': thunder(8, 1.0),
        'Data/World/Levels/Kansas/Ambience.wav': noise(9, 0.5, 0.3, 0.9),
    }
    textures = {
        'Data/Sky/Clouds/Cloud.tga': (8, 8, lambda x, y: (250, 250, 250, 40 + 20 * ((x + y) % 4))),
        'Data/Sky/Rainbow.tga': (8, 2, lambda x, y: (255 - 30 * x, 30 * x, 120, 160)),
        'Data/Sky/Lightning.tga': (2, 8, lambda x, y: (230, 230, 255, 255)),
        'Data/Fx/Raindrop.tga': (2, 4, lambda x, y: (180, 190, 220, 140)),
        'Data/Fx/Snowflake.tga': (4, 4, lambda x, y: (255, 255, 255, 200 if (x + y) % 2 else 90)),
        'Data/Fx/Splash.tga': (4, 4, lambda x, y: (200, 210, 230, 120)),
        'Data/CommonFX/BulletMarks/Paper/Bullet.tga':
            (4, 4, lambda x, y: (20, 15, 10, 255 if 1 <= x <= 2 and 1 <= y <= 2 else 90)),
        # An arrow's hole in paper: dark, with a torn rim.
        'Data/CommonFX/BulletMarks/Paper/Arrow.tga':
            round_mark(32, 0.3, (25, 18, 12), 0.4, (70, 55, 40), 210,
                       lambda a: 0.6 + 0.06 * math.sin(3 * a) + 0.05 * math.sin(8 * a + 1.0)),
        # A wound on an animal's hide: the hole, soaked in blood round it, the
        # blood thinning out raggedly into the hair.
        'Data/CommonFX/BulletMarks/Animal/Wound.tga':
            round_mark(32, 0.16, (30, 5, 4), 0.38, (105, 12, 9), 235,
                       lambda a: 0.7 + 0.07 * math.sin(3 * a) + 0.06 * math.sin(7 * a + 2.0) +
                       0.04 * math.sin(13 * a + 1.0)),
    }
    for rel, samples in sounds.items():
        path = os.path.join(game, *rel.split('/'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(wav_bytes(samples))
    for rel, (w, h, pixel) in textures.items():
        path = os.path.join(game, *rel.split('/'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(tga_bytes(w, h, pixel))


if __name__ == '__main__':
    main()
