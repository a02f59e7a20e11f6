#!/usr/bin/env python3
"""Writes the interface's pictures and its small 3D files into Game/:

  Data/Interface/2D/Common/   the eight textures the interface preloads (slot
                              backgrounds of two sizes, the antlered and antlerless
                              marks with their glows, the yes/no overlays), the
                              four stance icons and the mouse pointer
  Data/Interface/2D/Screens/  the main menu's backdrop, the splash picture and the
                              four faces of the hunt button
  Data/Interface/2D/Crosshair/Crosshair.pcx
  Data/Interface/3D/Common/   the wind arrow model, its light and the empty fog
  Data/World/RenderFX/Demo_Level.rfx, Data/Hunters/Common/Interface/HunterLights.j3d
                              the render settings and lights of the 3D views
  Data/Items/*/, Data/Weapons/*/
                              the HUD's item pictures: each item's icon and its
                              glow (long items 128 x 64), the weapons' bullet,
                              the scope's and the binoculars' screen masks

Textures (".tex") are uncompressed 32-bit TGA, top-left origin; the PCX is 24-bit
RGB, version 5, run-length encoded (tools/make_console_images.py has the same
writers). Everything is computed from fixed numbers: running the tool again
writes the same bytes. Letters on the pictures come from a 5 x 7 pixel font kept
here.

    python3 tools/make_interface_samples.py [--root DIR]   (default: Game/ beside tools/)
"""
import argparse
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- writers


