#!/usr/bin/env python3
"""Writes the sample animal assets into Game/: the models, animations, skins,
antler pieces, marks, droppings and sounds that the animal profiles under
Data\\Animals name (Whitetail deer, Osprey bird, Mallard duck, Trout fish), and
the breath and blood-drop effects the animals make. It uses the writers of the
world and weather sample tools, so the formats are the engine's (see the
comments at the readers: engine/world/Model.cpp, and Animation.cpp and
Effects.cpp in engine/world/detail/).
The profiles themselves are text written by hand beside these files.
Deterministic: every run writes the same bytes.

    python3 tools/make_animal_samples.py [--root DIR]   (default: Game/ beside tools/)
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sample_assets import (box_mesh, fmt, model, noise_texture, q_axis, qfmt,  # noqa: E402
                                spot_texture, surface_mesh)
import sample_shapes  # noqa: E402
from make_weather_samples import noise, tga_bytes, wav_bytes  # noqa: E402

FILES = {}


def add(path, data):
    FILES[path] = data.encode('ascii') if isinstance(data, str) else data


def vfmt(v):
    return ' '.join(fmt(c) for c in v)


# ---------------------------------------------------------------- animations

def bones_animation(bones, frames, moves, root_drop=0.0, root_roll=0.0):
    """A bones animation: each move (bone, axis, amplitude in degrees, phase) swings
    a bone about its rest position; root_drop lowers and root_roll turns the root
    over the whole animation (lying down, falling dead)."""
    rest = dict((n, p) for n, _, p in bones)
    keys = sorted(set([0, frames // 4, frames // 2, (3 * frames) // 4, frames - 1]))
    L = ['skl 1', 'frames %d' % frames]
    root = bones[0][0]
    if root_drop or root_roll:
        L.append('track %s' % root)
        for f in keys:
            t = f / max(1, frames - 1)
            p = rest[root]
            L.append('key %d %s %s' % (f, vfmt((p[0], p[1] - root_drop * t, p[2])),
                                       qfmt(q_axis((0, 0, 1), root_roll * t))))
    for bone, axis, amplitude, phase in moves:
        L.append('track %s' % bone)
        for f in keys:
            a = amplitude * math.sin(2 * math.pi * (f / frames + phase))
            L.append('key %d %s %s' % (f, vfmt(rest[bone]), qfmt(q_axis(axis, a))))
    L.append('end')
    return '\n'.join(L) + '\n'


def morph_animation(target, frames):
    peak = frames // 2
    return '\n'.join(['mtg 1', 'frames %d' % frames, 'target %s' % target, 'key 0 0',
                      'key %d 1' % peak, 'key %d 0' % (frames - 1), 'end']) + '\n'


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# ---------------------------------------------------------------- deer

DEER_BONES = [  # name, parent, rest position relative to the parent (decimetres)
    ('Root', '-', (0, 9, 0)),
    ('Spine', 'Root', (0, 0, 0)),
    ('Chest', 'Spine', (0, 0, 5)),
    ('Neck', 'Chest', (0, 2, 2)),
    ('Head', 'Neck', (0, 3, 2)),
    ('Ear_L', 'Head', (-1, 1, 0)),
    ('Ear_R', 'Head', (1, 1, 0)),
    ('Tail', 'Spine', (0, 1, -6)),
    ('Leg_FL', 'Chest', (-1.5, -1, 0)),
    ('Leg_FR', 'Chest', (1.5, -1, 0)),
    ('Leg_BL', 'Spine', (-1.5, -1, -5)),
    ('Leg_BR', 'Spine', (1.5, -1, -5)),
]
DEER_MORPHS = ['blink_l', 'blink_r', 'closelips', 'die_close_lips', 'die_l', 'die_r', 'drink',
               'eat', 'lick_l', 'lick_r', 'ruminate', 'smell']


def gait(swing, phase_front=0.0, phase_back=0.5):
    return [('Leg_FL', X, swing, phase_front), ('Leg_FR', X, swing, phase_front + 0.5),
            ('Leg_BL', X, swing, phase_back), ('Leg_BR', X, swing, phase_back + 0.5),
            ('Head', X, swing * 0.15, 0.0)]


def deer_animations(male):
    b = DEER_BONES
    anims = {
        'walk.skl': bones_animation(b, 30, gait(20)),
        'trot.skl': bones_animation(b, 20, gait(30)),
        'gallop_slow.skl': bones_animation(b, 16, gait(40, 0.0, 0.25)),
        'gallop_fast.skl': bones_animation(b, 12, gait(50, 0.0, 0.25)),
        'gallop_jumping.skl': bones_animation(b, 20, gait(55, 0.0, 0.0)),
        'stot.skl': bones_animation(b, 16, gait(15, 0.0, 0.0)),
        'swim.skl': bones_animation(b, 24, gait(25) + [('Neck', X, -10, 0.0)]),
        'still.skl': bones_animation(b, 40, [('Tail', Y, 10, 0.0), ('Ear_L', Z, 8, 0.25)]),
        'lay.skl': bones_animation(b, 30, [('Leg_FL', X, 30, 0.0), ('Leg_BL', X, 30, 0.0)],
                                   root_drop=6),
        'lay_still.skl': bones_animation(b, 30, [('Ear_R', Z, 6, 0.0)], root_drop=6),
        'eat.skl': bones_animation(b, 40, [('Neck', X, 40, 0.0), ('Head', X, 10, 0.25)]),
        'drink.skl': bones_animation(b, 40, [('Neck', X, 45, 0.0), ('Head', X, 15, 0.25)]),
        'scratch_ear_right.skl': bones_animation(b, 30, [('Leg_BR', X, 60, 0.0),
                                                         ('Head', Z, 20, 0.0)]),
        'scratch_ear_left.skl': bones_animation(b, 30, [('Leg_BL', X, 60, 0.0),
                                                        ('Head', Z, -20, 0.0)]),
        'die_pri.skl': bones_animation(b, 30, [('Neck', X, 30, 0.0)], root_drop=5, root_roll=80),
        'die_sec.skl': bones_animation(b, 40, [('Neck', X, 20, 0.0)], root_drop=5, root_roll=85),
        'die_out.skl': bones_animation(b, 50, [('Neck', X, 15, 0.0)], root_drop=5, root_roll=90),
        'die_water.skl': bones_animation(b, 40, [('Neck', X, 10, 0.0)], root_drop=3, root_roll=60),
    }
    if male:
        anims['scrape.skl'] = bones_animation(b, 30, [('Leg_FR', X, 50, 0.0), ('Neck', X, 20, 0.0)])
        anims['fight_side.skl'] = bones_animation(b, 24, [('Neck', Y, 25, 0.0), ('Head', Y, 15, 0.0)])
        anims['fight_forward.skl'] = bones_animation(b, 24, [('Neck', X, 25, 0.0)] + gait(15))
        anims['fight_backward.skl'] = bones_animation(b, 24, [('Neck', X, -25, 0.0)] + gait(15))
    for target in DEER_MORPHS:
        anims[target + '.mtg'] = morph_animation(target, 12 if target.startswith('blink') else 30)
    return anims


def deer_model(gender, size, antlers):
    """A deer: bones, the helpers the animal code looks for, a body and a head
    mesh with the skin texture (the white belly and tail with the skin's alpha
    map, which the game swaps for the chosen skin's, as it swaps the colour), and
    the kill-zone meshes."""
    s = size
    tex = 'Data\\Animals\\Whitetail\\%s\\Tex\\Skin1.tex' % gender
    alpha = 'Data\\Animals\\Whitetail\\%s\\Tex\\Skin1_a.tex' % gender
    L = ['bounds %s 0 %s %s %s %s' % (fmt(-4 * s), fmt(-9 * s), fmt(4 * s), fmt(17 * s), fmt(11 * s)),
         'lowest 0', 'property @footsteps Deer']
    for name, parent, p in DEER_BONES:
        L.append('bone %s %s %s 0 0 0 1' % (name, parent, vfmt(tuple(c * s for c in p))))
    # Helper 0 is the water line, helper 1 the middle of the body (blood drops
    # fall from its height).
    L += ['helper @water 0 %s 2 0 0 0' % fmt(12 * s),
          'helper @body 0 %s 0 0 0 0 Spine' % fmt(9 * s),
          'helper @breath 0 %s %s 0 0 0 Head' % (fmt(14.5 * s), fmt(10 * s)),
          'helper @ass 0 %s %s 0 0 0 Tail' % (fmt(9.5 * s), fmt(-7 * s))]
    if antlers:
        L += ['helper "@Antler L" %s %s %s 0 0 0 Head' % (fmt(-0.8 * s), fmt(16 * s), fmt(8 * s)),
              'helper "@Antler R" %s %s %s 0 0 0 Head' % (fmt(0.8 * s), fmt(16 * s), fmt(8 * s))]
    L += ['morph %s' % m for m in DEER_MORPHS]
    L += box_mesh('Body', 'Hide', tex, (-3 * s, 6 * s, -8 * s), (3 * s, 13 * s, 8 * s),
                  sample_shapes.deer_body(s, white=alpha))
    L += box_mesh('Head', 'HeadHide', tex, (-1.5 * s, 13 * s, 6 * s), (1.5 * s, 17 * s, 11 * s),
                  sample_shapes.deer_head(s))
    L += ['mesh Heart', '  material "@Prim_KillZone Heart" -',
          '  sphere 0 %s %s %s' % (fmt(9 * s), fmt(5 * s), fmt(1.5 * s)),
          'mesh Lungs', '  material "@Prim_KillZone Lungs" -',
          '  sphere 0 %s %s %s' % (fmt(10 * s), fmt(4 * s), fmt(2.5 * s)),
          'mesh Gut', '  material "@Sec_KillZone Gut" -',
          '  sphere 0 %s %s %s' % (fmt(9 * s), fmt(-2 * s), fmt(3.5 * s))]
    return model(L)


# ---------------------------------------------------------------- antler pieces

def antler_helpers(points, helpers, rings=()):
    """The measured points of an antler piece: "@pivot" at its root, the size
    points "@antler_size<n>" along it and "@tip" at its end (its length is the
    path through them); helpers place the pieces that grow from it and mark its
    spreads; rings are circumference points "@antler_h<k>_0/1" (k from 1), a point
    on the piece's middle line and one on its surface a radius away (the sheet's
    circumference is 2 pi times their distance)."""
    L = ['helper @pivot %s 0 0 0' % vfmt(points[0])]
    for n, p in enumerate(points[1:-1], 1):
        L.append('helper @antler_size%d %s 0 0 0' % (n, vfmt(p)))
    L.append('helper @tip %s 0 0 0' % vfmt(points[-1]))
    for k, (centre, r) in enumerate(rings, 1):
        L += ['helper @antler_h%d_0 %s 0 0 0' % (k, vfmt(centre)),
              'helper @antler_h%d_1 %s 0 0 0' % (k, vfmt((centre[0], centre[1] + r, centre[2])))]
    for helper in helpers:
        name, pos = helper[0], helper[1]
        turn = helper[2] if len(helper) > 2 else (0, 0, 0)
        L.append('helper %s %s %s' % (name, vfmt(pos), vfmt(turn)))
    return L


def antler_piece(length, helpers):
    """A tine or a spike (model space: decimetres, y up, the nose along +z), up
    from its root and leaning forward: "@pivot" at its root, a size point along
    it and "@tip" at its end; helpers place the points that grow from it."""
    points = [(0, 0, 0), (0, length * 0.5, length * 0.1), (0, length, length * 0.4)]
    L = ['bounds -0.2 0 -0.2 0.2 %s %s' % (fmt(length), fmt(length * 0.5)), 'lowest 0']
    L += antler_helpers(points, helpers)
    L += surface_mesh('Antler', 'Antler', 'Data\\Animals\\Whitetail\\Antlers\\Antler.tex',
                      (0, length * 0.5, 0, length * 0.6), sample_shapes.antler(length))
    return model(L)


def irregular_point(points, radii):
    """An abnormal point: a crooked path of its own (model space as a tine's,
    grown up from its root), measured along its bends: "@pivot" at its root,
    a size point at each bend and "@tip" at its end."""
    r = max(radii)
    lo = [min(p[i] for p in points) - r for i in range(3)]
    hi = [max(p[i] for p in points) + r for i in range(3)]
    centre = [round((lo[i] + hi[i]) / 2, 3) for i in range(3)]
    radius = round(math.sqrt(sum((hi[i] - lo[i]) ** 2 for i in range(3))) / 2, 3)
    L = ['bounds %s %s' % (vfmt([round(v, 3) for v in lo]), vfmt([round(v, 3) for v in hi])),
         'lowest 0']
    L += antler_helpers(points, [])
    L += surface_mesh('Antler', 'Antler', 'Data\\Animals\\Whitetail\\Antlers\\Antler.tex',
                      tuple(centre) + (radius,), sample_shapes.antler_path(points, radii, sides=5))
    return model(L)


# The abnormal point off G2: out from the tine, dropping at its first bend,
# then hooking up and back in to its tip (about 6 inches along it), the crooked
# sticker a non-typical rack carries where a typical one has none.
IRREGULAR_PATH = [(0, 0, 0), (0, 0.4, 0.05), (-0.2, 0.75, -0.1), (-0.1, 1.1, 0.12),
                  (0.1, 1.3, 0.05)]
IRREGULAR_RADII = [0.09, 0.08, 0.065, 0.045, 0.015]


# The left main beam of a whitetail (the right one is its mirror image): from the
# burr up, out and a little back, then round to the side and forward over the
# face, its tip turning in: about 23 inches along it, 18 inches inside spread
# on the sample buck. Points along it and the beam's radius there.
BEAM_PATH = [(0, 0, 0), (-0.5, 0.9, -0.4), (-1.45, 1.55, 0.3), (-1.6, 1.8, 1.5),
             (-1.2, 2.0, 2.6), (-0.6, 2.15, 3.2)]
BEAM_RADII = [0.21, 0.19, 0.17, 0.15, 0.11, 0.03]


def beam_point(stretch, t, lift=0.0):
    """A point t of the way along a stretch of the beam, lifted towards its top."""
    a, b = BEAM_PATH[stretch], BEAM_PATH[stretch + 1]
    return tuple(round(a[i] + t * (b[i] - a[i]) + (lift if i == 1 else 0.0), 3) for i in range(3))


def main_beam(extra_helpers=()):
    # The tines stand up from the top of the beam: G1 (the brow tine) near the
    # burr, G2 to G4 along the bend; E1 a nub low on the beam.
    tines = [('f1_g1', beam_point(1, 0.2, 0.1)), ('f1_g2', beam_point(2, 0.25, 0.08)),
             ('f1_g3', beam_point(3, 0.1, 0.07)), ('f1_g4', beam_point(4, 0.2, 0.05)),
             ('f1_e1', beam_point(0, 0.7, 0.1))]
    # Greatest spread at the outside of the beam's widest point, inside spread at
    # its inside; the circumferences H1 to H4 between the burr and G1, G1 and G2,
    # G2 and G3, G3 and G4.
    widest = BEAM_PATH[3]
    helpers = tines + [('@antler_c', (widest[0] - 0.15, widest[1], widest[2])),
                       ('@antler_d', (widest[0] + 0.15, widest[1], widest[2]))]
    rings = ((beam_point(0, 0.5), 0.2), (beam_point(1, 0.8), 0.18), (beam_point(2, 0.7), 0.16),
             (beam_point(3, 0.6), 0.14))
    L = ['bounds -1.9 -0.3 -0.7 0.3 2.4 3.3', 'lowest 0']
    L += antler_helpers(BEAM_PATH, helpers + list(extra_helpers), rings)
    L += surface_mesh('Antler', 'Antler', 'Data\\Animals\\Whitetail\\Antlers\\Antler.tex',
                      (-0.9, 1.2, 1.3, 2.3), sample_shapes.antler_path(BEAM_PATH, BEAM_RADII))
    return model(L)


def antler_pieces():
    a = 'Data\\Animals\\Whitetail\\Antlers\\'
    # Spikes lean out a little; their spreads are not measured.
    add(a + 's.j3d', antler_piece(2.0, [('@antler_c', (-0.5, 1.5, 0)), ('@antler_d', (-0.3, 1.5, 0))]))
    add(a + 's(2).j3d', antler_piece(2.6, [('@antler_c', (-0.6, 2, 0)), ('@antler_d', (-0.4, 2, 0))]))
    add(a + 'f1.j3d', main_beam())
    add(a + 'f1(2).j3d', main_beam([('@antler_no_rotation', (0, 0, 0))]))
    add(a + 'f1_g1.j3d', antler_piece(0.8, []))
    # The abnormal point grows sideways out of G2.
    add(a + 'f1_g2.j3d', antler_piece(2.0, [('f1_g2_a1', (0, 1.2, 0.25), (0, 0, 55))]))
    add(a + 'f1_g2(2).j3d', antler_piece(2.3, [('f1_g2_a1', (0, 1.4, 0.3), (0, 0, 55))]))
    add(a + 'f1_g3.j3d', antler_piece(1.6, []))
    add(a + 'f1_g4.j3d', antler_piece(1.0, []))
    add(a + 'f1_e1.j3d', antler_piece(0.1, []))   # a nub: shorter than half an inch
    add(a + 'f1_g2_a1.j3d', irregular_point(IRREGULAR_PATH, IRREGULAR_RADII))


# ---------------------------------------------------------------- birds and fish

BIRD_BONES = [
    ('Root', '-', (0, 2, 0)),
    ('Body', 'Root', (0, 0, 0)),
    ('Neck', 'Body', (0, 1, 1.5)),
    ('Head', 'Neck', (0, 1, 0.5)),
    ('Wing_L', 'Body', (-1, 0.5, 0)),
    ('Wing_R', 'Body', (1, 0.5, 0)),
    ('Tail', 'Body', (0, 0, -2)),
    ('Leg_L', 'Body', (-0.4, -1, 0)),
    ('Leg_R', 'Body', (0.4, -1, 0)),
]


def bird_model(name, size, morphs, fish_helper):
    s = size
    L = ['bounds %s 0 %s %s %s %s' % (fmt(-5 * s), fmt(-3 * s), fmt(5 * s), fmt(4.5 * s), fmt(3 * s)),
         'lowest 0']
    for bone, parent, p in BIRD_BONES:
        L.append('bone %s %s %s 0 0 0 1' % (bone, parent, vfmt(tuple(c * s for c in p))))
    L += ['helper @water 0 %s 0 0 0 0' % fmt(1.5 * s),
          'helper @body 0 %s 0 0 0 0 Body' % fmt(2 * s),
          'helper @breath 0 %s %s 0 0 0 Head' % (fmt(4 * s), fmt(2.2 * s)),
          'helper @ass 0 %s %s 0 0 0 Tail' % (fmt(2 * s), fmt(-2 * s))]
    if fish_helper:
        L.append('helper @fish 0 %s 0 0 0 0 Leg_L' % fmt(0.8 * s))
    L += ['morph %s' % m for m in morphs]
    tex = 'Data\\Animals\\%s\\Tex\\%s.tex' % (name, name)
    duck = name == 'Mallard'
    L += box_mesh('Body', 'Feathers', tex, (-1 * s, 1 * s, -2 * s), (1 * s, 3 * s, 2 * s),
                  sample_shapes.bird_body(s, duck))
    L += surface_mesh('Wings', 'Feathers', tex, (0, 2.5 * s, 0, 5 * s), sample_shapes.bird_wings(s, duck))
    L += ['mesh Heart', '  material "@Prim_KillZone Heart" -',
          '  sphere 0 %s %s %s' % (fmt(2 * s), fmt(0.5 * s), fmt(0.6 * s)),
          'mesh Gut', '  material "@Sec_KillZone Gut" -',
          '  sphere 0 %s %s %s' % (fmt(2 * s), fmt(-0.8 * s), fmt(0.8 * s))]
    return model(L)


def wings(amplitude):
    return [('Wing_L', Z, amplitude, 0.0), ('Wing_R', Z, -amplitude, 0.0)]


def bird_animations(ducks):
    b = BIRD_BONES
    anims = {
        'still.skl': bones_animation(b, 30, [('Head', Y, 20, 0.0)]),
        'walk.skl': bones_animation(b, 20, [('Leg_L', X, 25, 0.0), ('Leg_R', X, 25, 0.5),
                                            ('Neck', X, 8, 0.0)]),
        'fly.skl': bones_animation(b, 16, wings(50)),
        'glide.skl': bones_animation(b, 40, wings(5)),
        'die_fly.skl': bones_animation(b, 20, wings(70), root_roll=120),
        'fall.skl': bones_animation(b, 20, wings(30), root_roll=180),
        'ground.skl': bones_animation(b, 30, wings(10), root_roll=90),
        'die_pri.skl': bones_animation(b, 20, wings(20), root_roll=90),
        'die_sec.skl': bones_animation(b, 30, wings(25), root_roll=90),
        'die_out.skl': bones_animation(b, 40, wings(30), root_roll=90),
    }
    if ducks:
        anims['swim.skl'] = bones_animation(b, 30, [('Leg_L', X, 30, 0.0), ('Leg_R', X, 30, 0.5)])
        anims['dive.skl'] = bones_animation(b, 30, [('Neck', X, 70, 0.0), ('Tail', X, -30, 0.0)])
        anims['die_water.skl'] = bones_animation(b, 40, wings(15), root_roll=60)
        morphs = ['open_wings', 'close_wings', 'swim', 'dive', 'blink_l', 'blink_r']
    else:
        anims['fish.skl'] = bones_animation(b, 40, wings(35) + [('Leg_L', X, 40, 0.0),
                                                                 ('Leg_R', X, 40, 0.0)])
        morphs = ['open_wings', 'close_wings', 'fly', 'blink_l', 'blink_r']
    for m in morphs:
        anims[m + '.mtg'] = morph_animation(m, 10)
    return anims, morphs


FISH_BONES = [
    ('Root', '-', (0, 0.5, 0)),
    ('Body', 'Root', (0, 0, 0)),
    ('Tail', 'Body', (0, 0, -2)),
    ('Fin_L', 'Body', (-0.4, 0, 0.5)),
    ('Fin_R', 'Body', (0.4, 0, 0.5)),
]


def fish_model():
    L = ['bounds -0.6 0 -3 0.6 1 2', 'lowest 0']
    for bone, parent, p in FISH_BONES:
        L.append('bone %s %s %s 0 0 0 1' % (bone, parent, vfmt(p)))
    L += ['helper @water 0 1 0 0 0 0', 'helper @body 0 0.5 0 0 0 0 Body',
          'helper @ass 0 0.4 -1.5 0 0 0 Tail', 'morph swim']
    L += box_mesh('Body', 'Scales', 'Data\\Animals\\Trout\\Tex\\Trout.tex', (-0.5, 0.1, -2.5),
                  (0.5, 0.9, 1.8), sample_shapes.fish())
    L += ['mesh Heart', '  material "@Prim_KillZone Heart" -', '  sphere 0 0.5 0.6 0.3',
          'mesh Gut', '  material "@Sec_KillZone Gut" -', '  sphere 0 0.5 -0.5 0.5']
    return model(L)


def fish_animations():
    b = FISH_BONES
    return {
        'swim.skl': bones_animation(b, 20, [('Tail', Y, 30, 0.0), ('Fin_L', Y, 20, 0.25),
                                            ('Fin_R', Y, -20, 0.25)]),
        'still.skl': bones_animation(b, 40, [('Fin_L', Y, 10, 0.0), ('Fin_R', Y, -10, 0.0)]),
        'die_water.skl': bones_animation(b, 40, [('Tail', Y, 10, 0.0)], root_roll=180),
        'swim.mtg': morph_animation('swim', 20),
    }


# ---------------------------------------------------------------- marks, sounds, skins

GROUNDS = ['GRASS', 'SAND', 'GRAVEL', 'ROCK', 'WATER', 'SNOW', 'WOOD']


def layer(texture, size):
    return 'layer 1\ntexture "%s"\nsize %s\nend\n' % (texture, fmt(size))


def dropping_model(seed):
    r = 0.3 + 0.05 * seed
    return model(['bounds -%s 0 -%s %s %s %s' % (fmt(r), fmt(r), fmt(r), fmt(r), fmt(r)), 'lowest 0',
                  'mesh Scat', '  material Scat "Data\\Animals\\Whitetail\\Tracks\\Scat.tex"',
                  '  sphere 0 %s 0 %s' % (fmt(r / 2), fmt(r))])


def short_sound(seed, seconds=0.1):
    return wav_bytes(noise(seed, seconds, 0.5, 0.6))


def skin(r, g, b):
    return tga_bytes(4, 4, lambda x, y: (r + 8 * ((x + y) % 2), g, b, 255))


def alpha_map():
    return tga_bytes(4, 4, lambda x, y: (255, 255, 255, 255 if (x + y) % 3 else 128))


def build():
    w = 'Data\\Animals\\Whitetail\\'
    for gender, size, antlers in (('Male', 1.1, True), ('Female', 1.0, False), ('Fawn', 0.6, False)):
        name = {'Male': 'Buck', 'Female': 'Doe', 'Fawn': 'Fawn'}[gender]
        add(w + '%s\\%s.j3d' % (gender, name), deer_model(gender, size, antlers))
        for file, text in deer_animations(gender == 'Male').items():
            add(w + '%s\\Anim\\%s' % (gender, file), text)
    add(w + 'Male\\Tex\\Skin1.tex', skin(150, 110, 70))
    add(w + 'Male\\Tex\\Skin1_a.tex', alpha_map())
    add(w + 'Male\\Tex\\Skin2.tex', skin(120, 90, 60))
    add(w + 'Male\\Tex\\Skin2_a.tex', alpha_map())
    add(w + 'Female\\Tex\\Skin1.tex', skin(160, 120, 80))
    add(w + 'Fawn\\Tex\\Skin1.tex', skin(170, 120, 75))
    add(w + 'Fawn\\Tex\\Skin1_a.tex', alpha_map())
    add(w + 'Antlers\\Antler.tex', skin(200, 185, 150))
    add(w + 'Female\\Tex\\Skin1_a.tex', alpha_map())
    antler_pieces()
    add(w + 'Tracks\\Hoof.lay', layer(w + 'Tracks\\Hoof.tex', 1.2))
    add(w + 'Tracks\\Scrape.lay', layer(w + 'Tracks\\Scrape.tex', 6))
    add(w + 'Tracks\\Scat1.j3d', dropping_model(1))
    add(w + 'Tracks\\Scat2.j3d', dropping_model(2))
    add(w + 'Tracks\\Hoof.tex', spot_texture(16, (60, 45, 30), 0.6, 0.9, 190))
    add(w + 'Tracks\\Scrape.tex', spot_texture(32, (95, 70, 45), 0.95, 0.8, 200))
    add(w + 'Tracks\\Scat.tex', noise_texture(21, (60, 42, 28), 0.3, size=8))
    seed = 100
    for kind in ('Walk', 'Run'):
        for ground in GROUNDS:
            for n in (1, 2):
                add(w + 'Sounds\\Footsteps\\%s%s%d.wav' % (kind, ground, n), short_sound(seed))
                seed += 1
    for file in ('Snort.wav', 'Bleat.wav', 'Grunt.wav', 'Rattle1.wav', 'Rattle2.wav'):
        add(w + 'Sounds\\' + file, short_sound(seed, 0.25))
        seed += 1

    for name, ducks, size in (('Osprey', False, 1.0), ('Mallard', True, 0.7)):
        folder = 'Data\\Animals\\%s\\' % name
        anims, morphs = bird_animations(ducks)
        add(folder + '%s.j3d' % name, bird_model(name, size, morphs, not ducks))
        for file, text in anims.items():
            add(folder + 'Anim\\' + file, text)
        add(folder + 'Tex\\%s.tex' % name, skin(90, 80, 70))
        for file in ('Call.wav', 'Alarm.wav'):
            add(folder + 'Sounds\\' + file, short_sound(seed, 0.25))
            seed += 1
        for n in (1, 2):
            add(folder + 'Sounds\\Footsteps\\Wings%d.wav' % n, short_sound(seed))
            seed += 1
            for ground in GROUNDS:
                add(folder + 'Sounds\\Footsteps\\Walk%s%d.wav' % (ground, n), short_sound(seed))
                seed += 1

    add('Data\\Animals\\Trout\\Trout.j3d', fish_model())
    for file, text in fish_animations().items():
        add('Data\\Animals\\Trout\\Anim\\' + file, text)
    add('Data\\Animals\\Trout\\Tex\\Trout.tex', skin(110, 120, 90))

    add('Data\\CommonFX\\Blood\\BloodDrops.lay', layer('Data\\CommonFX\\Blood\\Drops.tex', 2))
    add('Data\\CommonFX\\Breath\\Breath.par',
        'particles 1\ntexture "Data\\CommonFX\\Breath\\Breath.tex"\nrate 14\nlife 1.6\nspeed 1.2\n'
        'size 2.5\narea 0.8\nspread 0.5\nend\n')
    add('Data\\CommonFX\\Blood\\Drops.tex', spot_texture(8, (130, 12, 12), alpha=230))
    add('Data\\CommonFX\\Breath\\Breath.tex', spot_texture(16, (235, 238, 240), alpha=110))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--root', default=os.path.join(HERE, '..', 'Game'))
    args = ap.parse_args()
    build()
    for rel, data in sorted(FILES.items()):
        path = os.path.join(args.root, *rel.split('\\'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    print('wrote %d files under %s' % (len(FILES), os.path.normpath(args.root)))


if __name__ == '__main__':
    main()
