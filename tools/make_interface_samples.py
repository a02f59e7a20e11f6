#!/usr/bin/env python3
"""Writes the interface's pictures and its small 3D files into Game/:

  Data/Interface/2D/Common/   the eight textures the interface preloads (slot
                              backgrounds of two sizes, the antlered and antlerless
                              marks with their glows, the yes/no overlays), the
                              four stance icons and the mouse pointer
  Data/Interface/2D/Screens/  the main menu's backdrop, the splash picture and the
                              four faces of the hunt button, the server-list
                              service's mark of the join page, the publisher's and
                              the developer's marks of the start-up splashes and
                              the closing screen's picture
  Data/Interface/2D/Crosshair/Crosshair.pcx
  Data/Interface/3D/Common/   the wind arrow model, its light and the empty fog
  Data/World/RenderFX/Demo_Level.rfx, Data/Hunters/Common/Interface/HunterLights.j3d
                              the render settings and lights of the 3D views
  the item folders            each item's icon ("icon.tex", "icon1.tex" for its first
                              texture variant, "icon2.tex" for a second), its glow
                              and a weapon's bullet
  Data/Items/Rifle_Scope_3_9/Overlay.tex, Data/Items/Binoculars_10_25/Overlay.tex
                              the optics' screen masks the HUD lays over the view
  Data/World/Levels/Kansas/Scrshot.tex   the level's picture on the location page
  Data/Interface/2D/Setup/    the spin arrows, check box, slider and scroll bar parts
                              of the set-up pages
  Data/Credits.txt            the credits page's text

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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lowpoly import Surface  # noqa: E402
from make_console_images import pcx_rgb, tga_rgba  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- writers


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
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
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
    # The label's room right of the crosshair is 140 pixels: a longer word gets
    # smaller letters rather than running off the button.
    scale = 6
    while scale > 1 and text_mask(label, scale)[0] > 140:
        scale -= 1
    tw, th, inside = text_mask(label, scale)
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


def start_marker():
    """The start-point marker: a red ring with a dark rim and a dot, on clear."""
    def px(x, y):
        d = math.hypot(x + 0.5 - 16.0, y + 0.5 - 16.0)
        if 9.0 <= d <= 13.0:
            return (232, 44, 28, 255)
        if 8.0 <= d < 9.0 or 13.0 < d <= 14.5:
            return (24, 10, 6, 255)
        if d <= 3.0:
            return (250, 236, 200, 255)
        if d <= 4.2:
            return (24, 10, 6, 255)
        return (0, 0, 0, 0)
    return 32, 32, px


def crosshair(x, y):
    d = abs(x - 15.5) + 0.0
    on = (abs(x - 15.5) < 1.0 and (y < 12 or y > 19)) or (abs(y - 15.5) < 1.0 and (x < 12 or x > 19))
    return (255, 255, 255) if on and d < 16 else (0, 0, 0)


# ---- the join page: the server-list service's mark


def listwell_logo():
    """The server-list service's mark: its name on a blue plate."""
    w, h = 128, 40
    mw, mh, inside = text_mask("LISTWELL", 2)

    def px(x, y):
        d = rounded_box(x, y, w, h, 8)
        if d > 0:
            return (0, 0, 0, 0)
        base = mix((40, 84, 150), (18, 40, 86), y / float(h))
        if d > -2.0:
            base = (200, 214, 240)
        tx, ty = x - (w - mw) // 2, y - (h - mh) // 2
        if inside(tx, ty):
            base = (250, 250, 250)
        return tuple(clamp(c) for c in base) + (255,)
    return w, h, px


def join_page_pictures(root):
    texture(root, "Data/Interface/2D/Screens/Listwell_Logo.tex", listwell_logo())


# ---- the start-up splashes and the closing screen


def publisher_mark():
    """The publisher's mark on the first splash: a gold ring around a sun rising
    behind two hills, under a night-blue sky, on clear."""
    size = 128
    c = size / 2.0

    def px(x, y):
        cx, cy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(cx, cy)
        cover = 1.0 - smooth(58.8, 60.2, r)
        if cover <= 0.0:
            return (0, 0, 0, 0)
        if r > 51.5:
            col = mix((250, 218, 130), (176, 128, 52), (cy + c) / size)
            if r < 53.0:
                col = mix(col, (40, 30, 14), 0.6)
        else:
            col = mix((20, 30, 66), (120, 84, 96), smooth(-50.0, 20.0, cy))
            sun = math.hypot(cx, cy - 8.0)
            if sun < 20.0:
                col = mix((255, 236, 170), (248, 190, 96), sun / 20.0)
            elif sun < 30.0:
                col = mix((250, 196, 110), col, smooth(20.0, 30.0, sun))
            if cy > 12.0 + 9.0 * math.sin(cx * 0.055 + 0.8):
                col = (58, 56, 74)
            if cy > 24.0 + 7.0 * math.sin(cx * 0.08 + 2.6):
                col = (28, 30, 40)
        return tuple(clamp(v) for v in col) + (clamp(255 * cover),)
    return size, size, px