def tga_rgba(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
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


# ---- drawing helpers

def clamp(v, lo=0, hi=255):
    return max(lo, min(hi, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def rounded_box(x, y, w, h, r):
    """Signed distance to a rounded box centred in a w x h picture (negative inside)."""
    qx = abs(x + 0.5 - w / 2.0) - (w / 2.0 - r)
    qy = abs(y + 0.5 - h / 2.0) - (h / 2.0 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1.0)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def strokes(px, py, lines):
    return min(segment_distance(px, py, *l) for l in lines)


FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


def text_mask(text, scale):
    """(width, height, inside(x, y)) of text in the pixel font at a scale."""
    cell = 6 * scale
    width = len(text) * cell - scale
    height = 7 * scale

    def inside(x, y):
        if x < 0 or y < 0 or x >= width or y >= height:
            return False
        index, cx = divmod(int(x), cell)
        col = cx // scale
        if col >= 5:
            return False
        return FONT[text[index]][int(y) // scale][col] == "1"

    return width, height, inside


# ---- the pictures


def slot_background(w, h):
    def px(x, y):
        d = rounded_box(x, y, w, h, 8)
        if d > 0:
            return (0, 0, 0, 0)
        t = y / float(h)
        base = mix((46, 52, 44), (22, 26, 22), t)
        if d > -2.5:
            base = (150, 138, 96)
        return tuple(clamp(c) for c in base) + (225,)
    return w, h, px


ANTLER = [(32, 58, 32, 30), (32, 30, 18, 12), (32, 30, 46, 12), (22, 18, 12, 20), (42, 18, 52, 20),
          (26, 40, 14, 34), (38, 40, 50, 34), (18, 12, 16, 4), (46, 12, 48, 4)]
DOE = [(20, 56, 26, 30), (44, 56, 38, 30), (26, 30, 32, 22), (38, 30, 32, 22), (26, 30, 18, 14),
       (38, 30, 46, 14), (18, 14, 22, 22), (46, 14, 42, 22)]


def icon(lines, colour, width=3.2, glow=False):
    def px(x, y):
        d = strokes(x + 0.5, y + 0.5, lines)
        if glow:
            a = clamp(255 * (1.0 - smooth(0.0, 11.0, d)) * 0.85)
            return (255, 214, 90, a)
        a = clamp(255 * (1.0 - smooth(width - 1.0, width + 0.6, d)))
        return colour + (a,)
    return 64, 64, px


def overlay_yes():
    lines = [(14, 34, 27, 47), (27, 47, 51, 17)]
    return icon(lines, (70, 220, 70), 5.0)


def overlay_no():
    lines = [(16, 16, 48, 48), (48, 16, 16, 48)]
    return icon(lines, (235, 60, 50), 5.0)


STANCES = {
    "Stand": [(32, 10, 32, 12), (32, 16, 32, 36), (32, 36, 24, 58), (32, 36, 40, 58),
              (32, 20, 22, 32), (32, 20, 44, 26)],
    "Crouch": [(32, 22, 32, 24), (32, 28, 30, 42), (30, 42, 42, 48), (42, 48, 36, 58),
               (30, 42, 22, 58), (32, 32, 44, 36)],
    "Prone": [(10, 46, 12, 46), (16, 48, 40, 50), (40, 50, 56, 52), (18, 48, 26, 56)],
    "Run": [(36, 10, 36, 12), (35, 16, 30, 34), (30, 34, 20, 44), (20, 44, 22, 56),
            (30, 34, 42, 46), (42, 46, 50, 44), (34, 20, 24, 28), (34, 20, 46, 18)],
}


def stance(name):
    lines = STANCES[name]
    head = lines[0]

    def px(x, y):
        d = strokes(x + 0.5, y + 0.5, lines[1:])
        dh = math.hypot(x + 0.5 - head[0], y + 0.5 - head[1]) - 4.5
        d = min(d - 2.8, dh)
        a = clamp(255 * (1.0 - smooth(-0.8, 0.8, d)))
        return (235, 230, 210, a)
    return 64, 64, px


def hunt_face(label, top, bottom):
    w, h = 256, 96
    tw, th, inside = text_mask(label, 6)
    ox, oy = 104 + (140 - tw) // 2, (h - th) // 2

    def px(x, y):
        d = rounded_box(x, y, w, h, 22)
        if d > 0:
            return (0, 0, 0, 0)
        col = mix(top, bottom, y / float(h))
        if d > -4:
            col = (235, 214, 150)
        # The crosshair mark on the left.
        r = math.hypot(x - 52, y - 48)
        ring = abs(r - 26) < 3.5 or (r < 34 and (abs(x - 52) < 2.5 or abs(y - 48) < 2.5) and r > 10)
        if ring:
            col = (250, 244, 220)
        if inside(x - ox, y - oy):
            col = (250, 244, 220)
        elif inside(x - ox - 3, y - oy - 3):
            col = mix(col, (0, 0, 0), 0.55)
        return tuple(clamp(c) for c in col) + (240,)
    return w, h, px


def landscape(title=None):
    w, h = 320, 240
    mask = text_mask(title, 6) if title else None

    def ridge(x, base, amp, freq, phase):
        return base + amp * (math.sin(x * freq + phase) * 0.6 + math.sin(x * freq * 2.3 + phase * 1.7) * 0.4)

    def tree_line(x, y, base, step, height):
        cell = int(x // step)
        cx = cell * step + step / 2.0 + 3.0 * math.sin(cell * 12.9898)
        tall = height * (0.7 + 0.3 * abs(math.sin(cell * 78.233)))
        top = base - tall
        if y < top:
            return False
        half = (y - top) / tall * step * 0.45
        return abs(x - cx) <= half and y <= base + 2

    def px(x, y):
        t = y / float(h)
        sky = mix((236, 146, 70), (40, 46, 86), 1.0 - smooth(0.15, 0.62, t))
        sun = math.hypot(x - 228, y - 112)
        if sun < 22:
            sky = (255, 226, 150)
        elif sun < 60:
            sky = mix((255, 196, 120), sky, smooth(22, 60, sun))
        col = sky
        if y > ridge(x, 132, 10, 0.021, 1.3):
            col = (96, 70, 84)
        if y > ridge(x, 150, 8, 0.034, 4.1) or tree_line(x, y, 158, 11, 26):
            col = (52, 44, 56)
        if y > ridge(x, 176, 6, 0.05, 0.7) or tree_line(x, y, 186, 15, 44):
            col = (22, 24, 28)
        if y > 200:
            col = mix((22, 24, 28), (10, 12, 14), (y - 200) / 40.0)
        if mask:
            tw, th, inside = mask
            ox, oy = (w - tw) // 2, 40
            if inside(x - ox, y - oy):
                col = (250, 236, 196)
            elif inside(x - ox - 3, y - oy - 3):
                col = mix(col, (0, 0, 0), 0.6)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def pointer():
    """A white arrow with a dark rim, its tip at the top-left pixel."""
    outline = [(0.0, 0.0), (0.0, 26.0), (7.0, 19.5), (12.0, 30.0), (16.5, 28.0), (11.5, 18.0),
               (20.0, 18.0)]

    def inside(x, y):
        hit = False
        for i in range(len(outline)):
            (ax, ay), (bx, by) = outline[i], outline[(i + 1) % len(outline)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    def px(x, y):
        cx, cy = x + 0.5, y + 0.5
        if not inside(cx, cy):
            return (0, 0, 0, 0)
        edge = min(segment_distance(cx, cy, *outline[i], *outline[(i + 1) % len(outline)])
                   for i in range(len(outline)))
        return (20, 18, 14, 255) if edge < 1.6 else (250, 246, 232, 255)
    return 32, 32, px


def crosshair(x, y):
    d = abs(x - 15.5) + 0.0
    on = (abs(x - 15.5) < 1.0 and (y < 12 or y > 19)) or (abs(y - 15.5) < 1.0 and (x < 12 or x > 19))
    return (255, 255, 255) if on and d < 16 else (0, 0, 0)


# ---- the 3D files

def wind_arrow():
    """The HUD's wind arrow, 24 units long along z, its head at -z (so, turned by
    the wind's frame, it points where the wind blows): a six-sided shaft and a
    cone, untextured, lit by the view's light."""
    import lowpoly
    surface = lowpoly.Surface()
    surface.tube((0, 0, 12), (0, 0, -2), 1.6, 1.6)
    surface.cone((0, 0, -2), (0, 0, -12), 5.0)
    return "\n".join(["j3d 1", "bounds -5 -5 -12 5 5 12", "lowest -5", 'mesh "Arrow"',
                      '  material "Arrow" -'] + surface.lines() +
                     ["  sphere 0 0 0 12.5", "end", ""])


HUNTER_LIGHTS = """j3d 1
bounds -40 -40 -40 40 40 40
helper "@light_key" 30 40 -30 -40 45 0
helper "@light_fill" -30 10 -20 -10 -60 0
end
"""

WIND_LIGHT = """light 1
direction 0 -1 1
colour 1 1 1
intensity 1
end
"""

NULL_FOG = """fog 1
colour 0 0 0
start 0
end 100000
end
"""

RENDER_FX = """renderfx 1
ambient 0.45 0.45 0.5
end
"""


# ---- the HUD's item pictures: icons, glows, bullets and the optics' masks

# Each item's icon as strokes (x1, y1, x2, y2) with a stroke width, on a 64 x 64
# picture, or 128 x 64 for a long item (the HUD gives those a double slot).
ITEM_ICONS = {
    # folder: (width, strokes, stroke width, colour)
    "Weapons/BoltRifle2": (128, [(8, 40, 40, 34), (40, 34, 118, 26), (40, 34, 44, 44),
                                 (8, 40, 10, 48), (10, 48, 36, 42), (56, 28, 88, 24),
                                 (62, 22, 84, 19), (74, 34, 78, 40)], 3.0, (214, 190, 150)),
    "Weapons/Crossbow": (128, [(10, 36, 118, 32), (86, 10, 96, 33), (96, 33, 86, 56),
                               (86, 10, 90, 56), (10, 36, 14, 46), (50, 35, 54, 44)],
                         3.0, (200, 176, 132)),
    "Items/Binoculars_10_25": (64, [(14, 22, 14, 46), (26, 22, 26, 46), (38, 22, 38, 46),
                                    (50, 22, 50, 46), (14, 22, 26, 22), (38, 22, 50, 22),
                                    (26, 30, 38, 30), (14, 46, 26, 46), (38, 46, 50, 46)],
                               3.0, (200, 210, 220)),
    "Items/Rifle_Scope_3_9": (128, [(20, 32, 108, 32), (20, 24, 20, 40), (108, 22, 108, 42),
                                    (40, 26, 88, 26), (40, 38, 88, 38), (64, 20, 64, 26)],
                              3.0, (190, 200, 210)),
    "Items/Grunt_Call": (64, [(10, 32, 44, 26), (10, 38, 44, 34), (44, 26, 56, 20),
                              (44, 34, 56, 40), (56, 20, 56, 40)], 2.6, (196, 160, 110)),
    "Items/Scent_Stomper": (64, [(24, 20, 40, 20), (24, 20, 22, 54), (40, 20, 42, 54),
                                 (22, 54, 42, 54), (28, 12, 36, 12), (28, 12, 28, 20),
                                 (36, 12, 36, 20)], 2.6, (170, 210, 150)),
    "Items/DeerFood": (64, [(16, 22, 48, 22), (16, 22, 12, 54), (48, 22, 52, 54),
                            (12, 54, 52, 54), (24, 14, 40, 14), (24, 14, 16, 22),
                            (40, 14, 48, 22)], 2.6, (220, 190, 120)),
    "Items/Map": (64, [(10, 16, 24, 12), (24, 12, 40, 18), (40, 18, 54, 14), (54, 14, 54, 48),
                       (54, 48, 40, 52), (40, 52, 24, 46), (24, 46, 10, 50), (10, 50, 10, 16),
                       (24, 12, 24, 46), (40, 18, 40, 52)], 2.4, (226, 214, 170)),
    "Items/GPS": (64, [(20, 12, 44, 12), (44, 12, 44, 54), (44, 54, 20, 54), (20, 54, 20, 12),
                       (24, 18, 40, 18), (40, 18, 40, 36), (40, 36, 24, 36), (24, 36, 24, 18),
                       (30, 6, 30, 12)], 2.4, (150, 200, 220)),
    "Items/Blind1": (64, [(8, 54, 32, 12), (32, 12, 56, 54), (8, 54, 56, 54),
                          (22, 40, 42, 40)], 3.0, (150, 170, 110)),
    "Items/Tripod1": (64, [(18, 14, 46, 14), (32, 14, 16, 56), (32, 14, 48, 56),
                           (32, 14, 32, 56)], 3.0, (180, 170, 150)),
    "Items/TreeStand1": (64, [(22, 6, 22, 58), (42, 6, 42, 58), (22, 16, 42, 16),
                              (22, 30, 42, 30), (22, 44, 42, 44), (42, 24, 56, 24)],
                         3.0, (176, 150, 110)),
    "Vehicles/ATV": (128, [(20, 46, 44, 46), (84, 46, 108, 46), (32, 34, 96, 34), (32, 34, 20, 46),
                           (96, 34, 108, 46), (56, 34, 60, 20), (60, 20, 76, 20), (84, 28, 96, 20)],
                     3.2, (200, 120, 70)),
    "Vehicles/Mildred": (128, [(24, 30, 88, 28), (88, 28, 104, 14), (104, 14, 116, 20),
                               (30, 30, 28, 58), (44, 30, 46, 58), (76, 30, 74, 58),
                               (86, 30, 90, 58), (24, 30, 12, 44)], 3.0, (170, 120, 80)),
}


def item_icon(width, lines, stroke, colour, glow=False):
    def px(x, y):
        d = strokes(x + 0.5, y + 0.5, lines)
        if glow:
            return (255, 214, 90, clamp(255 * (1.0 - smooth(0.0, 12.0, d)) * 0.8))
        a = clamp(255 * (1.0 - smooth(stroke - 1.0, stroke + 0.6, d)))
        edge = smooth(stroke - 1.6, stroke - 0.4, d)
        return tuple(clamp(c) for c in mix(colour, (30, 26, 20), edge)) + (a,)
    return width, 64, px


def bullet():
    """A cartridge standing up, 16 x 64: brass case, copper point."""
    def px(x, y):
        cx = x + 0.5 - 8.0
        if y < 18:
            half = 4.6 * math.sqrt(max(0.0, (y + 0.5) / 18.0))
            colour = (196, 116, 70)
        elif y < 60:
            half = 5.2
            colour = (214, 178, 92)
        else:
            half = 6.0
            colour = (170, 140, 70)
        inside = abs(cx) <= half
        if not inside:
            return (0, 0, 0, 0)
        shade = 0.75 + 0.25 * math.cos(cx / max(half, 0.1) * 1.2)
        return tuple(clamp(c * shade) for c in colour) + (255,)
    return 16, 64, px


def optics_mask(holes, reticle):
    """A 320 x 240 mask stretched over the screen: opaque outside the round
    openings (each (cx, cy, r) on this picture), with a black reticle."""
    w, h = 320, 240

    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        edge = min(math.hypot(fx - cx, fy - cy) - r for cx, cy, r in holes)
        a = smooth(-6.0, 1.0, edge)
        if reticle and a < 1.0:
            # A thin cross open at the middle, with heavy posts from the sides.
            dx, dy = abs(fx - 160), abs(fy - 120)
            on = (dy < 0.6 and 10 < dx) or (dx < 0.6 and 10 < dy < 60) or (dy < 1.6 and dx > 60)
            if on:
                a = 1.0
        return (0, 0, 0, clamp(255 * a))
    return w, h, px


def write_hud_item_pictures(root):
    for folder, (width, lines, stroke, colour) in sorted(ITEM_ICONS.items()):
        base = "Data/%s/" % folder
        texture(root, base + "icon.tex", item_icon(width, lines, stroke, colour))
        texture(root, base + "icon_glow.tex", item_icon(width, lines, stroke, colour, glow=True))
    for folder in ("Weapons/BoltRifle2", "Weapons/Crossbow"):
        texture(root, "Data/%s/bullet.tex" % folder, bullet())
    texture(root, "Data/Items/Rifle_Scope_3_9/Overlay.tex", optics_mask([(160, 120, 112)], True))
    texture(root, "Data/Items/Binoculars_10_25/Overlay.tex",
            optics_mask([(112, 120, 92), (208, 120, 92)], False))


def write(root, rel, data):
    path = os.path.join(root, *rel.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data.encode("ascii") if isinstance(data, str) else data)


def texture(root, rel, picture):
    w, h, px = picture
    write(root, rel, tga_rgba(w, h, px))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(HERE), "Game"))
    root = parser.parse_args().root
    common = "Data/Interface/2D/Common/"
    texture(root, common + "BG_size1.tex", slot_background(64, 64))
    texture(root, common + "BG_size2.tex", slot_background(128, 64))
    texture(root, common + "Icon_Antler.tex", icon(ANTLER, (236, 222, 180)))
    texture(root, common + "Icon_Antler_glow.tex", icon(ANTLER, None, glow=True))
    texture(root, common + "Icon_Antlerless.tex", icon(DOE, (214, 176, 128)))
    texture(root, common + "Icon_Antlerless_glow.tex", icon(DOE, None, glow=True))
    texture(root, common + "Overlay_YEP.tex", overlay_yes())
    texture(root, common + "Overlay_NOPE.tex", overlay_no())
    texture(root, common + "Pointer.tex", pointer())
    for name in STANCES:
        texture(root, common + "Icon_HunterPos_%s.tex" % name, stance(name))
    screens = "Data/Interface/2D/Screens/"
    texture(root, screens + "icon_hunt.tex", hunt_face("HUNT", (76, 122, 48), (40, 74, 26)))
    texture(root, screens + "icon_huntonline.tex", hunt_face("ONLINE", (52, 96, 140), (26, 52, 86)))
    texture(root, screens + "icon_backhunt.tex", hunt_face("BACK", (150, 104, 40), (94, 60, 20)))
    texture(root, screens + "button_wildlife.tex", hunt_face("WATCH", (66, 120, 110), (30, 70, 64)))
    texture(root, screens + "MainMenu.tex", landscape())
    texture(root, screens + "Splash.tex", landscape("QUARROW"))
    write(root, "Data/Interface/2D/Crosshair/Crosshair.pcx", pcx_rgb(32, 32, crosshair))
    write(root, "Data/Interface/3D/Common/WindDir.j3d", wind_arrow())
    write(root, "Data/Interface/3D/Common/WindDir.lit", WIND_LIGHT)
    write(root, "Data/Interface/3D/Common/Null.fog", NULL_FOG)
    write(root, "Data/World/RenderFX/Demo_Level.rfx", RENDER_FX)
    write(root, "Data/Hunters/Common/Interface/HunterLights.j3d", HUNTER_LIGHTS)
    write_hud_item_pictures(root)


if __name__ == "__main__":
    main()
