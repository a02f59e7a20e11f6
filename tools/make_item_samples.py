#!/usr/bin/env python3
"""Writes the sample assets of the hunter and item profiles into Game/: the two
hunter models with three skins each, the eight common hunter animations (on the
hunter's skeleton: the third-person model plays them, never the first-person
hands), two taunts, hunter sounds and footsteps, and for every item of a new player's
equipment (and the sample blind and tree stand) its model, skin, sounds and the
first- and third-person hunter animations its item scripts play; the horse's
gaits, moods, hoof sounds and its rider's animations; the all-terrain vehicle's
body, wheels, two skins, engine sounds, exhaust and its driver's animations; the
GPS's screen and
markers, the map's sheet, the food's pile and the rifle's scope mount; the
effects the horse raises. The profile texts themselves are written by hand.
Deterministic: the same bytes every run. Formats: the model and animation
writers of make_sample_assets.py and the sound and texture writers of
make_weather_samples.py.

    python3 tools/make_item_samples.py [--root DIR]   (default: Game/ beside tools/)
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sample_assets import (HANDS_BONES, box_mesh, fmt, model, morph_animation, noise_texture,  # noqa: E402
                                q_axis, qfmt, run, surface_mesh, tga)
import sample_shapes  # noqa: E402
from make_weather_samples import chirps, noise, tga_bytes, thunder, wav_bytes  # noqa: E402

# ---------------------------------------------------------------- skeletons

# The hunter's body. The arm bones carry the hands model's names so the animations
# of both bind to both. The three spine segments, the neck, the head and the two
# upper arms are the bones the hunter turns towards its view; they sit where the
# spine, neck and arms of the plain chain would.
HUNTER_BONES = [
    ('Root', '-', (0, 9, 0)),
    ('Spine', 'Root', (0, 5, 0)),
    ('Spine1', 'Spine', (0, 1, 0)),
    ('Spine2', 'Spine1', (0, 1, 0)),
    ('Spine3', 'Spine2', (0, 1, 0)),
    ('Neck', 'Spine3', (0, 1, 0)),
    ('Head', 'Neck', (0, 1.5, 0)),
    ('R UpperArm', 'Spine3', (2, 0, 0)),
    ('Arm_R', 'R UpperArm', (0, 0, 0)),
    ('Hand_R', 'Arm_R', (0, -5, 1)),
    ('L UpperArm', 'Spine3', (-2, 0, 0)),
    ('Arm_L', 'L UpperArm', (0, 0, 0)),
    ('Hand_L', 'Arm_L', (0, -5, 1)),
    ('Leg_R', 'Root', (1, 0, 0)),
    ('Foot_R', 'Leg_R', (0, -8.5, 0)),
    ('Leg_L', 'Root', (-1, 0, 0)),
    ('Foot_L', 'Leg_L', (0, -8.5, 0)),
]

HORSE_BONES = [
    ('Root', '-', (0, 14, 0)),
    ('Spine', 'Root', (0, 0, 0)),
    ('Neck1', 'Spine', (0, 3, 8)),
    ('Head', 'Neck1', (0, 4, 3)),
    ('Tail', 'Spine', (0, 1, -9)),
    ('Tail1', 'Tail', (0, -1, -1)),
    ('Tail2', 'Tail1', (0, -1, -1)),
    ('Tail3', 'Tail2', (0, -1, -1)),
    ('Leg_FL', 'Spine', (-2, -2, 7)),
    ('Leg_FR', 'Spine', (2, -2, 7)),
    ('Leg_BL', 'Spine', (-2, -2, -7)),
    ('Leg_BR', 'Spine', (2, -2, -7)),
]


def rest(bones):
    return dict((n, p) for n, _, p in bones)


def bone_name(name):
    return '"%s"' % name if ' ' in name else name


def skeleton_lines(bones):
    return ['bone %s %s %s 0 0 0 1' % (bone_name(n), bone_name(parent), ' '.join(fmt(v) for v in p))
            for n, parent, p in bones]


def swing_animation(frames, tracks, bones):
    """A bones animation: each track (bone, axis, degrees, phase) swings once over
    the animation, keyed at five frames."""
    pos = rest(bones)
    L = ['skl 1', 'frames %d' % frames]
    keys = sorted(set([0, frames // 4, frames // 2, (3 * frames) // 4, frames - 1]))
    for bone, axis, degrees, phase in tracks:
        L.append('track %s' % bone)
        for f in keys:
            a = degrees * math.sin(2 * math.pi * (f / max(frames - 1, 1) + phase))
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in pos[bone]), qfmt(q_axis(axis, a))))
    L.append('end')
    return '\n'.join(L) + '\n'


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)

# ---------------------------------------------------------------- the hunter


def hunter_model(name):
    L = ['bounds -3 0 -2 3 19 2', 'lowest 0', 'property @footsteps "Data\\Hunters\\Common\\Footsteps\\"']
    L += skeleton_lines(HUNTER_BONES)
    L += ['helper @weapon 2.5 8 2 0 0 0 Hand_R',
          'helper @scope 2.5 9 2 0 0 0 Hand_R',
          'helper @back 0 15 -1.5 0 0 0 Spine',
          'helper @camera 0 17 0.5 0 0 0 Head']
    tex = 'Data\\Hunters\\%s\\Tex\\%s' % (name, 'Jim1.tex' if name == 'Jim' else 'Skin1.tex')
    L += box_mesh('Body', 'Clothes', tex, (-2, 9, -1.5), (2, 17, 1.5), sample_shapes.hunter_body())
    L += box_mesh('Legs', 'Trousers', tex, (-2, 0, -1.2), (2, 9, 1.2), sample_shapes.hunter_legs())
    L += ['mesh Head', '  material Face "%s"' % tex, '  sphere 0 17.8 0 1.2']
    return model(L)


# The common animations, with their frame counts (the footstep frames of the
# hunter profile lie below them) and how far arms and legs swing. Their tracks
# hold the hunter's own rest offsets: an animation made for another skeleton
# (the hands model's arms sit 3 units out and 2 forward of their parent) would
# move his arms off his shoulders.
COMMON_ANIMATIONS = {
    'walk': (16, 20.0),
    'stop': (16, 0.0),
    'run': (12, 35.0),
    'crouch': (20, 15.0),
    'turn': (12, 10.0),
    'crouch_stop': (10, 0.0),
    'crawl': (24, 20.0),
    'crouch_to_crawl': (15, 30.0),
}


def hunter_animation(frames, swing):
    return swing_animation(frames, [('Arm_R', X, swing, 0.0), ('Arm_L', X, -swing, 0.0),
                                    ('Leg_R', X, -swing, 0.0), ('Leg_L', X, swing, 0.0),
                                    ('Spine', Y, swing * 0.1, 0.25)], HUNTER_BONES)


def taunt_animation(frames, both):
    tracks = [('Arm_R', Z, 70.0, 0.0), ('Hand_R', X, 30.0, 0.25)]
    if both:
        tracks += [('Arm_L', Z, -70.0, 0.0), ('Hand_L', X, 30.0, 0.25)]
    return swing_animation(frames, tracks, HUNTER_BONES)


# ---------------------------------------------------------------- items

# Frame counts of the item animations of the hunter, by file: the same for every
# view, so an item script can play all views together.
ITEM_ANIMATION_FRAMES = {
    'sit': 10, 'hold': 10, 'move': 16, 'walk': 16, 'run': 12, 'stop': 10,
    'aim': 10, 'shoot': 16, 'use': 15, 'reload': 20, 'turn': 12,
}


# How far the first-person arms sway (degrees) in each item animation; the
# rest sway a little.
FIRST_PERSON_SWAY = {'walk': 3.0, 'move': 3.0, 'run': 5.0, 'shoot': 6.0, 'reload': 4.0}


def first_person_animation(name):
    # The hands model's spine sways, so both hands and the item in them move as
    # one (the left hand stays under the fore-end); a horse binds the track too.
    frames = ITEM_ANIMATION_FRAMES[name]
    axis = (0.93, 0.37, 0.0)  # a nod with a little turn
    return swing_animation(frames, [('Spine', axis, FIRST_PERSON_SWAY.get(name, 1.5), 0.0)],
                           HANDS_BONES)


def third_person_animation(name):
    frames = ITEM_ANIMATION_FRAMES[name]
    return swing_animation(frames, [('Arm_R', X, 20.0, 0.0), ('Hand_R', Z, 10.0, 0.1),
                                    ('Arm_L', X, -20.0, 0.0), ('Spine', Y, 3.0, 0.0)], HUNTER_BONES)


# Items drawn as what they are rather than as their collision box, by model file.
ITEM_SHAPES = {'BoltRifle2.j3d': sample_shapes.rifle, 'Scope.j3d': sample_shapes.scope,
               'Crossbow.j3d': sample_shapes.crossbow, 'Binoculars.j3d': sample_shapes.binoculars,
               'Bottle.j3d': sample_shapes.scent_bottle, 'Bag.j3d': sample_shapes.food_bag,
               'Call.j3d': sample_shapes.grunt_call, 'GPS.j3d': sample_shapes.gps,
               'Map.j3d': sample_shapes.map_paper, 'Tripod.j3d': sample_shapes.tripod_stand,
               'Blind.j3d': lambda: sample_shapes.hub_blind(7.0, 14.0),
               'TreeStand.j3d': sample_shapes.tree_stand}


def item_model(size, helpers, texture, bones=None, first_meshes=(), shape=None):
    """A box model; first_meshes (name, texture, min, max, shape) come before its
    body; shape makes the body's drawn surface (default: its box)."""
    sx, sy, sz = size
    L = ['bounds %s 0 %s %s %s %s' % (fmt(-sx), fmt(-sz), fmt(sx), fmt(sy), fmt(sz)), 'lowest 0']
    if bones:
        L += skeleton_lines(bones)
    for h in helpers:
        L.append('helper %s %s 0 0 0' % (h[0], ' '.join(fmt(v) for v in h[1])))
    for name, tex, mn, mx, surface in first_meshes:
        L += box_mesh(name, name, tex, mn, mx, surface())
    L += box_mesh('Body', 'Surface', texture, (-sx, 0, -sz), (sx, sy, sz), shape() if shape else None)
    return model(L)