def fern_leaflets():
    """The strokes of one fern frond in a 128 x 128 picture: a stem bending to
    the upper right and leaflets on both sides, shorter towards its tip."""
    p0, p1, p2 = (36.0, 112.0), (42.0, 44.0), (96.0, 20.0)

    def at(t):
        u = 1.0 - t
        return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])

    lines = []
    steps = 24
    for i in range(steps):
        a, b = at(i / float(steps)), at((i + 1) / float(steps))
        lines.append((a[0], a[1], b[0], b[1], 2.2 - 1.2 * i / steps))
    for i in range(15):
        t = 0.1 + 0.058 * i
        x, y = at(t)
        nx, ny = at(min(t + 0.01, 1.0))
        heading = math.atan2(ny - y, nx - x)
        length = 30.0 * (1.0 - t) + 4.0
        for side in (-1.0, 1.0):
            turn = heading + side * math.radians(58.0)
            lines.append((x, y, x + math.cos(turn) * length, y + math.sin(turn) * length,
                          2.6 * (1.0 - t) + 1.0))
    return lines


def developer_mark():
    """The developer's mark on the second splash: a fern frond in a thin green
    ring, on clear."""
    size = 128
    lines = fern_leaflets()

    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        d = min(segment_distance(fx, fy, *l[:4]) - l[4] for l in lines)
        leaf = 1.0 - smooth(-0.6, 0.6, d)
        r = math.hypot(fx - 64.0, fy - 64.0)
        ring = 1.0 - smooth(1.4, 2.6, abs(r - 60.0))
        if leaf <= 0.0 and ring <= 0.0:
            return (0, 0, 0, 0)
        col = mix((150, 210, 110), (52, 120, 60), fy / 128.0) if leaf >= ring else (120, 170, 96)
        return tuple(clamp(v) for v in col) + (clamp(255 * max(leaf, ring)),)
    return size, size, px


def buck_strokes():
    """A buck standing broadside facing right, as strokes (x0, y0, x1, y1, width)
    and ellipses (x, y, rx, ry) in the closing picture; his hooves stand on
    y = 186."""
    strokes = [
        # legs, a little bent at the hocks and knees
        (92, 164, 89, 175, 2.4), (89, 175, 90, 186, 1.6), (98, 165, 97, 176, 2.2),
        (97, 176, 98, 186, 1.5), (122, 166, 123, 176, 2.0), (123, 176, 123, 186, 1.5),
        (127, 166, 129, 176, 2.0), (129, 176, 131, 186, 1.5),
        # the neck, thick at the shoulders, and the muzzle
        (121, 155, 134, 141, 5.0), (134, 141, 137, 138, 3.6), (139, 140, 146, 143, 2.2),
        # the ears and the tail
        (136, 136, 131, 132, 1.5), (85, 152, 81, 157, 1.8),
        # the antlers: two beams sweeping back and up, tines standing from them
        (137, 135, 133, 124, 1.2), (133, 124, 126, 116, 1.1), (126, 116, 121, 110, 0.9),
        (131, 122, 130, 113, 0.9), (128, 118, 126, 109, 0.8),
        (139, 135, 140, 125, 1.2), (140, 125, 136, 116, 1.0), (139, 122, 144, 115, 0.8),
        (137, 119, 138, 111, 0.8),
    ]
    ellipses = [(108, 159, 20, 8.5), (123, 157, 8, 9), (92, 157, 8, 8), (139, 139, 5, 3.6)]
    return strokes, ellipses


