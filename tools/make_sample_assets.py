#!/usr/bin/env python3
"""Writes the sample world assets into Game/: the sample level "Kansas" (manifest
"Level.ter" with its binary height and blend files and its two map pictures, beside
the level's profile), the models of its trees,
plants and objects, a hunter hands model and a deer model with skeletons, helper
points and kill-zone meshes, bones and morph-target animations, and the small
effect files. Everything is computed from fixed numbers, so running the tool again
writes the same bytes. Formats: see the comments at their readers,
engine/world/Model.cpp, and Animation.cpp, LevelData.cpp and Effects.cpp in
engine/world/detail/.

    python3 tools/make_sample_assets.py [--root DIR]   (default: Game/ beside tools/)
"""
import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_shapes  # noqa: E402
from lowpoly import Surface  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- the level
GRID = 128          # cells across x and z
CELL = 20.0         # world units (decimetres) per cell
HSCALE = 0.25       # world units per height sample step (exact in binary)
HALF = GRID // 2 * CELL
BASE = 50.0

HILL = (-600.0, -600.0, 500.0, 100.0)       # centre x, z, radius, height
RAMP = (400.0, 600.0, -200.0, 800.0, 200.0)  # x0, x1, z0, z1, rise (45 degrees)
POND = (-400.0, 600.0, 150.0, 40.0)         # centre x, z, radius, depth
WATER_SURFACE = 40.0
PATH_Z = (-60.0, 60.0)                      # a dirt road along x


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def ground(x, z):
    """Height of the designed ground at a corner (before quantising)."""
    h = BASE
    hx, hz, hr, hh = HILL
    d = math.hypot(x - hx, z - hz)
    if d < hr:
        h += hh * 0.5 * (1.0 + math.cos(math.pi * d / hr))
    x0, x1, z0, z1, rise = RAMP
    if z0 <= z <= z1:
        if x >= x1:
            h += rise
        elif x > x0:
            h += rise * (x - x0) / (x1 - x0)
    px, pz, pr, depth = POND
    d = math.hypot(x - px, z - pz)
    if d < pr:
        h -= depth * 0.5 * (1.0 + math.cos(math.pi * d / pr))
    return h


def corner(i, j):
    return -HALF + i * CELL, -HALF + j * CELL


def level_samples():
    out = []
    for j in range(GRID):
        for i in range(GRID):
            x, z = corner(i, j)
            out.append(max(0, min(65535, int(round(ground(x, z) / HSCALE)))))
    return out


def sample_height(samples, i, j):
    i = min(max(i, 0), GRID - 1)
    j = min(max(j, 0), GRID - 1)
    return samples[i + j * GRID] * HSCALE