def horse_animation(frames, swing):
    return swing_animation(frames, [('Leg_FL', X, swing, 0.0), ('Leg_FR', X, swing, 0.5),
                                    ('Leg_BL', X, swing, 0.5), ('Leg_BR', X, swing, 0.0),
                                    ('Neck1', X, swing * 0.2, 0.25)], HORSE_BONES)


def tail_animation(frames, side):
    return swing_animation(frames, [('Tail', Y, 25.0 * side, 0.0), ('Tail1', Y, 20.0 * side, 0.1),
                                    ('Tail2', Y, 15.0 * side, 0.2), ('Tail3', Y, 10.0 * side, 0.3)],
                           HORSE_BONES)


# Every item: folder, model file, model size, helper points, skin file (below the
# folder's "Tex"), hunter animations (by file stem) in its animation folder, sounds.
ITEMS = [
    ('Data\\Weapons\\BoltRifle2', 'BoltRifle2.j3d', (0.4, 0.8, 5.5),
     [('@scope', (0, 0.8, 0.5)), ('@support', (0, 0.4, 3.0)), ('@eject', (0.4, 0.6, 0.8)),
      ('@muzzle', (0, 0.5, 5.5))],
     'Skin1.tex', ['hold', 'walk', 'run', 'aim', 'shoot', 'reload'],
     {'Fire1': ('noise', 11, 0.25), 'Fire2': ('noise', 12, 0.3), 'Bolt': ('chirp', 13, 900.0),
      'Dry': ('chirp', 14, 2000.0), 'Load': ('chirp', 15, 1200.0)}),
    ('Data\\Weapons\\Crossbow', 'Crossbow.j3d', (2.5, 1.0, 4.0),
     [('@scope', (0, 1.0, 0.5)), ('@bolt', (0, 0.8, 2.0))],
     'Crossbow1.tex', ['hold', 'aim', 'shoot', 'reload'],
     {'Fire': ('noise', 21, 0.15), 'Cock': ('chirp', 22, 700.0)}),
    ('Data\\Items\\Rifle_Scope_3_9', 'Scope.j3d', (0.3, 0.6, 1.6), [('@eye', (0, 0.3, -1.6))],
     'Skin1.tex', [], {'Adjust': ('chirp', 31, 3000.0)}),
    ('Data\\Items\\Binoculars_10_25', 'Binoculars.j3d', (0.8, 0.6, 1.0), [('@eye', (0, 0.3, -1.0))],
     'Skin1.tex', ['hold', 'use'], {'Lift': ('noise', 41, 0.05)}),
    ('Data\\Items\\Scent_Stomper', 'Bottle.j3d', (0.3, 1.0, 0.3), [('@nozzle', (0, 1.0, 0))],
     'Skin1.tex', ['hold', 'use'], {'Spray': ('noise', 51, 0.08)}),
    ('Data\\Items\\DeerFood', 'Bag.j3d', (1.2, 2.0, 0.6), [('@spout', (0, 2.0, 0))],
     'Skin1.tex', ['hold', 'use'], {'Pour': ('noise', 61, 0.12)}),
    ('Data\\Items\\Grunt_Call', 'Call.j3d', (0.2, 0.2, 1.2), [('@mouth', (0, 0.1, -1.2))],
     'Skin1.tex', ['hold', 'use'], {'Grunt1': ('chirp', 71, 180.0), 'Grunt2': ('chirp', 72, 150.0),
                                    'Squeak': ('chirp', 73, 1800.0)}),
    # The GPS's screen lies on its top; its "horizontal" point is the screen's
    # top-left corner (north-west), its "vertical" point the bottom-right corner.
    ('Data\\Items\\GPS', 'GPS.j3d', (0.4, 0.2, 0.8),
     [('@screen', (0, 0.2, 0)), ('horizontal', (-0.3, 0.21, 0.5)), ('vertical', (0.3, 0.21, -0.5))],
     'Skin1.tex', ['hold', 'use'], {'Beep': ('chirp', 81, 2400.0)}),
    ('Data\\Items\\Map', 'Map.j3d', (2.0, 0.05, 1.5), [],
     'Skin1.tex', ['hold', 'use'], {'Paper': ('noise', 91, 0.06)}),
    ('Data\\Items\\Tripod1', 'Tripod.j3d', (4.0, 30.0, 4.0), [('@seat', (0, 28.0, 0)), ('@chair', (0, 28.0, 0))],
     'Skin1.tex', ['sit'], {'Mount': ('noise', 101, 0.1), 'Unmount': ('noise', 102, 0.1)}),
    # A ground blind: a cloth hub blind the hunter crouches in.
    ('Data\\Items\\Blind1', 'Blind.j3d', (7.0, 14.0, 7.0), [('@hunter', (0, 0, 0))],
     'Skin1.tex', ['hold', 'use'], {'Setup': ('noise', 121, 0.15), 'Fold': ('noise', 122, 0.15)}),
    # A tree stand: its back ("treestand_bound") goes against the trunk, the hunter
    # sits on its platform 4.5 metres up ("@hunter"), facing away from the tree.
    ('Data\\Items\\TreeStand1', 'TreeStand.j3d', (4.0, 47.0, 4.0),
     [('treestand_bound', (0, 0, -4.0)), ('@hunter', (0, 45.0, 0))],
     'Skin1.tex', ['sit', 'hold', 'use'], {'Climb': ('noise', 131, 0.12), 'Strap': ('chirp', 132, 600.0)}),
]