def closing_picture():
    """The closing screen: a moonlit evening over the hills, a buck on the near
    ridge looking out over the valley."""
    w, h = 320, 240
    strokes, ellipses = buck_strokes()

    def ridge(x, base, amp, freq, phase):
        return base + amp * (math.sin(x * freq + phase) * 0.6 + math.sin(x * freq * 2.1 + phase * 1.3) * 0.4)

    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        sky = mix((12, 18, 46), (176, 96, 70), smooth(0.1, 0.72, fy / float(h)))
        moon = math.hypot(fx - 246.0, fy - 52.0)
        if moon < 13.0:
            sky = (246, 240, 214)
        elif moon < 40.0:
            sky = mix((110, 110, 130), sky, smooth(13.0, 40.0, moon))
        star = (x * 73856093 ^ y * 19349663) % 997
        if star == 0 and fy < 120.0 and moon > 40.0:
            sky = (230, 230, 240)
        col = sky
        if fy > ridge(fx, 150, 9, 0.024, 2.1):
            col = (70, 54, 72)
        if fy > ridge(fx, 170, 7, 0.04, 0.3):
            col = (40, 34, 46)
        near = 186.0 + 10.0 * smooth(150.0, 320.0, fx) + 2.0 * math.sin(fx * 0.09)
        body = min(((fx - x) / rx) ** 2 + ((fy - y) / ry) ** 2 for x, y, rx, ry in ellipses)
        d = min(segment_distance(fx, fy, *l[:4]) - l[4] for l in strokes)
        if fy > near or body < 1.0 or d < 0.0:
            col = (12, 12, 16)
        elif d < 0.8:
            col = mix((12, 12, 16), col, d / 0.8)
        return tuple(clamp(v) for v in col) + (255,)
    return w, h, px


def splash_pictures(root):
    screens = "Data/Interface/2D/Screens/"
    texture(root, screens + "Olvex.tex", publisher_mark())
    texture(root, screens + "Fernwick.tex", developer_mark())
    texture(root, screens + "Closing.tex", closing_picture())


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



# ---- the HUD's optics masks, laid over the whole view while optics are at the eye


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


def write_hud_optics(root):
    texture(root, "Data/Items/Rifle_Scope_3_9/Overlay.tex", optics_mask([(160, 120, 118)], True))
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


# ---- the hunt set-up pages: item icons, the level's screenshot, the widgets


SETUP_ITEMS = {
    # folder: (wide icon, colour, strokes in a 64-high picture, bullet)
    "Weapons/BoltRifle2": (True, (196, 150, 96), [(6, 30, 92, 30), (6, 33, 92, 33), (88, 34, 122, 44),
                                                  (88, 31, 122, 38), (122, 38, 122, 46), (76, 35, 68, 44),
                                                  (40, 22, 70, 22), (44, 22, 44, 28), (66, 22, 66, 28)], True),
    "Weapons/Crossbow": (True, (170, 190, 120), [(20, 32, 116, 32), (28, 10, 22, 32), (22, 32, 28, 54),
                                                 (28, 10, 40, 32), (28, 54, 40, 32), (96, 34, 108, 46),
                                                 (116, 28, 116, 40)], True),
    "Items/Rifle_Scope_3_9": (False, (120, 170, 210), [(8, 32, 56, 32), (8, 28, 8, 36), (56, 26, 56, 38),
                                                       (24, 24, 24, 32), (40, 24, 40, 32)], False),
    "Items/Binoculars_10_25": (False, (150, 190, 150), [(16, 14, 16, 46), (24, 14, 24, 46), (40, 14, 40, 46),
                                                        (48, 14, 48, 46), (24, 24, 40, 24), (16, 46, 24, 46),
                                                        (40, 46, 48, 46)], False),
    "Items/Blind1": (False, (150, 176, 110), [(8, 54, 32, 10), (32, 10, 56, 54), (8, 54, 56, 54),
                                              (26, 54, 32, 36), (32, 36, 38, 54)], False),
    "Items/TreeStand1": (False, (200, 170, 120), [(20, 58, 26, 10), (34, 58, 40, 10), (22, 46, 36, 46),
                                                  (24, 34, 38, 34), (25, 22, 39, 22), (40, 12, 54, 12),
                                                  (54, 12, 54, 20)], False),
    "Items/Tripod1": (False, (190, 180, 150), [(32, 18, 14, 58), (32, 18, 50, 58), (32, 18, 32, 58),
                                               (18, 14, 46, 14), (22, 30, 42, 30)], False),
    "Items/DeerFood": (False, (230, 200, 120), [(18, 16, 46, 16), (18, 16, 14, 54), (46, 16, 50, 54),
                                                (14, 54, 50, 54), (24, 30, 40, 30), (24, 38, 40, 38)], False),
    "Items/GPS": (False, (130, 210, 170), [(20, 12, 44, 12), (20, 12, 20, 56), (44, 12, 44, 56),
                                           (20, 56, 44, 56), (24, 18, 40, 18), (24, 36, 40, 36), (40, 4, 40, 12)], False),
    "Items/Grunt_Call": (False, (210, 170, 110), [(8, 34, 50, 30), (8, 40, 50, 36), (50, 28, 58, 24),
                                                  (50, 38, 58, 42), (8, 34, 8, 40)], False),
    "Items/Map": (False, (220, 210, 160), [(8, 14, 24, 10), (24, 10, 40, 14), (40, 14, 56, 10), (56, 10, 56, 50),
                                           (56, 50, 40, 54), (40, 54, 24, 50), (24, 50, 8, 54), (8, 54, 8, 14),
                                           (24, 10, 24, 50), (40, 14, 40, 54)], False),
    "Items/Scent_Stomper": (False, (200, 150, 190), [(24, 20, 40, 20), (24, 20, 22, 56), (40, 20, 42, 56),
                                                     (22, 56, 42, 56), (28, 10, 36, 10), (28, 10, 28, 20),
                                                     (36, 10, 36, 20)], False),
    "Vehicles/ATV": (False, (220, 140, 80), [(10, 36, 54, 36), (16, 28, 46, 28), (30, 20, 30, 28),
                                             (22, 20, 38, 20), (14, 46, 22, 46), (42, 46, 50, 46),
                                             (14, 42, 14, 50), (50, 42, 50, 50)], False),
    "Vehicles/Mildred": (False, (190, 140, 100), [(12, 26, 44, 26), (12, 26, 10, 54), (20, 28, 20, 54),
                                                  (38, 28, 38, 54), (44, 26, 46, 54), (44, 26, 54, 12),
                                                  (54, 12, 58, 18), (10, 28, 4, 40)], False),
}