def cell_slope_deg(samples, i, j):
    c = CELL
    p00 = (0.0, sample_height(samples, i, j), 0.0)
    p10 = (c, sample_height(samples, i + 1, j), 0.0)
    p11 = (c, sample_height(samples, i + 1, j + 1), c)
    p01 = (0.0, sample_height(samples, i, j + 1), c)

    def ny(a, b, d):
        u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
        v = (d[0] - a[0], d[1] - a[1], d[2] - a[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        return abs(n[1]) / math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)

    y = min(ny(p00, p10, p11), ny(p00, p11, p01))
    return math.degrees(math.acos(min(1.0, y)))


def blend_planes(samples):
    """Planes for layers 1 (Road), 2 (Rock) and 3 (Sand)."""
    dirt, rock, sand = bytearray(GRID * GRID), bytearray(GRID * GRID), bytearray(GRID * GRID)
    px, pz, pr, _ = POND
    for j in range(GRID):
        for i in range(GRID):
            k = i + j * GRID
            x, z = corner(i, j)
            cx, cz = x + CELL / 2, z + CELL / 2
            if PATH_Z[0] <= cz <= PATH_Z[1]:
                dirt[k] = 200
            if cell_slope_deg(samples, i, j) > 30.0:
                rock[k] = 255
            d = math.hypot(cx - px, cz - pz)
            if d < pr + 60.0:
                sand[k] = int(round(255 * (1.0 - smooth((d - pr) / 60.0))))
    return dirt, rock, sand


class Rand:
    """A small fixed generator (LCG) so the placement never changes."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def range(self, a, b):
        return a + (b - a) * self.next()


def good_tree_spot(samples, x, z):
    if abs(x) > HALF - 40 or abs(z) > HALF - 40:
        return False
    px, pz, pr, _ = POND
    if math.hypot(x - px, z - pz) < pr + 80:
        return False
    x0, x1, z0, z1, _ = RAMP
    if x0 - 40 <= x <= x1 + 40 and z0 - 40 <= z <= z1 + 40:
        return False
    if PATH_Z[0] - 20 <= z <= PATH_Z[1] + 20:
        return False
    if abs(x) < 120 and abs(z) < 300:   # keep the objects' clearing free
        return False
    return True


def fmt(v):
    s = ('%.4f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


TRACK_Z = -1250.0    # the rail line along the south edge (outside the world limits)
RAIL_LENGTH = 80.0


def level_vehicles_and_bottles():
    """The objects other agents take over: the rail line with a train standing on
    it (engine and two cargo cars), two cars on the dirt road, three bottles in
    the clearing, and a second salt lick."""
    obj = r'object "Data\World\Objects\%s" %d %s ground %s 0 %s 0'
    L = []
    x = -HALF + RAIL_LENGTH / 2
    while x < HALF:
        L.append(obj % (r'Rails\Rail.j3d', 105, fmt(x), fmt(TRACK_Z), 90))
        x += RAIL_LENGTH
    L += [obj % (r'Train\Locomotive.j3d', 106, '-1000', fmt(TRACK_Z), 90),
          obj % (r'Train\Cargo.j3d', 107, '-1064', fmt(TRACK_Z), 90),
          obj % (r'Train\Cargo.j3d', 107, '-1128', fmt(TRACK_Z), 90),
          obj % (r'Car\Car.j3d', 108, '-1000', '20', 90),
          obj % (r'Car\Car.j3d', 108, '1000', '-20', 270),
          obj % (r'Bottle\Bottle.j3d', 109, '0', '-200', 0),
          obj % (r'Bottle\Bottle.j3d', 109, '10', '-200', 0),
          obj % (r'Bottle\Bottle.j3d', 109, '20', '-200', 0),
          obj % (r'Hotspot\SaltLick.j3d', 104, '-300', '300', 0)]
    return L


def level_manifest(samples):
    r = Rand(20240611)
    L = ['ter 1',
         'name Kansas',
         'grid %d %d %s' % (GRID, GRID, fmt(CELL)),
         'heights Heights.bin %s 0' % fmt(HSCALE),
         'blend Blend.bin',
         r'layer 0 Grass "Data\World\Textures\Grass.tex"',
         r'layer 1 Road "Data\World\Textures\Road.tex"',
         r'layer 2 Rock "Data\World\Textures\Rock.tex"',
         r'layer 3 Sand "Data\World\Textures\Sand.tex"',
         'water Pond %s %s %s %s %s' % (fmt(POND[0] - 160), fmt(POND[1] - 160), fmt(POND[0] + 160),
                                        fmt(POND[1] + 160), fmt(WATER_SURFACE)),
         r'treetemplate Pine "Data\World\Trees\Pine.j3d"',
         r'treetemplate Oak "Data\World\Trees\Oak.j3d"']
    # single trees
    placed = 0
    while placed < 120:
        x, z = r.range(-HALF, HALF), r.range(-HALF, HALF)
        if not good_tree_spot(samples, x, z):
            continue
        t = 0 if r.next() < 0.6 else 1
        L.append('tree %d %s %s %s %s' % (t, fmt(x), fmt(z), fmt(r.range(0, 360)), fmt(r.range(0.8, 1.2))))
        placed += 1
    # clusters of both templates
    clusters = 0
    while clusters < 12:
        cx, cz = r.range(-HALF, HALF), r.range(-HALF, HALF)
        if not good_tree_spot(samples, cx, cz):
            continue
        count = 5 + int(r.next() * 4)
        for _ in range(count):
            x, z = cx + r.range(-45, 45), cz + r.range(-45, 45)
            if not good_tree_spot(samples, x, z):
                continue
            t = 0 if r.next() < 0.5 else 1
            L.append('tree %d %s %s %s %s' % (t, fmt(x), fmt(z), fmt(r.range(0, 360)), fmt(r.range(0.7, 1.3))))
        clusters += 1
    L.append(r'vegetation Bushes "Data\World\Vegetation\Bush.j3d"')
    for _ in range(24):
        x, z = r.range(-900, 900), r.range(-900, -300)
        i = int((x + HALF) // CELL)
        j = int((z + HALF) // CELL)
        L.append('plant %s %s %s 1 %s 1' % (fmt(x), fmt(sample_height(samples, i, j)), fmt(z),
                                            fmt(r.range(0.8, 1.4))))
    L += [r'object "Data\World\Objects\Windmill\Windmill.j3d" 101 0 ground -200 0 30 0',
          r'object "Data\World\Objects\Target\Target.j3d" 102 60 ground 100 0 180 0',
          r'object "Data\World\Objects\Target\Target.j3d" 102 -60 ground 100 0 180 0',
          r'object "Data\World\Objects\Shed\Shed.j3d" 103 -80 ground -100 0 90 0',
          r'object "Data\World\Objects\Hotspot\SaltLick.j3d" 104 80 ground -160 0 0 0']
    L += level_vehicles_and_bottles()
    L += ['light Sun -0.4 -1 0.3 1 0.95 0.85 1',
          'light Ambient 0 -1 0 0.35 0.4 0.45 0.6',
          'sky SunColour 1 0.95 0.85',
          'sky FogRange 2000 9000',
          'lod 1',
          'end']
    return '\n'.join(L) + '\n'


# The colours of the level's map pictures: grass, dirt road, rock, sand, water and
# the trees over them.
MAP_COLOURS = {'grass': (96, 140, 70), 'road': (150, 120, 80), 'rock': (128, 128, 120),
               'sand': (210, 190, 130), 'water': (60, 100, 170), 'tree': (40, 80, 40)}


def map_picture(samples, step):
    """The level seen from above, one pixel per step x step cells: the first row
    the TGA stores is the south edge (lowest z), each row running west to east."""
    dirt, rock, sand = blend_planes(samples)
    trees = set()
    for line in level_manifest(samples).splitlines():
        if line.startswith('tree '):
            _, _, x, z, _, _ = line.split()
            trees.add((int((float(x) + HALF) // (CELL * step)), int((float(z) + HALF) // (CELL * step))))
    size = GRID // step
    pixels = bytearray()
    for j in range(size):
        for i in range(size):
            k = i * step + j * step * GRID
            colour = MAP_COLOURS['grass']
            if sample_height(samples, i * step, j * step) < WATER_SURFACE:
                colour = MAP_COLOURS['water']
            elif rock[k]:
                colour = MAP_COLOURS['rock']
            elif sand[k] > 128:
                colour = MAP_COLOURS['sand']
            elif dirt[k]:
                colour = MAP_COLOURS['road']
            if (i, j) in trees:
                colour = MAP_COLOURS['tree']
            r, g, b = colour
            pixels += bytes((b, g, r, 255))  # the TGA stores blue first
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 8)
    return header + bytes(pixels)


def heights_file(samples):
    return b'QRHT' + struct.pack('<III', 1, GRID, GRID) + struct.pack('<%dH' % len(samples), *samples)


def blend_file(samples):
    dirt, rock, sand = blend_planes(samples)
    mask = (1 << 1) | (1 << 2) | (1 << 3)
    return b'QRBL' + struct.pack('<IIII', 1, GRID, GRID, mask) + bytes(dirt) + bytes(rock) + bytes(sand)

# ---------------------------------------------------------------- models


def model(lines):
    return '\n'.join(['j3d 1'] + lines + ['end']) + '\n'


def surface_lines(texture, surface):
    """The drawn-surface statements of a mesh whose first material has texture."""
    first = '"%s"' % texture if texture and texture != '-' else '-'
    return [line.replace('@FIRST@', first) for line in surface.lines()]


def material_line(material, texture, surface):
    tint = '' if surface is None or surface.tint is None else ' ' + ' '.join(fmt(c) for c in surface.tint)
    return '  material "%s" "%s"%s' % (material, texture, tint)


def box_mesh(name, material, texture, mn, mx, surface=None):
    """A mesh with a collision box, drawn as that box unless a surface is given."""
    c = [(a + b) / 2 for a, b in zip(mn, mx)]
    r = math.sqrt(sum(((b - a) / 2) ** 2 for a, b in zip(mn, mx)))
    if surface is None:
        surface = Surface()
        surface.box(mn, mx)
    return (['mesh "%s"' % name, material_line(material, texture, surface),
             '  sphere %s %s %s %s' % (fmt(c[0]), fmt(c[1]), fmt(c[2]), fmt(r)),
             '  box %s' % ' '.join(fmt(v) for v in list(mn) + list(mx))] +
            surface_lines(texture, surface))


def surface_mesh(name, material, texture, sphere, surface, detail=None):
    """A drawn mesh without collision: its bounding sphere (x, y, z, r), and the
    camera distances (near, far) it is drawn between."""
    L = ['mesh "%s"' % name, material_line(material, texture, surface),
         '  sphere %s' % ' '.join(fmt(v) for v in sphere)]
    if detail:
        L.append('  detail %s %s' % (fmt(detail[0]), fmt(detail[1])))
    return L + surface_lines(texture, surface)


# Camera distances (at a 60 degree view; the renderer scales them by the zoom)
# from which a crown or a bush is drawn with fewer triangles, then fewer again.
TREE_MID = 300.0
TREE_DETAIL = 3000.0
BUSH_MID = 200.0


def tree_model(height, crown, pine):
    """A tree: the trunk (with its collision box) and the crown, near and far."""
    shape = sample_shapes.pine_crown if pine else sample_shapes.oak_crown
    leaves = r'Data\World\Trees\%s.tex' % ('Needles' if pine else 'Leaves')
    sphere = (0, height * 0.7, 0, crown)
    return model(['bounds %s 0 %s %s %s %s' % (fmt(-crown), fmt(-crown), fmt(crown), fmt(height), fmt(crown)),
                  'lowest 0'] +
                 box_mesh('Trunk', 'Bark', r'Data\World\Trees\Bark.tex', (-3, 0, -3), (3, height * 0.6, 3),
                          sample_shapes.tree_trunk(height * 0.75, 2.6 if pine else 3.2)) +
                 surface_mesh('Crown', 'Leaves', leaves, sphere, shape(height, crown), (0, TREE_MID)) +
                 surface_mesh('CrownMid', 'Leaves', leaves, sphere, shape(height, crown, 'mid'),
                              (TREE_MID, TREE_DETAIL)) +
                 surface_mesh('CrownFar', 'Leaves', leaves, sphere, shape(height, crown, 'far'),
                              (TREE_DETAIL, -1)))


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h)]


def qfmt(q):
    return ' '.join(fmt(v) for v in q)


def _offset(a, b):
    return tuple(round(q - p, 3) for p, q in zip(a, b))


# The first-person arms: the spine below the eye, the upper arms' bones at the
# elbows and the hands' at the wrists, where sample_shapes.hands() draws them.
HANDS_SPINE = (0, -2, 0)
HANDS_BONES = [  # name, parent, rest position
    ('Root', '-', (0, 0, 0)),
    ('Spine', 'Root', HANDS_SPINE),
    ('Arm_R', 'Spine', _offset(HANDS_SPINE, sample_shapes.HANDS_ELBOW_R)),
    ('Hand_R', 'Arm_R', _offset(sample_shapes.HANDS_ELBOW_R, sample_shapes.HANDS_WRIST_R)),
    ('Arm_L', 'Spine', _offset(HANDS_SPINE, sample_shapes.HANDS_ELBOW_L)),
    ('Hand_L', 'Arm_L', _offset(sample_shapes.HANDS_ELBOW_L, sample_shapes.HANDS_WRIST_L)),
]


def hands_model():
    L = ['bounds -1 -7 0 6 0 11', 'lowest -7', 'property @footsteps "Data\\Hunters\\Common\\Footsteps\\"']
    for name, parent, p in HANDS_BONES:
        L.append('bone %s %s %s 0 0 0 1' % (name, parent, ' '.join(fmt(v) for v in p)))
    L += ['helper @weapon 3 -2 7 0 0 0 Hand_R',
          'helper @scope 3 -1 7 0 0 0 Hand_R',
          'helper @camera 0 0 0 0 0 0']
    L += surface_mesh('Arms', 'Glove', r'Data\Hunters\Common\Hands\Gloves_1.tex', (2.5, -3.5, 5.5, 6.5),
                      sample_shapes.hands())
    return model(L)


DEER_BONES = [
    ('Root', '-', (0, 10, 0)),
    ('Spine', 'Root', (0, 0, 0)),
    ('Neck', 'Spine', (0, 2, 6)),
    ('Head', 'Neck', (0, 3, 2)),
    ('Ear_L', 'Head', (-1, 1, 0)),
    ('Ear_R', 'Head', (1, 1, 0)),
    ('Tail', 'Spine', (0, 1, -7)),
    ('Leg_FL', 'Spine', (-2, -1, 5)),
    ('Leg_FR', 'Spine', (2, -1, 5)),
    ('Leg_BL', 'Spine', (-2, -1, -5)),
    ('Leg_BR', 'Spine', (2, -1, -5)),
]


def deer_model():
    L = ['bounds -4 0 -9 4 17 11', 'lowest 0', 'property @footsteps Deer']
    for name, parent, p in DEER_BONES:
        L.append('bone %s %s %s 0 0 0 1' % (name, parent, ' '.join(fmt(v) for v in p)))
    L += ['helper "@Antler L" -0.8 16 8 0 0 0 Head',
          'helper "@Antler R" 0.8 16 8 0 0 0 Head',
          'helper @water 0 12 2 0 0 0',
          'helper breath 0 14.5 10 0 0 0 Head',
          'morph smell', 'morph blink_l', 'morph blink_r']
    L += box_mesh('Body', 'Hide', r'Data\Animals\Whitetail\Whitetail_1.tex', (-3, 6, -8), (3, 13, 8),
                  sample_shapes.deer_body(1.0))
    L += box_mesh('Head', 'HeadHide', r'Data\Animals\Whitetail\Whitetail_1.tex', (-1.5, 13, 6), (1.5, 17, 11),
                  sample_shapes.deer_head(1.0))
    L += ['mesh Heart', '  material "@Prim_KillZone Heart" -', '  sphere 0 9 5 2.5',
          'mesh Gut', '  material "@Sec_KillZone Gut" -', '  sphere 0 9 -1 4']
    return model(L)


def deer_animation(swing):
    frames = 30
    L = ['skl 1', 'frames %d' % frames]
    pos = dict((n, p) for n, _, p in DEER_BONES)
    for bone, phase in (('Leg_FL', 0.0), ('Leg_FR', 0.5), ('Leg_BL', 0.5), ('Leg_BR', 0.0)):
        L.append('track %s' % bone)
        for f in (0, 7, 15, 22, 29):
            a = swing * math.sin(2 * math.pi * (f / frames + phase))
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in pos[bone]), qfmt(q_axis((1, 0, 0), a))))
    L.append('track Head')
    for f in (0, 15, 29):
        a = swing * 0.2 * math.sin(2 * math.pi * f / frames)
        L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in pos['Head']), qfmt(q_axis((1, 0, 0), a))))
    L.append('end')
    return '\n'.join(L) + '\n'


def morph_animation(target, frames, peak_frame):
    return '\n'.join(['mtg 1', 'frames %d' % frames, 'target %s' % target,
                      'key 0 0', 'key %d 1' % peak_frame, 'key %d 0' % (frames - 1), 'end']) + '\n'


def windmill_model():
    """A farm windmill: a steel tower; on its top the head (the "Support" bone, the
    "@support" helper that turns into the wind) with its tail vane, and ahead of it
    the wheel of blades (the "Helix" bone below it, the "@helix" helper that spins
    with the wind's strength). A helper riding on a bone turns the bone, so the
    head and the blades turn with their helpers."""
    # The bounds keep the tower's footprint (what animals walk round) and reach
    # high enough that the sphere they span holds the turning head and blades.
    L = ['bounds -10 0 -10 10 135 10', 'lowest 0', 'type 0',
         'bone Support - 0 100 0 0 0 0 1',
         'bone Helix Support 0 0 4 0 0 0 1',
         'helper @windmill 0 0 0 0 0 0',
         'helper @support 0 100 0 0 0 0 Support',
         r'helper @sound 0 100 0 0 0 0 - "Data\World\Objects\Windmill\Windmill.wav"',
         'helper @helix 0 100 4 0 0 0 Helix']
    steel = r'Data\World\Objects\Windmill\Steel.tex'
    tower = Surface()
    for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        tower.tube((sx * 6, 0, sz * 6), (sx * 1.5, 97, sz * 1.5), 0.5, 0.4, sides=4)
    for y in (20, 45, 70, 90):
        w = 6 - 4.5 * y / 97
        for a, b in (((-w, -w), (w, -w)), ((w, -w), (w, w)), ((w, w), (-w, w)), ((-w, w), (-w, -w))):
            tower.tube((a[0], y, a[1]), (b[0], y, b[1]), 0.25, 0.25, sides=4)
    tower.box((-2.2, 95, -2.2), (2.2, 97, 2.2))
    L += box_mesh('Tower', 'Steel', steel, (-6, 0, -6), (6, 96, 6), tower)
    head = Surface()
    head.box((-2.5, 97, -4), (2.5, 103, 4), bone='Support')
    head.box((-0.6, 99.4, -32), (0.6, 100.6, -4), bone='Support')
    head.panel([(0, 93, -42), (0, 93, -30), (0, 108, -30), (0, 108, -42)], bone='Support')
    L += surface_mesh('Head', 'Steel', steel, (0, 100, -18, 26), head)
    wheel = Surface()
    wheel.box((-2, 98, 4), (2, 102, 7), bone='Helix')
    blades = 12
    for k in range(blades):
        a0 = 2 * math.pi * (k + 0.1) / blades
        a1 = 2 * math.pi * (k + 0.6) / blades
        corners = []
        for r, a in ((4, a0), (25, a0), (25, a1), (4, a1)):
            corners.append((round(r * math.cos(a), 3), round(100 + r * math.sin(a), 3), 6))
        wheel.panel(corners, bone='Helix')
    L += surface_mesh('Blades', 'Steel', steel, (0, 100, 6, 25), wheel)
    return model(L)


def target_model():
    L = ['bounds -8 0 -1 8 20 1', 'lowest 0',
         'helper @target 0 12 0 0 0 0']  # "@Target" too: names ignore case
    L += box_mesh('Board', 'Paper', r'Data\World\Objects\Target\Paper.tex', (-8, 4, -0.5), (8, 20, 0.5),
                  sample_shapes.target_board())
    return model(L)


def shed_model():
    L = ['bounds -20 0 -15 20 30 15', 'lowest 0', 'type 19']
    L += box_mesh('Walls', 'Wood', r'Data\World\Objects\Shed\Wood.tex', (-20, 0, -15), (20, 30, 15))
    return model(L)


def saltlick_model():
    L = ['bounds -3 0 -3 3 4 3', 'lowest 0',
         'helper @hotspot 0 4 0 0 0 0 - "Whitetail;Mule deer"']
    L += box_mesh('Block', 'Salt', r'Data\World\Objects\Hotspot\Salt.tex', (-3, 0, -3), (3, 4, 3))
    return model(L)


def rail_model():
    L = ['bounds -8 0 -40 8 2 40', 'lowest 0']
    L += box_mesh('Rails', 'Steel', r'Data\World\Objects\Rails\Rail.tex', (-8, 0, -40), (8, 2, 40))
    return model(L)


def locomotive_model():
    L = ['bounds -12 0 -30 12 40 30', 'lowest 0',
         'helper @locomotive_engine 0 0 0 0 0 0',
         'helper @horn 0 38 24 0 0 0']
    L += box_mesh('Body', 'Paint', r'Data\World\Objects\Train\Locomotive.tex', (-12, 2, -30), (12, 40, 30),
                  sample_shapes.locomotive())
    return model(L)


def cargo_model():
    L = ['bounds -12 0 -30 12 34 30', 'lowest 0',
         'helper @locomotive_cargo 0 0 0 0 0 0']
    L += box_mesh('Body', 'Paint', r'Data\World\Objects\Train\Cargo.tex', (-12, 2, -30), (12, 34, 30),
                  sample_shapes.cargo())
    return model(L)


def car_model():
    L = ['bounds -9 0 -20 9 15 20', 'lowest 0',
         'helper @car 0 0 0 0 0 0']
    L += box_mesh('Body', 'Paint', r'Data\World\Objects\Car\Car.tex', (-9, 1, -20), (9, 15, 20),
                  sample_shapes.car())
    return model(L)


def bottle_model():
    """A whole bottle; its helper names the whole and the broken model."""
    L = ['bounds -0.4 0 -0.4 0.4 3 0.4', 'lowest 0',
         'helper @bottle 0 0 0 0 0 0 - "Bottle.j3d; BottleBroken.j3d"']
    L += box_mesh('Bottle', 'Glass', r'Data\World\Objects\Bottle\Glass.tex', (-0.4, 0, -0.4), (0.4, 3, 0.4))
    return model(L)


def bottle_broken_model():
    L = ['bounds -0.8 0 -0.8 0.8 1.2 0.8', 'lowest 0']
    L += box_mesh('Base', 'Glass', r'Data\World\Objects\Bottle\Glass.tex', (-0.4, 0, -0.4), (0.4, 1.2, 0.4))
    L += ['mesh "@glass shards"', r'  material Shards "Data\World\Objects\Bottle\Shards.tex"',
          '  sphere 0 0.1 0 0.8']
    return model(L)


def bush_model():
    return model(['bounds -6 0 -6 6 8 6', 'lowest 0'] +
                 surface_mesh('Leaves', 'Leaves', r'Data\World\Vegetation\Bush.tex', (0, 4, 0, 7),
                              sample_shapes.bush(), (0, BUSH_MID)) +
                 surface_mesh('LeavesFar', 'Leaves', r'Data\World\Vegetation\Bush.tex', (0, 4, 0, 7),
                              sample_shapes.bush('mid'), (BUSH_MID, -1)))


def grass_model(name, lean):
    """A tuft of grass; the bent one leans its blades along +z."""
    return model(['bounds -3 0 -3 3 6 %s' % fmt(3 + lean), 'lowest 0'] +
                 surface_mesh('Blades', 'Blades', r'Data\World\Vegetation\%s.tex' % name,
                              (0, 3, lean / 2, 4.5), sample_shapes.grass_tuft(lean)))


def splash_model():
    return model(['bounds -5 0 -5 5 6 5', 'lowest 0', 'frames 12', 'mesh Splash',
                  r'  material Water "Data\CommonFX\WaterSplash\Splash.tex"', '  sphere 0 3 0 6'])


# ---------------------------------------------------------------- textures


def tga(width, height, texel):
    """An uncompressed 32-bit TGA, first row at the top; texel(x, y) -> RGBA."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 8 | 0x20)
    out = bytearray(header)
    for y in range(height):
        for x in range(width):
            r, g, b, a = texel(x, y)
            out += bytes((b, g, r, a))
    return bytes(out)


def noise_texture(seed, base, spread, size=64, blades=False):
    """A tiling pattern of soft speckles around a base colour (grass gets streaks)."""
    def value(x, y):
        h = (x * 374761393 + y * 668265263 + seed * 1442695040) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((h >> 8) & 255) / 255.0

    def texel(x, y):
        v = 0.5 * value(x, y) + 0.3 * value(x // 4, y // 4) + 0.2 * value(x // 16, y // 16)
        if blades:
            v = 0.6 * v + 0.4 * value(x, y // 6)
        k = (v - 0.5) * 2 * spread
        return tuple(max(0, min(255, int(c * (1 + k)))) for c in base) + (255,)
    return tga(size, size, texel)


def spot_texture(size, rgb, rx=1.0, ry=1.0, alpha=220):
    """A spot of colour on nothing, for a mark on the ground or a particle: an
    ellipse (radii as fractions of half the size) whose edge fades out."""
    def texel(x, y):
        u = ((x + 0.5) / size * 2 - 1) / rx
        v = ((y + 0.5) / size * 2 - 1) / ry
        d = math.sqrt(u * u + v * v)
        a = 0 if d >= 1 else alpha if d < 0.7 else int(alpha * (1 - d) / 0.3)
        return tuple(rgb) + (a,)
    return tga(size, size, texel)


def target_texture(size):
    """A target's paper: black rings on white, the middle black with a white
    ring in it."""
    def texel(x, y):
        u = ((x + 0.5) / size * 2 - 1)
        v = ((y + 0.5) / size * 2 - 1)
        d = math.sqrt(u * u + v * v)
        black = d < 0.32 and not 0.14 < d < 0.18
        black = black or any(abs(d - r) < 0.025 for r in (0.5, 0.68, 0.86))
        return (24, 24, 24, 255) if black else (236, 232, 220, 255)
    return tga(size, size, texel)


def sample_textures():
    t = 'Data\\World\\Textures\\'
    return {t + 'Grass.tex': noise_texture(1, (92, 128, 60), 0.35, blades=True),
            t + 'Road.tex': noise_texture(2, (140, 112, 80), 0.25),
            t + 'Rock.tex': noise_texture(3, (122, 120, 114), 0.4),
            t + 'Sand.tex': noise_texture(4, (196, 178, 130), 0.2),
            'Data\\World\\Trees\\Bark.tex': noise_texture(5, (92, 70, 52), 0.4, size=32),
            'Data\\World\\Trees\\Leaves.tex': noise_texture(6, (70, 110, 50), 0.45, size=32),
            'Data\\World\\Trees\\Needles.tex': noise_texture(7, (40, 80, 50), 0.4, size=32),
            'Data\\World\\Vegetation\\Bush.tex': noise_texture(8, (78, 112, 56), 0.45, size=32),
            'Data\\World\\Vegetation\\Grass.tex': noise_texture(9, (110, 140, 70), 0.3, size=32,
                                                                   blades=True),
            # The surfaces of the level's objects and of the models this tool writes.
            'Data\\World\\Objects\\Car\\Car.tex': noise_texture(10, (170, 40, 36), 0.08, size=16),
            'Data\\World\\Objects\\Train\\Locomotive.tex': noise_texture(11, (200, 150, 40), 0.08, size=16),
            'Data\\World\\Objects\\Train\\Cargo.tex': noise_texture(12, (120, 60, 40), 0.15, size=16),
            'Data\\World\\Objects\\Shed\\Wood.tex': noise_texture(13, (130, 96, 64), 0.3, size=32),
            'Data\\World\\Objects\\Target\\Paper.tex': target_texture(128),
            'Data\\World\\Objects\\Windmill\\Steel.tex': noise_texture(15, (150, 152, 158), 0.1, size=16),
            'Data\\World\\Objects\\Hotspot\\Salt.tex': noise_texture(16, (225, 220, 210), 0.1, size=16),
            'Data\\World\\Objects\\Rails\\Rail.tex': noise_texture(17, (90, 80, 72), 0.2, size=16),
            'Data\\World\\Objects\\Bottle\\Glass.tex': noise_texture(18, (60, 120, 70), 0.1, size=16),
            'Data\\Animals\\Whitetail\\Whitetail_1.tex': noise_texture(19, (150, 110, 70), 0.2, size=16),
            'Data\\Hunters\\Common\\Hands\\Gloves_1.tex': noise_texture(20, (72, 56, 42), 0.2, size=16),
            'Data\\Hunters\\Common\\Hands\\Sleeves.tex': noise_texture(21, (104, 96, 66), 0.3, size=32)}


FILES = {}


def add(path, data):
    FILES[path] = data.encode('ascii') if isinstance(data, str) else data


def build():
    samples = level_samples()
    lvl = 'Data\\World\\Levels\\Kansas\\'  # beside the level's profile
    add(lvl + 'Level.ter', level_manifest(samples))
    add(lvl + 'Heights.bin', heights_file(samples))
    add(lvl + 'Blend.bin', blend_file(samples))
    add(lvl + 'GameMap.tex', map_picture(samples, 1))
    add(lvl + 'GameMinimap.tex', map_picture(samples, 2))
    add('Data\\World\\Trees\\Pine.j3d', tree_model(90.0, 18.0, True))
    add('Data\\World\\Trees\\Oak.j3d', tree_model(70.0, 28.0, False))
    for path, pixels in sample_textures().items():
        add(path, pixels)
    add('Data\\World\\Vegetation\\Bush.j3d', bush_model())
    add('Data\\World\\Vegetation\\Grass.j3d', grass_model('Grass', 0.0))
    add('Data\\World\\Vegetation\\GrassBent.j3d', grass_model('Grass', 3.0))
    add('Data\\World\\Objects\\Windmill\\Windmill.j3d', windmill_model())
    add('Data\\World\\Objects\\Target\\Target.j3d', target_model())
    add('Data\\World\\Objects\\Shed\\Shed.j3d', shed_model())
    add('Data\\World\\Objects\\Hotspot\\SaltLick.j3d', saltlick_model())
    add('Data\\World\\Objects\\Rails\\Rail.j3d', rail_model())
    add('Data\\World\\Objects\\Train\\Locomotive.j3d', locomotive_model())
    add('Data\\World\\Objects\\Train\\Cargo.j3d', cargo_model())
    add('Data\\World\\Objects\\Car\\Car.j3d', car_model())
    add('Data\\World\\Objects\\Bottle\\Bottle.j3d', bottle_model())
    add('Data\\World\\Objects\\Bottle\\BottleBroken.j3d', bottle_broken_model())
    add('Data\\Hunters\\Common\\Hands\\Hands.j3d', hands_model())
    add('Data\\Animals\\Whitetail\\Whitetail.j3d', deer_model())
    add('Data\\Animals\\Whitetail\\Anim\\walk.skl', deer_animation(25.0))
    add('Data\\Animals\\Whitetail\\Anim\\still.skl', deer_animation(0.0))
    add('Data\\Animals\\Whitetail\\Anim\\smell.mtg', morph_animation('smell', 20, 10))
    add('Data\\Animals\\Whitetail\\Anim\\blink_l.mtg', morph_animation('blink_l', 6, 3))
    add('Data\\CommonFX\\WaterSplash\\Splash.j3d', splash_model())
    add('Data\\CommonFX\\WaterSplash\\Splash.par',
        'particles 1\ntexture "Data\\CommonFX\\WaterSplash\\Drop.tex"\nrate 40\nlife 0.8\nspeed 30\nsize 0.5\nend\n')
    add('Data\\Hunters\\Common\\Footsteps\\LeftFoot.lay',
        'layer 1\ntexture "Data\\Hunters\\Common\\Footsteps\\LeftFoot.tex"\nsize 3\nend\n')
    add('Data\\Hunters\\Common\\Footsteps\\RightFoot.lay',
        'layer 1\ntexture "Data\\Hunters\\Common\\Footsteps\\RightFoot.tex"\nsize 3\nend\n')
    add('Data\\CommonFX\\Blood\\BloodPudle.lay',
        'layer 1\ntexture "Data\\CommonFX\\Blood\\Pudle.tex"\nsize 12\nend\n')
    # The textures these marks, effects and models name.
    add('Data\\CommonFX\\WaterSplash\\Splash.tex', spot_texture(16, (200, 220, 235), alpha=150))
    add('Data\\CommonFX\\WaterSplash\\Drop.tex', spot_texture(8, (210, 230, 245), alpha=180))
    add('Data\\Hunters\\Common\\Footsteps\\LeftFoot.tex', spot_texture(16, (70, 55, 40), 0.45, 0.95, 170))
    add('Data\\Hunters\\Common\\Footsteps\\RightFoot.tex', spot_texture(16, (70, 55, 40), 0.45, 0.95, 170))
    add('Data\\CommonFX\\Blood\\Pudle.tex', spot_texture(32, (110, 10, 10), 0.9, 0.75, 230))
    add('Data\\World\\Objects\\Bottle\\Shards.tex', noise_texture(19, (90, 150, 100), 0.3, size=16))


def run(doc, build_files, files):
    """The command line of every sample writer: build_files() fills files (game
    path -> bytes), which are then written under --root."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument('--root', default=os.path.join(HERE, '..', 'Game'))
    args = ap.parse_args()
    build_files()
    for rel, data in sorted(files.items()):
        path = os.path.join(args.root, *rel.split('\\'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    print('wrote %d files under %s' % (len(files), os.path.normpath(args.root)))


def main():
    run(__doc__, build, FILES)


if __name__ == '__main__':
    main()