def camouflage_texture(seed, colours, size=32):
    """Blotches of a few colours (a cloth's camouflage), tiling."""
    def value(x, y):
        h = ((x % size) * 374761393 + (y % size) * 668265263 + seed * 1442695040) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((h >> 8) & 255) / 255.0

    def texel(x, y):
        v = 0.6 * value(x // 8, y // 8) + 0.3 * value(x // 4, y // 4) + 0.1 * value(x, y)
        return colours[min(len(colours) - 1, int(v * len(colours)))] + (255,)
    return tga(size, size, texel)


# The items' skins: the weapons' stocks are wood (the rifle's walnut, the
# crossbow's a dark stained one), the binoculars' rubber armour, the call's
# wood, the scent's amber bottle, the food's burlap sack, the stands' painted
# metal and the blind's camouflaged cloth; the GPS keeps the plain check its
# markers wear.
SKINS = {'Data\\Weapons\\BoltRifle2': lambda: noise_texture(41, (118, 76, 46), 0.25, size=16),
         'Data\\Weapons\\Crossbow': lambda: noise_texture(42, (86, 70, 50), 0.25, size=16),
         'Data\\Items\\Binoculars_10_25': lambda: noise_texture(43, (58, 66, 52), 0.2, size=16),
         'Data\\Items\\Grunt_Call': lambda: noise_texture(44, (150, 100, 58), 0.25, size=16),
         'Data\\Items\\Scent_Stomper': lambda: noise_texture(45, (150, 88, 30), 0.15, size=16),
         'Data\\Items\\DeerFood': lambda: noise_texture(46, (168, 142, 98), 0.3, size=16),
         'Data\\Items\\Tripod1': lambda: noise_texture(47, (72, 78, 54), 0.2, size=16),
         'Data\\Items\\TreeStand1': lambda: noise_texture(48, (66, 70, 62), 0.2, size=16),
         'Data\\Items\\Blind1': lambda: camouflage_texture(49, [(58, 64, 40), (96, 92, 58), (70, 54, 38),
                                                                    (120, 112, 80)])}

# Meshes that come first in an item's model (the map's sheet and the GPS's screen
# are the first mesh the level's pictures go on).
FIRST_MESHES = {
    'Data\\Items\\Map': [('Sheet', 'Data\\Items\\Map\\Tex\\Map.tex', (-1.9, 0.05, -1.4), (1.9, 0.06, 1.4),
                          sample_shapes.map_sheet)],
    'Data\\Items\\GPS': [('Screen', 'Data\\Items\\GPS\\Tex\\GPS_Map.tex', (-0.3, 0.2, -0.5), (0.3, 0.21, 0.5),
                          sample_shapes.gps_screen)],
}

# The hunter's footstep sounds: "<gait><ground><n>.wav" below the common footsteps folder.
FOOTSTEP_GAITS = ['Walk', 'Run', 'Prone']
FOOTSTEP_GROUNDS = ['GRASS', 'SAND', 'GRAVEL', 'ROCK', 'WATER', 'SNOW', 'WOOD']

HORSE_FOLDER = 'Data\\Vehicles\\Mildred'
HORSE_ANIM = 'Data\\Vehicles\\Mildred\\Anim'


# The gaits of the horse, (frames, leg swing); its rider's animations of the same
# names have the same frames, for the rider's follow the horse's frame by frame.
HORSE_GAITS = (('walk', 24, 20.0), ('run', 16, 35.0), ('turn', 16, 10.0), ('stop', 10, 0.0))
# The horse's moods: morph-target animations (frames, peak frame).
HORSE_MOODS = (('whinny', 20, 8), ('smell', 12, 6), ('blink_l', 6, 3), ('blink_r', 6, 3))


ATV_FOLDER = 'Data\\Vehicles\\ATV'
# The all-terrain vehicle's wheels: helper point and mesh of one name, 6 units
# (0.6 m) across, at the corners of its body.
ATV_WHEELS = (('wheel_fl', (5, 3, 7)), ('wheel_fr', (-5, 3, 7)), ('wheel_rl', (5, 3, -7)),
              ('wheel_rr', (-5, 3, -7)))


def atv_model():
    """The vehicle: its body takes the skin (a texture named "...1.tex"), the tyres
    keep theirs; "@guid\u00e3o" is the handlebar, "smoke" the exhaust."""
    L = ['bounds -6 0 -10 6 12 10', 'lowest 0',
         'helper @hunter 0 10 -2 0 0 0', 'helper @hunter_Hands 0 12 4 0 0 0',
         'helper smoke 0 5 -10 0 0 0', 'helper @guid\u00e3o 0 10 6 0 0 0']
    for name, (x, y, z) in ATV_WHEELS:
        L.append('helper %s %s %s %s 0 0 0' % (name, fmt(x), fmt(y), fmt(z)))
    for name, (x, y, z) in ATV_WHEELS:
        L += box_mesh(name, 'Tyre', ATV_FOLDER + '\\Tex\\Tyre.tex', (x - 1, 0, z - 3), (x + 1, 6, z + 3))
    L += box_mesh('Body', 'Paint', ATV_FOLDER + '\\Tex\\Skin1.tex', (-4, 4, -9), (4, 10, 9))
    L += box_mesh('Handlebar', 'Paint', ATV_FOLDER + '\\Tex\\Skin1.tex', (-3, 10, 5), (3, 11, 7))
    return model(L).encode('utf-8')


def driver_turn_animation(view):
    """The driver's arms from full left (first frame) to full right (last)."""
    frames = ITEM_ANIMATION_FRAMES['turn']
    bones = HANDS_BONES if view == 'FP' else HUNTER_BONES
    return swing_animation(frames, [('Arm_R', Y, 25.0, 0.0), ('Arm_L', Y, 25.0, 0.0),
                                    ('Spine', Y, 5.0, 0.0)], bones)


def rider_animation(frames, sway):
    """The rider in the saddle: hips and shoulders rocking with the horse."""
    return swing_animation(frames, [('Spine', X, sway * 0.3, 0.0), ('Spine1', X, sway * 0.2, 0.1),
                                    ('Leg_R', X, 30.0, 0.0), ('Leg_L', X, 30.0, 0.0)], HUNTER_BONES)


def horse_model():
    L = ['bounds -4 0 -12 4 24 12', 'lowest 0']
    L += skeleton_lines(HORSE_BONES)
    L += ['helper @seat 0 17 0 0 0 0 Spine', 'helper @hunter 0 17 0 0 0 0 Spine',
          'helper breath 0 20 14 0 0 0 Head', 'helper @feet 0 0 0 0 0 0',
          'morph whinny', 'morph smell', 'morph blink_l', 'morph blink_r']
    L += box_mesh('Body', 'Coat', HORSE_FOLDER + '\\Tex\\Skin1.tex', (-3.5, 10, -10), (3.5, 17, 10),
                  sample_shapes.horse_body())
    L += surface_mesh('Head', 'Coat', HORSE_FOLDER + '\\Tex\\Skin1.tex', (0, 20, 12, 3),
                      sample_shapes.horse_head())
    return model(L)


# ---------------------------------------------------------------- writing

FILES = {}


def add(path, data):
    FILES[path] = data.encode('ascii') if isinstance(data, str) else data


def sound(kind, seed, value):
    if kind == 'noise':
        return wav_bytes(noise(seed, 0.25, 0.6, 1.0 - value))
    if kind == 'thunder':
        return wav_bytes(thunder(seed, 0.3))
    return wav_bytes(chirps(seed, 0.25, value, 8.0))


def texture(r, g, b):
    return tga_bytes(4, 4, lambda x, y: (r, g, b, 255) if (x + y) % 2 else (r // 2, g // 2, b // 2, 255))


def build():
    # The hunter: two models, one with skins named after its folder, one with the
    # generic names, so both skin schemes are in use.
    add('Data\\Hunters\\Jim\\Jim.j3d', hunter_model('Jim'))
    add('Data\\Hunters\\Sarah\\Sarah.j3d', hunter_model('Sarah'))
    for n in range(1, 4):
        add('Data\\Hunters\\Jim\\Tex\\Jim%d.tex' % n, texture(90 + 40 * n, 80, 40))
        add('Data\\Hunters\\Sarah\\Tex\\Skin%d.tex' % n, texture(60, 90 + 40 * n, 60))
    for name, (frames, swing) in COMMON_ANIMATIONS.items():
        add('Data\\Hunters\\Common\\Anim\\%s.skl' % name, hunter_animation(frames, swing))
    add('Data\\Hunters\\Common\\Anim\\taunt_wave.skl', taunt_animation(20, False))
    add('Data\\Hunters\\Common\\Anim\\taunt_cheer.skl', taunt_animation(24, True))
    add('Data\\Hunters\\Common\\Sounds\\Breath.wav', sound('noise', 1, 0.1))
    add('Data\\Hunters\\Common\\Sounds\\Tired.wav', sound('noise', 2, 0.2))
    # Footsteps: per gait, per ground type, four short variants.
    for g, gait in enumerate(FOOTSTEP_GAITS):
        for t, ground in enumerate(FOOTSTEP_GROUNDS):
            for n in range(1, 5):
                add('Data\\Hunters\\Common\\Footsteps\\%s%s%d.wav' % (gait, ground, n),
                    wav_bytes(noise(300 + 40 * g + 5 * t + n, 0.06, 0.5, 0.2 + 0.1 * t)))

    for folder, model_file, size, helpers, skin, anims, sounds in ITEMS:
        first = FIRST_MESHES.get(folder, [])
        add(folder + '\\' + model_file, item_model(size, helpers, folder + '\\Tex\\' + skin,
                                                    first_meshes=first, shape=ITEM_SHAPES.get(model_file)))
        for _, tex, _, _, _ in first:
            add(tex, texture(200, 190, 150))
        add(folder + '\\Tex\\' + skin, SKINS[folder]() if folder in SKINS else texture(120, 110, 100))
        for a in anims:
            add(folder + '\\Anim\\FP_%s.skl' % a, first_person_animation(a))
            add(folder + '\\Anim\\TP_%s.skl' % a, third_person_animation(a))
        for name, (kind, seed, value) in sounds.items():
            add(folder + '\\Sounds\\%s.wav' % name, sound(kind, seed, value))
    add('Data\\Weapons\\BoltRifle2\\Shell.j3d', item_model((0.1, 0.1, 0.3), [], 'Data\\Weapons\\BoltRifle2\\Tex\\Skin1.tex'))
    add('Data\\Weapons\\Crossbow\\Bolt.j3d', item_model((0.1, 0.1, 2.0), [], 'Data\\Weapons\\Crossbow\\Tex\\Crossbow1.tex',
                                                      shape=sample_shapes.crossbow_bolt))

    # The horse: its own gaits and tail swishes beside the rider's animations in
    # one folder, which is also the folder of the horse model's animations.
    add(HORSE_FOLDER + '\\Mildred.j3d', horse_model())
    add(HORSE_FOLDER + '\\Tex\\Skin1.tex', texture(110, 70, 40))
    add(HORSE_FOLDER + '\\Tex\\Skin2.tex', texture(60, 40, 30))
    for name, frames, swing in HORSE_GAITS:
        add(HORSE_ANIM + '\\%s.skl' % name, horse_animation(frames, swing))
        add(HORSE_ANIM + '\\TP_%s.skl' % name, rider_animation(frames, swing))
    for name, frames, peak in HORSE_MOODS:
        add(HORSE_ANIM + '\\%s.mtg' % name, morph_animation(name, frames, peak))
    add(HORSE_ANIM + '\\tail_l.skl', tail_animation(20, 1))
    add(HORSE_ANIM + '\\tail_r.skl', tail_animation(20, -1))
    for a in ('sit', 'hold'):
        add(HORSE_ANIM + '\\FP_%s.skl' % a, first_person_animation(a))
        add(HORSE_ANIM + '\\TP_%s.skl' % a, third_person_animation(a))
    for name, kind, seed, value in (('Enter', 'noise', 111, 0.1), ('Leave', 'noise', 112, 0.1),
                                    ('Loop', 'noise', 113, 0.3), ('Neigh', 'chirp', 114, 500.0),
                                    ('Hoof1', 'chirp', 115, 120.0), ('Hoof2', 'chirp', 116, 100.0),
                                    ('whinny', 'chirp', 117, 700.0), ('smell', 'noise', 118, 0.05)):
        add(HORSE_FOLDER + '\\Sounds\\%s.wav' % name, sound(kind, seed, value))
    # Hoof sounds by gait and ground type, two variations each.
    for g, gait in enumerate(('Walk', 'Run')):
        for t, ground in enumerate(FOOTSTEP_GROUNDS):
            for n in (1, 2):
                add(HORSE_FOLDER + '\\Sounds\\%s%s%d.wav' % (gait, ground, n),
                    wav_bytes(noise(500 + 40 * g + 5 * t + n, 0.08, 0.6, 0.3 + 0.1 * t)))
    # The all-terrain vehicle: two skins, the engine's loop, getting on and off,
    # the exhaust, and its driver sitting, holding the handlebar and steering.
    add(ATV_FOLDER + '\\ATV.j3d', atv_model())
    add(ATV_FOLDER + '\\Tex\\Skin1.tex', texture(40, 110, 50))
    add(ATV_FOLDER + '\\Tex\\Skin2.tex', texture(150, 40, 30))
    add(ATV_FOLDER + '\\Tex\\Tyre.tex', texture(30, 30, 30))
    for name, kind, seed, value in (('Enter', 'noise', 141, 0.1), ('Leave', 'noise', 142, 0.1),
                                    ('Loop', 'chirp', 143, 90.0)):
        add(ATV_FOLDER + '\\Sounds\\%s.wav' % name, sound(kind, seed, value))
    add(ATV_FOLDER + '\\Exhaust.par',
        'particles 1\ntexture "Data\\Vehicles\\ATV\\Tex\\Exhaust.tex"\nrate 20\nlife 1.2\nspeed 2\nsize 0.5\nend\n')
    add(ATV_FOLDER + '\\Tex\\Exhaust.tex', texture(90, 90, 95))
    for a in ('sit', 'hold'):
        add(ATV_FOLDER + '\\Anim\\FP_%s.skl' % a, first_person_animation(a))
        add(ATV_FOLDER + '\\Anim\\TP_%s.skl' % a, third_person_animation(a))
    add(ATV_FOLDER + '\\Anim\\FP_turn.skl', driver_turn_animation('FP'))
    add(ATV_FOLDER + '\\Anim\\TP_turn.skl', driver_turn_animation('TP'))

    # The dust, gravel and snow a running horse raises.
    for folder, name, colour in (('Dust', 'HitGroundDust', (160, 140, 110)), ('Rock', 'Rock', (110, 110, 110)),
                                 ('Snow', 'Snow', (240, 240, 250))):
        add('Data\\CommonFX\\%s\\%s.par' % (folder, name),
            'particles 1\ntexture "Data\\CommonFX\\%s\\%s.tex"\nrate 30\nlife 0.8\nspeed 6\nsize 0.6\nend\n'
            % (folder, name))
        add('Data\\CommonFX\\%s\\%s.tex' % (folder, name), texture(*colour))
    # What other items show in the world: the GPS's marker, the food's pile, the
    # rifle's scope mount.
    add('Data\\Items\\GPS\\Marker.j3d', item_model((0.03, 0.01, 0.03), [], 'Data\\Items\\GPS\\Tex\\Skin1.tex'))
    add('Data\\Items\\DeerFood\\Pile.j3d', item_model((3.0, 1.0, 3.0), [], 'Data\\Items\\DeerFood\\Tex\\Skin1.tex'))
    add('Data\\Weapons\\BoltRifle2\\ScopeMount.j3d',
        item_model((0.2, 0.3, 1.2), [], 'Data\\Weapons\\BoltRifle2\\Tex\\Skin1.tex',
                   shape=sample_shapes.scope_mount))
    add(HORSE_FOLDER + '\\Hoof.lay',
        'layer 1\ntexture "Data\\Vehicles\\Mildred\\Tex\\Hoof.tex"\nsize 2\nend\n')
    add(HORSE_FOLDER + '\\Tex\\Hoof.tex', texture(40, 30, 20))

    # Where a bullet lands: a puff of dust on the ground, blood on an animal.
    for name, tex, colour in (('HitDust', 'Dust', (150, 130, 100)), ('HitBlood', 'Blood', (120, 10, 10))):
        add('Data\\CommonFX\\BulletHit\\%s.par' % name,
            'particles 1\ntexture "Data\\CommonFX\\BulletHit\\%s.tex"\nrate 60\nlife 0.5\nspeed 12\nsize 0.4\nend\n' % tex)
        add('Data\\CommonFX\\BulletHit\\%s.tex' % tex, texture(*colour))


def main():
    run(__doc__, build, FILES)


if __name__ == '__main__':
    main()