def setup_icon(wide, colour, lines, glow=False, tint=1.0):
    w = 128 if wide else 64
    body = tuple(clamp(c * tint) for c in colour)

    def px(x, y):
        d = strokes(x + 0.5, y + 0.5, lines)
        if glow:
            return (255, 214, 90, clamp(255 * (1.0 - smooth(0.0, 10.0, d)) * 0.8))
        a = 1.0 - smooth(2.6, 4.0, d)
        rim = 1.0 - smooth(3.6, 5.4, d)
        if a <= 0.0 and rim <= 0.0:
            return (0, 0, 0, 0)
        col = mix((16, 12, 8), body, a)
        return tuple(clamp(c) for c in col) + (clamp(255 * max(a, rim)),)
    return w, 64, px


def setup_bullet():
    def px(x, y):
        d = strokes(x + 0.5, y + 0.5, [(8, 4, 8, 24)])
        tip = y < 9
        a = 1.0 - smooth(2.4, 3.6, d)
        col = (214, 170, 90) if not tip else (196, 120, 80)
        return col + (clamp(255 * a),)
    return 16, 28, px


def prairie_shot():
    """The Kansas screenshot: a creek bottom under a blue sky, golden grass, a line of
    dark trees and the rail line's embankment."""
    w, h = 320, 200

    def px(x, y):
        t = y / float(h)
        col = mix((120, 170, 222), (206, 224, 236), smooth(0.0, 0.45, t))
        hill = 96 + 8 * math.sin(x * 0.02 + 0.7) + 4 * math.sin(x * 0.071)
        if y > hill:
            col = mix((210, 176, 92), (150, 124, 60), smooth(hill, 200, y))
        cell = int(x // 9)
        tree_top = 82 + 10 * abs(math.sin(cell * 7.13)) + 4 * math.sin(x * 0.3)
        if 40 < x < 250 and tree_top < y < 112:
            col = (44, 70, 40) if (x + int(y)) % 7 else (36, 58, 34)
        rail = 134 + x * 0.12
        if rail - 3 < y < rail + 3:
            col = (92, 80, 70)
        if abs(y - (rail - 1)) < 0.7:
            col = (60, 56, 54)
        creek = 168 + 10 * math.sin(x * 0.03 + 1.1)
        if abs(y - creek) < 5 - 2 * math.sin(x * 0.05):
            col = (86, 128, 160)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def widget(kind):
    if kind in ("Spin_Up", "Spin_Down", "Scroll_Up", "Scroll_Down"):
        up = kind.endswith("Up")

        def px(x, y):
            cy = (y + 0.5) / 32.0
            if not up:
                cy = 1.0 - cy
            half = (cy - 0.2) * 0.75
            inside = 0.2 < cy < 0.85 and abs((x + 0.5) / 32.0 - 0.5) < half
            plate = rounded_box(x, y, 32, 32, 5) < 0
            if inside:
                return (255, 255, 255, 255)
            return (60, 64, 52, 220) if plate else (0, 0, 0, 0)
        return 32, 32, px
    if kind == "Check_Box":
        def px(x, y):
            d = rounded_box(x, y, 32, 32, 4)
            if d > 0:
                return (0, 0, 0, 0)
            return (255, 255, 255, 255) if d > -3 else (20, 22, 18, 230)
        return 32, 32, px
    if kind == "Check_Mark":
        lines = [(7, 17, 13, 24), (13, 24, 25, 8)]

        def px(x, y):
            a = 1.0 - smooth(2.0, 3.2, strokes(x + 0.5, y + 0.5, lines))
            return (255, 255, 255, clamp(255 * a))
        return 32, 32, px
    if kind in ("Slider_Track", "Scroll_Track"):
        w, h = (128, 16) if kind == "Slider_Track" else (16, 128)

        def px(x, y):
            # A slider's track is a groove in the middle of its height, so the
            # sliders of rows one under another read as separate bars.
            d = rounded_box(x, y - 4, w, 8, 4) if w > h else rounded_box(x, y, w, h, 6)
            if d > 0:
                return (0, 0, 0, 0)
            t = x / float(w) if w > h else 0.5
            col = mix((150, 190, 220), (70, 80, 96), t) if w > h else (40, 44, 36)
            return tuple(clamp(c) for c in col) + (235,)
        return w, h, px
    if kind in ("Slider_Thumb", "Scroll_Mark"):
        def px(x, y):
            # A slider's thumb keeps a clear edge above and below it.
            d = rounded_box(x, y - 2, 16, 28, 5) if kind == "Slider_Thumb" else \
                rounded_box(x, y, 16, 32, 5)
            if d > 0:
                return (0, 0, 0, 0)
            return (255, 255, 255, 255) if d > -2.5 else (200, 188, 150, 255)
        return 16, 32, px
    raise ValueError(kind)


CREDITS_TEXT = """>QUARROW
<
A deer hunting game
*
>Design and programming
<The Quarrow team
*
>Hunting areas
<Kansas prairie and creek bottoms
*
>Animals
<Whitetail deer, mallards,
<ospreys and trout
*
>Pictures, sounds and music
<Made by the game's own tools
*
>Thanks
<Everyone who walked the fields with us
*
*Good hunting!
"""


# Items with more than one texture variant (their "Tex\SkinN.tex"): an icon for each,
# "icon1.tex", "icon2.tex", ..., the HUD's action icon showing the chosen one.
ICON_VARIANTS = {"Vehicles/ATV": 2, "Vehicles/Mildred": 2}
VARIANT_TINTS = (1.08, 0.78)


def setup_page_samples(root):
    for folder, (wide, colour, lines, bullet) in sorted(SETUP_ITEMS.items()):
        base = "Data/" + folder + "/"
        texture(root, base + "icon.tex", setup_icon(wide, colour, lines))
        for n in range(1, ICON_VARIANTS.get(folder, 1) + 1):
            texture(root, base + "icon%d.tex" % n,
                    setup_icon(wide, colour, lines, tint=VARIANT_TINTS[n - 1]))
        texture(root, base + "icon_glow.tex", setup_icon(wide, colour, lines, glow=True))
        if bullet:
            texture(root, base + "bullet.tex", setup_bullet())
    texture(root, "Data/World/Levels/Kansas/Scrshot.tex", prairie_shot())
    for kind in ("Spin_Up", "Spin_Down", "Scroll_Up", "Scroll_Down", "Check_Box", "Check_Mark",
                 "Slider_Track", "Slider_Thumb", "Scroll_Track", "Scroll_Mark"):
        texture(root, "Data/Interface/2D/Setup/%s.tex" % kind, widget(kind))
    write(root, "Data/Credits.txt", CREDITS_TEXT)


# ---- the trophy room (its model, its textures and the score sheets)
#
# Units are tenths of a metre, like the deer. The room is a hall 12.4 m wide with
# three walls of stands: the whitetail stands along the left wall, the blacktail
# stands along the back wall, the mule deer stands along the right wall. Each
# stand is a pedestal with a helper "Base <species> <class>" on its top whose N
# axis points to the wall (a trophy turned 180 degrees in it faces the room),
# and a helper "Camera <species> <class>" where the camera looks at it from,
# aimed a little to the right of the stand so the trophy shows left of the
# information panel.

TROPHY_FONT = dict(FONT)
TROPHY_FONT.update({
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
})

TROPHY_SPECIES = [("WTD", "WHITETAIL"), ("BTD", "BLACKTAIL"), ("MD", "MULE DEER")]
TROPHY_CLASSES = ["typical", "non-typical", "antlerless"]
TROPHY_ROOM_TEX = "Data\\Interface\\3D\\Common\\"


def trophy_text_mask(text, scale):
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
        return TROPHY_FONT[text[index]][int(y) // scale][col] == "1"

    return width, height, inside


def grain(x, y, seed):
    """A fixed wood grain value 0..1 (sums of sines, no randomness)."""
    return 0.5 + 0.25 * math.sin(y * 0.21 + math.sin(x * 0.11 + seed) * 2.3) + \
        0.25 * math.sin(y * 0.05 + x * 0.013 + seed * 1.7)


def wood_panels(w=256, h=128):
    def px(x, y):
        panel = x % 64
        g = grain(x, y, x // 64)
        col = mix((92, 54, 30), (128, 80, 44), g)
        if panel < 3 or panel > 60 or y < 4 or y > h - 5:
            col = (58, 34, 20)
        elif 8 < panel < 56 and 10 < y < h - 11 and (panel in (9, 55) or y in (11, h - 12)):
            col = (150, 104, 60)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def floor_planks(w=256, h=256):
    def px(x, y):
        plank = x // 32
        offset = (plank * 97) % 256
        g = grain(y + offset, x, plank)
        col = mix((74, 46, 28), (106, 68, 38), g)
        if x % 32 in (0, 31) or (y + offset) % 256 in (0, 1):
            col = (40, 24, 14)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def pedestal_wood(w=64, h=64):
    def px(x, y):
        col = mix((40, 24, 16), (62, 36, 22), grain(x * 2, y, 3))
        if x < 2 or y < 2 or x > w - 3 or y > h - 3:
            col = (150, 118, 60)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def species_sign(name):
    w, h = 256, 48
    tw, th, inside = trophy_text_mask(name, 4)
    ox, oy = (w - tw) // 2, (h - th) // 2

    def px(x, y):
        d = rounded_box(x, y, w, h, 8)
        col = mix((40, 54, 34), (26, 36, 22), y / float(h))
        if d > -3:
            col = (196, 160, 84)
        if inside(x - ox, y - oy):
            col = (240, 220, 160)
        elif inside(x - ox - 2, y - oy - 2):
            col = mix(col, (0, 0, 0), 0.6)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


POINT_SHEET_TYPICAL = [(64, 240, 96, 150), (96, 150, 104, 60), (192, 240, 160, 150), (160, 150, 152, 60),
                       (90, 180, 70, 140), (98, 130, 78, 90), (102, 96, 86, 56),
                       (166, 180, 186, 140), (158, 130, 178, 90), (154, 96, 170, 56)]
POINT_SHEET_EXTRA = [(80, 210, 52, 212), (176, 210, 206, 214), (100, 120, 118, 132), (156, 120, 138, 134)]


def point_sheet(title, abnormal):
    w, h = 256, 320
    species, kind = title
    tw, th, inside = trophy_text_mask(species, 2)
    ow, oh, inside2 = trophy_text_mask(kind, 2)
    ox, oy = (w - tw) // 2, 10
    ox2 = (w - ow) // 2
    lines = POINT_SHEET_TYPICAL + (POINT_SHEET_EXTRA if abnormal else [])
    labels = [("A", 124, 50), ("F", 116, 110), ("G1", 60, 150), ("G2", 66, 100), ("G3", 76, 64),
              ("H1", 96, 222), ("H2", 108, 186)]
    masks = [(trophy_text_mask(text, 2), lx, ly) for text, lx, ly in labels]

    def px(x, y):
        col = mix((236, 226, 196), (214, 200, 164), y / float(h))
        col = mix(col, (200, 186, 150), 0.3 * grain(x, y, 5))
        if x < 4 or y < 4 or x > w - 5 or y > h - 5:
            col = (110, 84, 46)
        d = strokes(x + 0.5, y + 0.5, lines)
        if d < 3.5:
            col = mix((92, 70, 44), col, smooth(2.0, 3.5, d))
        if abs(y - 47) <= 1 and 40 <= x <= 216 and y > 40:
            col = (150, 40, 30)
        if y >= 258 and y <= 306 and 16 <= x <= 240 and ((y - 258) % 12 == 0 or x in (16, 100, 170, 240)):
            col = (120, 100, 70)
        if inside(x - ox, y - oy) or inside2(x - ox2, y - 26):
            col = (60, 40, 24)
        for (mw, mh, minside), lx, ly in masks:
            if minside(x - lx, y - ly):
                col = (150, 40, 30)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def trophy_stand_places():
    """(species, class, base position, base yaw, towards the room) of the nine stands."""
    out = []
    for c, z in enumerate((6, 34, 62)):  # the left wall
        out.append((0, c, (-46.0, 4.0, float(z)), 270.0, (1.0, 0.0, 0.0)))
    for c, x in enumerate((-26, 0, 26)):  # the back wall
        out.append((1, c, (float(x), 4.0, 88.0), 0.0, (0.0, 0.0, -1.0)))
    for c, z in enumerate((62, 34, 6)):  # the right wall
        out.append((2, c, (46.0, 4.0, float(z)), 90.0, (-1.0, 0.0, 0.0)))
    return out


def trophy_camera(base, inward):
    """Position and pitch/yaw of the camera that shows the stand at base."""
    centre = (base[0], base[1] + 9.0, base[2])
    cam = (base[0] + inward[0] * 62.0, 25.0, base[2] + inward[2] * 62.0)
    d0 = [centre[i] - cam[i] for i in range(3)]
    # The camera's right: up x direction; the aim goes 11 units to the right.
    right = (d0[2], 0.0, -d0[0])
    n = math.hypot(right[0], right[2])
    aim = (centre[0] + right[0] / n * 11.0, centre[1], centre[2] + right[2] / n * 11.0)
    d = [aim[i] - cam[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    pitch = math.degrees(math.asin(d[1] / length))
    yaw = math.degrees(math.atan2(d[0], d[2])) % 360.0
    return cam, pitch, yaw


def tiled_box(surface, mn, mx, tile=None):
    """A box whose every face carries the texture: once per face (tile None) or
    repeated every `tile` units, unlike the lowpoly box, whose top and bottom
    faces read one row of it."""
    x0, y0, z0 = mn
    x1, y1, z1 = mx
    faces = [  # corners in order, and the two axes the texture runs along
        ([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], 0, 1),  # +z
        ([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], 0, 1),  # -z
        ([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)], 2, 1),  # +x
        ([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], 2, 1),  # -x
        ([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], 0, 2),  # +y
        ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], 0, 2),  # -y
    ]
    for corners, a, b in faces:
        lo_a = min(c[a] for c in corners)
        lo_b = min(c[b] for c in corners)
        span_a = max(c[a] for c in corners) - lo_a or 1.0
        span_b = max(c[b] for c in corners) - lo_b or 1.0
        idx = []
        for c in corners:
            if tile:
                uv = ((c[a] - lo_a) / tile, 1.0 - (c[b] - lo_b) / tile)
            else:
                uv = ((c[a] - lo_a) / span_a, 1.0 - (c[b] - lo_b) / span_b)
            idx.append(surface.vertex(c, uv))
        surface.quad(idx[0], idx[1], idx[2], idx[3])


def trophy_room_model():
    def f(v):
        s = ("%.3f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s

    def mesh(name, texture, surface, sphere):
        lines = ['mesh "%s"' % name, '  material "%s" "%s%s"' % (name, TROPHY_ROOM_TEX, texture),
                 "  sphere %s" % " ".join(f(v) for v in sphere)]
        return lines + surface.lines()

    L = ["j3d 1", "bounds -64 -1 -32 64 43 104", "lowest -1"]
    for species, cls, base, yaw, inward in trophy_stand_places():
        tag, _ = TROPHY_SPECIES[species]
        # Turned a further 55 degrees, so a trophy at its usual 200 shows its flank.
        L.append('helper "Base %s %s" %s %s %s 0 %s 0' % (tag, TROPHY_CLASSES[cls], f(base[0]), f(base[1]),
                                                         f(base[2]), f((yaw + 55.0) % 360.0)))
        cam, pitch, cyaw = trophy_camera(base, inward)
        L.append('helper "Camera %s %s" %s %s %s %s %s 0' % (tag, TROPHY_CLASSES[cls], f(cam[0]), f(cam[1]),
                                                            f(cam[2]), f(pitch), f(cyaw)))
    floor = Surface()
    tiled_box(floor, (-62, -1, -30), (62, 0, 102), 40.0)
    L += mesh("Floor", "TrophyRoom_Floor.tex", floor, (0, 0, 36, 95))
    walls = Surface()
    tiled_box(walls, (-64, 0, -32), (-62, 42, 104), 42.0)
    tiled_box(walls, (62, 0, -32), (64, 42, 104), 42.0)
    tiled_box(walls, (-62, 0, 102), (62, 42, 104), 42.0)
    tiled_box(walls, (-62, 0, -32), (62, 42, -30), 42.0)
    L += mesh("Walls", "TrophyRoom_Wall.tex", walls, (0, 21, 36, 100))
    ceiling = Surface()
    tiled_box(ceiling, (-64, 42, -32), (64, 43, 104), 16.0)
    L += mesh("Ceiling", "TrophyRoom_Ceiling.tex", ceiling, (0, 42, 36, 95))
    stands = Surface()
    for species, cls, base, yaw, inward in trophy_stand_places():
        x, y, z = base
        tiled_box(stands, (x - 11, 0, z - 11), (x + 11, y, z + 11))
        tiled_box(stands, (x - 12, 0, z - 12), (x + 12, 0.8, z + 12))
    L += mesh("Pedestals", "TrophyRoom_Pedestal.tex", stands, (0, 2, 50, 80))
    for species, (tag, name) in enumerate(TROPHY_SPECIES):
        sign = Surface()
        if species == 0:
            sign.panel([(-61.9, 36, 24), (-61.9, 36, 60), (-61.9, 28, 60), (-61.9, 28, 24)])
        elif species == 1:
            sign.panel([(-18, 36, 101.9), (18, 36, 101.9), (18, 28, 101.9), (-18, 28, 101.9)])
        else:
            sign.panel([(61.9, 36, 60), (61.9, 36, 24), (61.9, 28, 24), (61.9, 28, 60)])
        L += mesh("Sign %s" % tag, "TrophyRoom_Sign%s.tex" % tag, sign, (0, 32, 42, 100))
    L.append("end")
    return "\n".join(L) + "\n"


def ceiling_boards(w=64, h=64):
    def px(x, y):
        col = mix((150, 136, 110), (170, 156, 126), grain(x, y * 3, 9))
        if y % 16 == 0:
            col = (96, 84, 66)
        return tuple(clamp(c) for c in col) + (255,)
    return w, h, px


def write_trophy_room(root):
    common = "Data/Interface/3D/Common/"
    write(root, common + "trophyroom.j3d", trophy_room_model())
    texture(root, common + "TrophyRoom_Floor.tex", floor_planks())
    texture(root, common + "TrophyRoom_Wall.tex", wood_panels())
    texture(root, common + "TrophyRoom_Ceiling.tex", ceiling_boards())
    texture(root, common + "TrophyRoom_Pedestal.tex", pedestal_wood())
    for tag, name in TROPHY_SPECIES:
        texture(root, common + "TrophyRoom_Sign%s.tex" % tag, species_sign(name))
    screens = "Data/Interface/2D/Screens/"
    texture(root, screens + "pointsheet_WTDtypical.tex", point_sheet(("WHITETAIL", "TYPICAL"), False))
    texture(root, screens + "pointsheet_WTDnon-typical.tex", point_sheet(("WHITETAIL", "NON-TYPICAL"), True))
    texture(root, screens + "pointsheet_MDBTDtypical.tex", point_sheet(("MULE DEER", "TYPICAL"), False))
    texture(root, screens + "pointsheet_MDBTDnon-typical.tex", point_sheet(("MULE DEER", "NON-TYPICAL"), True))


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
    texture(root, "Data/Interface/2D/InGame/StartMarker.tex", start_marker())
    write(root, "Data/Interface/2D/Crosshair/Crosshair.pcx", pcx_rgb(32, 32, crosshair))
    write(root, "Data/Interface/3D/Common/WindDir.j3d", wind_arrow())
    write(root, "Data/Interface/3D/Common/WindDir.lit", WIND_LIGHT)
    write(root, "Data/Interface/3D/Common/Null.fog", NULL_FOG)
    write(root, "Data/World/RenderFX/Demo_Level.rfx", RENDER_FX)
    write(root, "Data/Hunters/Common/Interface/HunterLights.j3d", HUNTER_LIGHTS)
    write_hud_optics(root)
    setup_page_samples(root)
    join_page_pictures(root)
    splash_pictures(root)
    write_trophy_room(root)


if __name__ == "__main__":
    main()
