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
    # The gun's (and any item's) place in the right fist, moving with the hand.
    w = BODY_WEAPON
    L += ['helper @weapon %s 0 0 0 Hand_R' % ' '.join(fmt(v) for v in w),
          'helper @scope %s 0 0 0 Hand_R' % ' '.join(fmt(v) for v in _add(w, (0, 1, 0))),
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


# ---------------------------------------------------------------- hand-held items in first person

# The small items ride on the right hand's "@weapon" point like the long guns,
# so the arms carry them where the eye sees them: each pose says where the item
# is (its origin, and its turn as pitch, yaw and roll in degrees) and how far
# the spine turns, and the arms' bones are worked out to put the right wrist
# where the item's place asks (the left hand under the item for two hands, or
# down out of the view). Bones only turn: every track keeps its rest offset.


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def q_conj(q):
    return [-q[0], -q[1], -q[2], q[3]]


def q_rotate(q, v):
    x, y, z, _ = q_mul(q_mul(q, [v[0], v[1], v[2], 0.0]), q_conj(q))
    return (x, y, z)


def q_euler(pitch, yaw, roll):
    """Yaw about y, then pitch about x (positive tips +z down), then roll about z."""
    return q_mul(q_mul(q_axis(Y, yaw), q_axis(X, pitch)), q_axis(Z, roll))


def q_between(a, b):
    """The shortest turn taking direction a onto direction b."""
    na = math.sqrt(sum(c * c for c in a))
    nb = math.sqrt(sum(c * c for c in b))
    a = [c / na for c in a]
    b = [c / nb for c in b]
    cx = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
    w = 1.0 + sum(p * q for p, q in zip(a, b))
    n = math.sqrt(sum(c * c for c in cx) + w * w)
    return [cx[0] / n, cx[1] / n, cx[2] / n, w / n]


def q_slerp(a, b, t):
    d = sum(p * q for p, q in zip(a, b))
    if d < 0:
        b, d = [-c for c in b], -d
    if d > 0.9995:
        r = [p + (q - p) * t for p, q in zip(a, b)]
    else:
        th = math.acos(d)
        r = [(p * math.sin((1 - t) * th) + q * math.sin(t * th)) / math.sin(th) for p, q in zip(a, b)]
    n = math.sqrt(sum(c * c for c in r))
    return [c / n for c in r]


def _add(a, b):
    return tuple(p + q for p, q in zip(a, b))


def _sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


_HANDS_REST = dict((n, p) for n, _, p in HANDS_BONES)
_SPINE_AT = _HANDS_REST['Spine']
_ELBOW = {'R': _add(_SPINE_AT, _HANDS_REST['Arm_R']), 'L': _add(_SPINE_AT, _HANDS_REST['Arm_L'])}
_WRIST = {s: _add(_ELBOW[s], _HANDS_REST['Hand_' + s]) for s in 'RL'}
# The item's origin ("@weapon") from the right wrist, and the left palm's middle
# from the left wrist, both in the rest pose.
_ITEM_FROM_WRIST = _sub((3.0, -2.0, 7.0), _WRIST['R'])
_PALM_FROM_WRIST = (0.5, 0.55, 0.55)


def _arm(side, spine, wrist, turn):
    """The arm's and hand's turns (each from its parent) that put the wrist of
    one side at `wrist` (as near as the forearm reaches) with the hand turned
    `turn` in the model's space."""
    elbow = _add(_SPINE_AT, q_rotate(spine, _sub(_ELBOW[side], _SPINE_AT)))
    want = q_rotate(q_conj(spine), _sub(wrist, elbow))
    arm = q_between(_sub(_WRIST[side], _ELBOW[side]), want)
    hand = q_mul(q_conj(q_mul(spine, arm)), turn)
    return arm, hand


def hand_pose(item, turn, spine=(0, 0, 0), left=None):
    """The bones' turns of one pose: the item's origin at `item` turned `turn`
    (pitch, yaw, roll); left: where under the item the left palm holds it (item
    space), None to let the left arm hang down out of the view."""
    s = q_euler(*spine)
    o = q_euler(*turn)
    wrist = _sub(item, q_rotate(o, _ITEM_FROM_WRIST))
    arm_r, hand_r = _arm('R', s, wrist, o)
    if left is None:
        arm_l, hand_l = q_axis(X, 80.0), q_axis(X, 20.0)
    else:
        palm = _add(item, q_rotate(o, left))
        arm_l, hand_l = _arm('L', s, _sub(palm, q_rotate(o, _PALM_FROM_WRIST)), o)
    return {'Spine': s, 'Arm_R': arm_r, 'Hand_R': hand_r, 'Arm_L': arm_l, 'Hand_L': hand_l}


def pose_animation(frames, keys):
    """A bones animation through poses: keys (frame, pose), the bones turned
    smoothly from one to the next, every frame keyed."""
    L = ['skl 1', 'frames %d' % frames]
    for bone in ('Spine', 'Arm_R', 'Hand_R', 'Arm_L', 'Hand_L'):
        L.append('track %s' % bone)
        for f in range(frames):
            k = 0
            while k + 1 < len(keys) and keys[k + 1][0] <= f:
                k += 1
            f0, p0 = keys[k]
            f1, p1 = keys[min(k + 1, len(keys) - 1)]
            t = 0.0 if f1 == f0 else (f - f0) / float(f1 - f0)
            t = t * t * (3 - 2 * t)  # eased in and out
            q = q_slerp(p0[bone], p1[bone], t)
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in _HANDS_REST[bone]), qfmt(q)))
    L.append('end')
    return '\n'.join(L) + '\n'


def lowered(pose):
    """A pose sunk below the view: the spine bowed forward and down."""
    return pose_with_spine(pose, q_axis(X, 38.0))


def pose_with_spine(pose, extra):
    out = dict(pose)
    out['Spine'] = q_mul(extra, pose['Spine'])
    return out


# Where each small item is in the first-person view: "hold" as it is carried
# (raised from below the view as it comes to hand: the hunter plays the hold
# animation from its last frame to its first), "aim" raised to the eyes or held
# up to read (the hunter follows the item's aim amount through its frames), and
# "use" as the item's program plays it (15 frames; the sounds come at the
# frames the programs wait for: the bottle's spray at 5, the food's pour at 4).
# Poses: (item origin, item turn (pitch, yaw, roll), spine turn, left palm).
SMALL_ITEM_POSES = {
    'Data\\Items\\Binoculars_10_25': {
        # Both hands: the right one behind the right eyepiece, the left palm
        # under the left barrel (the spine turned so both forearms reach); up at
        # the eyes the view through them takes over.
        'hold': ((1.52, -1.63, 6.36), (12, -4, 0), (15, -31, 0), (-0.46, -0.16, 0.35)),
        'aim': ((1.03, -1.37, 4.22), (0, -4, 0), (26, -27, 0), (-0.46, -0.16, 0.35)),
    },
    'Data\\Items\\Grunt_Call': {
        'hold': ((1.61, -1.65, 6.03), (8, -25, 0), (0, 0, 0), None),
        'mouth': ((0.39, -1.42, 2.97), (-20, -12, 0), (3, 3, 0), None),
    },
    'Data\\Items\\GPS': {
        'hold': ((1.39, -1.48, 6.1), (-25, -15, 0), (0, 0, 0), None),
        'aim': ((0.58, -0.88, 4.48), (-60, -10, 0), (0, 0, 0), None),
    },
    'Data\\Items\\Map': {
        'hold': ((1.2, -1.9, 6.58), (-20, -12, 0), (0, 0, 0), None),
        'aim': ((0.52, -0.92, 5.08), (-62, -8, 0), (-2, -2, 0), None),
    },
    'Data\\Items\\Scent_Stomper': {
        # Held tipped a little forward, the fist behind its foot; sprayed
        # straight ahead, squeezed twice.
        'hold': ((1.54, -2.0, 5.94), (15, 10, 0), (-4, -4, 0), None),
        'spray': ((1.16, -1.44, 5.99), (5, 0, 0), (-7, -6, 0), None),
        'squeeze': ((1.16, -1.55, 5.97), (12, 0, 0), (-8, -7, 0), None),
    },
    'Data\\Items\\DeerFood': {
        'hold': ((1.59, -2.98, 6.82), (0, -15, 0), (2, 3, 0), None),
        'pour': ((1.28, -2.68, 6.41), (75, -15, 0), (-17, -14, 0), None),
    },
}


def small_item_animations(folder):
    """The first-person animations of a small item, by name."""
    poses = dict((k, hand_pose(p, t, s, l)) for k, (p, t, s, l) in SMALL_ITEM_POSES[folder].items())
    hold = poses['hold']
    n_hold, n_use, n_aim = (ITEM_ANIMATION_FRAMES[k] for k in ('hold', 'use', 'aim'))
    out = {'hold': pose_animation(n_hold, [(0, hold), (n_hold - 1, lowered(hold))])}
    if 'aim' in poses:
        out['aim'] = pose_animation(n_aim, [(0, hold), (n_aim - 1, poses['aim'])])
        # Using it raises or lowers it (its aim does the moving): the hands
        # settle the item with a little lift.
        lift = pose_with_spine(hold, q_axis(X, -4.0))
        out['use'] = pose_animation(n_use, [(0, hold), (5, lift), (n_use - 1, hold)])
    elif 'mouth' in poses:
        out['use'] = pose_animation(n_use, [(0, hold), (4, poses['mouth']), (10, poses['mouth']),
                                            (n_use - 1, hold)])
    elif 'spray' in poses:
        out['use'] = pose_animation(n_use, [(0, hold), (4, poses['spray']), (5, poses['squeeze']),
                                            (7, poses['spray']), (8, poses['squeeze']), (10, poses['spray']),
                                            (n_use - 1, hold)])
    else:
        out['use'] = pose_animation(n_use, [(0, hold), (4, poses['pour']), (11, poses['pour']),
                                            (n_use - 1, hold)])
    return out


# ---------------------------------------------------------------- the crossbow raised in first person

# The long guns ride in first person where the hands model's rest pose carries
# them (the right fist's "@weapon" point: at the right, along the view). The rifle
# is aimed through its scope, whose view hides the hands; the crossbow is aimed
# along its rail, so its aim raises it: centred under the eye, the rail along the
# line of sight a little below it, the spine turned so that the left palm reaches
# under the fore-end. Its shot comes aimed: the muzzle kicks up from there and the
# crossbow settles back. Poses as the small items' (item origin, item turn, spine
# turn, left palm).
RAISED_GUN_POSES = {
    'Data\\Weapons\\Crossbow': {
        'aim': ((0.0, -1.1, 4.5), (0, 0, 0), (0, -50, 0), (0.0, 0.3, 2.0)),
        'kick': ((0.0, -1.05, 4.2), (-6, 0, 0), (0, -50, 0), (0.0, 0.3, 2.0)),
    },
}
# The hands model's bones unturned: the rest pose the hold animation sways about.
REST_HANDS = dict((bone, [0.0, 0.0, 0.0, 1.0]) for bone in ('Spine', 'Arm_R', 'Hand_R', 'Arm_L', 'Hand_L'))


def raised_gun_animations(folder):
    """The first-person aim (from the rest pose up to the eye) and shot of a long
    gun aimed without a scope, by name."""
    poses = dict((k, hand_pose(p, t, s, l)) for k, (p, t, s, l) in RAISED_GUN_POSES[folder].items())
    aim, kick = poses['aim'], poses['kick']
    n_aim, n_shoot = ITEM_ANIMATION_FRAMES['aim'], ITEM_ANIMATION_FRAMES['shoot']
    return {'aim': pose_animation(n_aim, [(0, REST_HANDS), (n_aim - 1, aim)]),
            'shoot': pose_animation(n_shoot, [(0, aim), (2, kick), (7, aim), (n_shoot - 1, aim)])}


# ---------------------------------------------------------------- long guns in third person

# The body holds a long gun by "@weapon", a point of the right hand: the gun's
# origin where the stock's wrist (1.3 behind it, 0.35 up) lies in the fist. A
# pose says where the gun's origin is and how it is turned (pitch, yaw, roll in
# degrees, as a helper's), how the spine twists and bends and where along the
# fore-end the left hand holds it (None: the left hand somewhere else, given).
# The body's arms are one bone each from the shoulder to the wrist, 5.1 long:
# the gun's place is moved the least it takes for both wrists to reach it.
_BODY_REST = {}
for _n, _parent, _p in HUNTER_BONES:
    _BODY_REST[_n] = _add(_BODY_REST.get(_parent, (0, 0, 0)), _p)
_BODY_SPINE = _BODY_REST['Spine']
_BODY_ARM = 5.1  # shoulder to wrist: |(0, -5, 1)|
# The right fist's middle and the left one's, from their wrists, in the rest pose
# (where sample_shapes.hunter_body draws them).
_BODY_FIST_R = _sub((2.3, 11.9, 0.95), _BODY_REST['Hand_R'])
_BODY_FIST_L = _sub((-2.3, 11.9, 0.95), _BODY_REST['Hand_L'])
_STOCK_WRIST = (0.0, 0.35, -1.3)
BODY_WEAPON = _sub(_add(_BODY_REST['Hand_R'], _BODY_FIST_R), _STOCK_WRIST)
_BODY_TRACKS = ('Spine', 'Neck', 'Arm_R', 'Hand_R', 'Arm_L', 'Hand_L')


def _norm(v):
    return math.sqrt(sum(c * c for c in v))


def _body_arm(side, spine, wrist):
    """The arm's turn (from its parent, below the spine) pointing the arm of one
    side at `wrist`, and where its wrist then is."""
    shoulder = _add(_BODY_SPINE, q_rotate(spine, _sub(_BODY_REST['Arm_' + side], _BODY_SPINE)))
    rest_dir = _sub(_BODY_REST['Hand_' + side], _BODY_REST['Arm_' + side])
    arm = q_between(rest_dir, q_rotate(q_conj(spine), _sub(wrist, shoulder)))
    return arm, _add(shoulder, q_rotate(q_mul(spine, arm), rest_dir))


def _body_wrists(origin, turn, left):
    """Where the gun at `origin` turned `turn` wants the right wrist (the fist
    round the stock) and the left one (the fist under the fore-end `left`
    ahead of the origin)."""
    r = _sub(_add(origin, q_rotate(turn, _STOCK_WRIST)), q_rotate(turn, _BODY_FIST_R))
    palm = _add(origin, q_rotate(turn, (0.0, -0.15, left)))
    return r, _sub(palm, q_rotate(turn, _BODY_FIST_L))


def body_pose(origin, turn, spine=(0, 0, 0), left=2.0, left_wrist=None):
    """The bones' turns of a pose of the body holding a long gun: the gun rides
    on the right hand; the left one holds it `left` ahead of its origin, or is
    at `left_wrist` (off the gun)."""
    s = q_euler(*spine)
    o = q_euler(*turn)
    # The head looks ahead over the twisted spine.
    neck = q_conj(q_euler(spine[0] * 0.5, spine[1], spine[2]))
    shoulders = {side: _add(_BODY_SPINE, q_rotate(s, _sub(_BODY_REST['Arm_' + side], _BODY_SPINE)))
                 for side in 'RL'}

    def miss(p):
        r, l = _body_wrists(p, o, left)
        out = (_norm(_sub(r, shoulders['R'])) - _BODY_ARM) ** 2
        if left_wrist is None:
            out += (_norm(_sub(l, shoulders['L'])) - _BODY_ARM) ** 2
        return out + 0.01 * _norm(_sub(p, origin)) ** 2

    p = tuple(origin)
    step = 0.5
    while step > 1e-4:  # the least move that lets both arms reach
        best = min([p] + [_add(p, tuple(step * d if i == k else 0.0 for i in range(3)))
                          for k in range(3) for d in (-1, 1)], key=miss)
        if best == p:
            step *= 0.5
        p = best
    r, l = _body_wrists(p, o, left)
    arm_r, _ = _body_arm('R', s, r)
    arm_l, _ = _body_arm('L', s, left_wrist or l)
    hand_r = q_mul(q_conj(q_mul(s, arm_r)), o)  # the gun turns with the right hand
    hand_l = q_mul(q_conj(q_mul(s, arm_l)), o)
    return {'Spine': s, 'Neck': neck, 'Arm_R': arm_r, 'Hand_R': hand_r, 'Arm_L': arm_l, 'Hand_L': hand_l}


def body_animation(frames, keys):
    """A bones animation of the body through poses (frame, pose), every frame
    keyed, eased from one pose to the next."""
    L = ['skl 1', 'frames %d' % frames]
    for bone in _BODY_TRACKS:
        L.append('track %s' % bone_name(bone))
        for f in range(frames):
            k = 0
            while k + 1 < len(keys) and keys[k + 1][0] <= f:
                k += 1
            f0, p0 = keys[k]
            f1, p1 = keys[min(k + 1, len(keys) - 1)]
            t = 0.0 if f1 == f0 else (f - f0) / float(f1 - f0)
            t = t * t * (3 - 2 * t)
            q = q_slerp(p0[bone], p1[bone], t)
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in HUNTER_REST[bone]), qfmt(q)))
    L.append('end')
    return '\n'.join(L) + '\n'


HUNTER_REST = rest(HUNTER_BONES)

# The long gun's poses on the body. Held: across the body, the stock's wrist at
# the right hip, the muzzle up past the left shoulder. Aimed: the butt in the
# right shoulder, the spine turned so the left hand reaches the fore-end, the
# head looking along the barrel.
LONG_GUN_POSES = {
    'down': dict(origin=(1.6, 10.4, 3.4), turn=(20, -5, 0), spine=(2, 5, 0), left_wrist=(-2.3, 12.2, 1.4)),
    'hold': dict(origin=(0.9, 13.2, 3.2), turn=(-38, -40, -25), spine=(3, 10, 0), left=2.0),
    'aim': dict(origin=(0.75, 15.9, 5.0), turn=(0, 0, 0), spine=(2, 45, 0), left=1.1),
    'kick': dict(origin=(0.75, 16.3, 4.5), turn=(-12, 0, 0), spine=(-5, 48, 0), left=1.1),
    # The bolt worked at the shoulder: the gun canted, the right hand drawing
    # it back and home, the left hand still on the fore-end.
    'lift': dict(origin=(0.75, 15.8, 4.6), turn=(-3, 0, 20), spine=(2, 45, 0), left=1.5),
    'pull': dict(origin=(0.75, 15.8, 3.8), turn=(-3, 0, 20), spine=(2, 45, 0), left=2.3),
    # Reloading: the gun down across the chest and canted, the bolt drawn back,
    # the left hand fetching each round from the belt and pushing it in.
    'port': dict(origin=(0.4, 13.8, 3.6), turn=(-20, -30, -30), spine=(6, 15, 0), left=2.0),
    'open': dict(origin=(0.4, 13.8, 2.8), turn=(-20, -30, -30), spine=(6, 15, 0), left=2.8),
    'belt': dict(origin=(0.4, 13.8, 2.8), turn=(-20, -30, -30), spine=(6, 15, 0), left_wrist=(-1.6, 11.8, 2.0)),
    'load': dict(origin=(0.4, 13.8, 2.8), turn=(-20, -30, -30), spine=(6, 15, 0), left=0.3),
}


def long_gun_animations():
    """The third-person animations of a long gun, by name (the walk and the run
    carry it as held: the common walk and run move the legs under it)."""
    p = dict((k, body_pose(**v)) for k, v in LONG_GUN_POSES.items())
    n = ITEM_ANIMATION_FRAMES
    return {
        'hold': body_animation(n['hold'], [(0, p['down']), (n['hold'] - 1, p['hold'])]),
        'walk': body_animation(n['walk'], [(0, p['hold']), (n['walk'] - 1, p['hold'])]),
        'run': body_animation(n['run'], [(0, p['hold']), (n['run'] - 1, p['hold'])]),
        'aim': body_animation(n['aim'], [(0, p['hold']), (n['aim'] - 1, p['aim'])]),
        # The kick at the shot, then the bolt worked (the program ejects the
        # case at frame 6) and the hand back on the stock.
        'shoot': body_animation(n['shoot'], [(0, p['aim']), (2, p['kick']), (5, p['aim']), (7, p['lift']),
                                             (9, p['pull']), (11, p['lift']), (13, p['aim']),
                                             (n['shoot'] - 1, p['aim'])]),
        # The bolt drawn back by frame 4; each round (frames 5 to 12, played
        # again for every round) fetched from the belt and pushed in; the bolt
        # home by the last frame.
        'reload': body_animation(n['reload'], [(0, p['port']), (4, p['open']), (5, p['open']),
                                               (8, p['belt']), (11, p['load']), (12, p['open']),
                                               (16, p['open']), (n['reload'] - 1, p['port'])]),
    }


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
               'Blind.j3d': lambda: sample_shapes.hub_blind(7.0, 17.0),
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


LONG_GUNS = ('Data\\Weapons\\BoltRifle2', 'Data\\Weapons\\Crossbow')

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
     [('@scope', (0, 1.0, 0.5)), ('@arrow', (0, 0.7, 1.9))],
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
    # A ground blind: a cloth hub blind the hunter crouches in, looking out of
    # its windows.
    ('Data\\Items\\Blind1', 'Blind.j3d', (7.0, 17.0, 7.0), [('@hunter', (0, 0, 0))],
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
    keep theirs; "@guid\u00e3o" is the handlebar's middle, "smoke" the exhaust,
    "@seat" the seat's top under its driver's hips, "@hunter" where his body
    model stands so that his hips sit on it (DRIVER_AT) and "@hunter_Hands"
    where his arms stand in the first-person view (DRIVER_HANDS_AT)."""
    grip_x, grip_y, grip_z = sample_shapes.ATV_GRIPS
    top, hips_z = sample_shapes.ATV_SEAT
    L = ['bounds -6.2 0 -10.9 6.2 %s 10.9' % fmt(grip_y + 0.6), 'lowest 0',
         'helper @seat 0 %s %s 0 0 0' % (fmt(top), fmt(hips_z)),
         'helper @hunter %s 0 0 0' % ' '.join(fmt(v) for v in DRIVER_AT),
         'helper @hunter_Hands %s 0 0 0' % ' '.join(fmt(v) for v in DRIVER_HANDS_AT),
         'helper smoke 0 5 -10.5 0 0 0',
         'helper @guid\u00e3o 0 %s %s 0 0 0' % (fmt(grip_y), fmt(grip_z))]
    for name, (x, y, z) in ATV_WHEELS:
        L.append('helper %s %s %s %s 0 0 0' % (name, fmt(x), fmt(y), fmt(z)))
    for name, (x, y, z) in ATV_WHEELS:
        L += box_mesh(name, 'Tyre', ATV_FOLDER + '\\Tex\\Tyre.tex', (x - 1, 0, z - 3), (x + 1, 6, z + 3),
                      sample_shapes.atv_wheel(x, y, z, 3.0, 2.0))
    L += box_mesh('Body', 'Paint', ATV_FOLDER + '\\Tex\\Skin1.tex', (-6.2, 2, -10.9), (6.2, top, 10.9),
                  sample_shapes.atv_body())
    L += box_mesh('Handlebar', 'Paint', ATV_FOLDER + '\\Tex\\Skin1.tex',
                  (-grip_x - 0.6, grip_y - 0.6, grip_z - 0.5), (grip_x + 0.6, grip_y + 0.6, grip_z + 1.7),
                  sample_shapes.atv_handlebar())
    return model(L).encode('utf-8')


# ---------------------------------------------------------------- the driver

# The driver on the ATV's seat: his hips ("Root") DRIVER_HIPS above the seat's
# top, his body leaning DRIVER_LEAN degrees forward from the hips (so his head
# comes over the vehicle's middle, where his eye is), each sole on its
# footrest, the fists on the grips. His poses are worked out in the vehicle's
# frame: his body model stands at DRIVER_AT ("@hunter"), his first-person arms
# at DRIVER_HANDS_AT ("@hunter_Hands"), both turned as the vehicle is.
DRIVER_HIPS = 1.0
DRIVER_LEAN = 20.0
DRIVER_AT = (0.0, sample_shapes.ATV_SEAT[0] + DRIVER_HIPS - _BODY_REST['Root'][1],
             sample_shapes.ATV_SEAT[1])
# Which way each leg goes from the hip to its footrest: out, then ahead.
DRIVER_FEET = (3.3, 3.5)
# The handlebar's turn each side at full lock (the profile's HandleBarAngle is
# the whole sweep, twice this): turned right, the right grip comes back.
DRIVER_BAR_TURN = 15.0
# The driver's twist into the turn at full lock.
DRIVER_TWIST = 6.0
_NO_TURN = [0.0, 0.0, 0.0, 1.0]


def _body_fk(local):
    """The body's bones under turns (bone: its turn from its parent): their
    places and their turns in the model's space."""
    at, turn = {}, {}
    for name, parent, offset in HUNTER_BONES:
        q = local.get(name, _NO_TURN)
        if parent == '-':
            at[name], turn[name] = tuple(offset), q
        else:
            at[name] = _add(at[parent], q_rotate(turn[parent], offset))
            turn[name] = q_mul(turn[parent], q)
    return at, turn


def atv_grips(steer):
    """The right and the left grip in the vehicle's frame, the handlebar turned
    by the steering (0 full left, 0.5 straight, 1 full right)."""
    x, y, z = sample_shapes.ATV_GRIPS
    a = math.radians((steer - 0.5) * 2.0 * DRIVER_BAR_TURN)
    return (x * math.cos(a), y, z - x * math.sin(a)), (-x * math.cos(a), y, z + x * math.sin(a))


def driver_pose(steer):
    """The turns of the driver's bones (each from its parent), the handlebar
    turned by the steering: leaning forward on the seat, the soles on the
    footrests, the fists on the grips, the head up."""
    root = q_axis(X, DRIVER_LEAN)
    spine = q_axis(Y, (steer - 0.5) * 2.0 * DRIVER_TWIST)
    local = {'Root': root, 'Spine': spine, 'Neck': q_conj(q_mul(root, spine))}
    at, turn = _body_fk(local)
    _, _, rest_top, _, _ = sample_shapes.ATV_FOOTRESTS
    sole = _BODY_REST['Foot_R'][1]  # the foot's joint above its sole
    for side, sign in (('R', 1), ('L', -1)):
        leg = HUNTER_REST['Foot_' + side]
        drop = at['Leg_' + side][1] - (rest_top - DRIVER_AT[1] + sole)
        out, ahead = DRIVER_FEET
        reach = math.sqrt(max(_norm(leg) ** 2 - drop ** 2, 0.0)) / math.hypot(out, ahead)
        want = (sign * out * reach, -drop, ahead * reach)
        local['Leg_' + side] = q_between(leg, q_rotate(q_conj(root), want))
        local['Foot_' + side] = q_conj(q_mul(root, local['Leg_' + side]))  # level on its rest
    for side, grip in zip('RL', atv_grips(steer)):
        shoulder = at['Arm_' + side]
        toward = _sub(_sub(grip, DRIVER_AT), shoulder)
        local['Arm_' + side] = q_between(HUNTER_REST['Hand_' + side],
                                         q_rotate(q_conj(turn[side + ' UpperArm']), toward))
    return local


def driver_animation(frames, steer_of):
    """The driver's body through the frames, the handlebar turned as
    steer_of(frame) says. Every bone is keyed, so the pose holds whatever else
    plays under it."""
    poses = [driver_pose(steer_of(f)) for f in range(frames)]
    L = ['skl 1', 'frames %d' % frames]
    for bone, _, _ in HUNTER_BONES:
        L.append('track %s' % bone_name(bone))
        for f in range(frames):
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in HUNTER_REST[bone]),
                                       qfmt(poses[f].get(bone, _NO_TURN))))
    L.append('end')
    return '\n'.join(L) + '\n'


# The first-person arms on the handlebar. Their model's bones only turn, so its
# elbows stay where its spine holds them: the model stands at DRIVER_HANDS_AT
# ("@hunter_Hands") and its spine turns so that each elbow lies a forearm's
# length from its grip, about under it, below and behind it (_hands_spine);
# each forearm then points at its grip and the fist closes round it, turned
# across the view (FIST_TURN).
_HANDS_SPINE = _HANDS_REST['Spine']
_FOREARM = {s: _sub(_WRIST[s], _ELBOW[s]) for s in 'RL'}
_ELBOW_UNDER_GRIP = (0.0, -3.5, -3.0)  # where an elbow would best be, from its grip
FIST_TURN = {'R': q_axis(Y, -90.0), 'L': q_axis(Y, 90.0)}


def _least(cost, x, steps):
    """The x (a list) near the given one with the least cost: a search along
    each coordinate in turn (steps: each coordinate's first step), the steps
    halved whenever no move helps."""
    x = list(x)
    scale = 1.0
    while scale > 1e-4:
        best, least = x, cost(x)
        for k, step in enumerate(steps):
            for d in (-1, 1):
                y = list(x)
                y[k] += d * step * scale
                c = cost(y)
                if c < least:
                    best, least = y, c
        if best is x:
            scale *= 0.5
        x = best
    return x


def _hands_miss(at, spine, grips):
    """How far the elbows of the arms' model standing at `at`, its spine turned
    `spine` (pitch, yaw, roll), are from where the grips want them."""
    q = q_euler(*spine)
    out = 0.0
    for side, grip in zip('RL', grips):
        elbow = _add(_add(at, _HANDS_SPINE), q_rotate(q, _sub(_ELBOW[side], _HANDS_SPINE)))
        out += (_norm(_sub(grip, elbow)) - _norm(_FOREARM[side])) ** 2
        out += 0.02 * sum((e - g - u) ** 2 for e, g, u in zip(elbow, grip, _ELBOW_UNDER_GRIP))
    return out + 0.00002 * (spine[0] ** 2 + spine[2] ** 2)


def _hands_place():
    """Where the arms' model stands and how its spine turns with the handlebar
    straight (its rest elbows turned side by side to start with)."""
    grips = atv_grips(0.5)
    start = _sub((0.0,) + tuple(sample_shapes.ATV_GRIPS[1:]),
                 tuple((a + b) / 2 for a, b in zip(_WRIST['R'], _WRIST['L'])))
    x = _least(lambda x: _hands_miss(x[:3], x[3:], grips), list(start) + [0.0, -36.0, 0.0],
               [2.0, 2.0, 2.0, 20.0, 20.0, 20.0])
    return tuple(round(v, 2) for v in x[:3]), tuple(x[3:])


DRIVER_HANDS_AT, _HANDS_STRAIGHT = _hands_place()


def driver_hands_pose(steer):
    """The first-person bones' turns (from their parents), the handlebar turned
    by the steering."""
    grips = atv_grips(steer)
    spine = _least(lambda e: _hands_miss(DRIVER_HANDS_AT, e, grips), list(_HANDS_STRAIGHT),
                   [20.0, 20.0, 20.0])
    q = q_euler(*spine)
    pose = {'Spine': q}
    for side, grip in zip('RL', grips):
        elbow = _add(_add(DRIVER_HANDS_AT, _HANDS_SPINE),
                     q_rotate(q, _sub(_ELBOW[side], _HANDS_SPINE)))
        arm = q_between(_FOREARM[side], q_rotate(q_conj(q), _sub(grip, elbow)))
        pose['Arm_' + side] = arm
        pose['Hand_' + side] = q_mul(q_conj(q_mul(q, arm)), FIST_TURN[side])
    return pose


def driver_hands_animation(frames, steer_of):
    poses = [driver_hands_pose(steer_of(f)) for f in range(frames)]
    L = ['skl 1', 'frames %d' % frames]
    for bone in ('Spine', 'Arm_R', 'Hand_R', 'Arm_L', 'Hand_L'):
        L.append('track %s' % bone)
        for f in range(frames):
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in _HANDS_REST[bone]), qfmt(poses[f][bone])))
    L.append('end')
    return '\n'.join(L) + '\n'


def driver_animations():
    """The driver's animations by file ("TP_" his body, "FP_" his arms in the
    first-person view): sitting down and holding the bar straight, and turning
    it from full left (the first frame) to full right (the last)."""
    out = {}
    for name in ('sit', 'hold', 'turn'):
        n = ITEM_ANIMATION_FRAMES[name]
        steer = (lambda f, n=n: f / float(n - 1)) if name == 'turn' else (lambda f: 0.5)
        out['TP_' + name] = driver_animation(n, steer)
        out['FP_' + name] = driver_hands_animation(n, steer)
    return out


# The rider's hips ("Root") sit this far above the saddle's seat: the horse's
# "@hunter" point, where his model stands, lies that much less his hips' own
# height below the seat ("@seat").
RIDER_HIPS = 1.0
# His legs astride the barrel (degrees out to the side, and forward), his arms
# forward to the reins, his back a little forward.
RIDER_LEGS_OUT = 30.0
RIDER_LEGS_FORWARD = 20.0
RIDER_ARMS_FORWARD = 40.0
RIDER_LEAN = 5.0
# Where the right hand holds the reins in front of him, over the withers: his
# first-person arms (their rest pose, the left hand ahead of the right) stand
# at the horse's "@hunter_Hands", so that the right wrist comes there.
RIDER_REINS = (0.4, 23.5, 3.5)


def rider_animation(frames, sway):
    """The rider sitting in the saddle (the legs astride, the hands at the reins),
    his back rocking with the horse's gait. Bones only turn: the horse's
    "@hunter" point puts his hips on the seat."""
    keys = sorted(set([0, frames // 4, frames // 2, (3 * frames) // 4, frames - 1]))
    pos = rest(HUNTER_BONES)

    def leg(side):  # down and forward, then out to its side
        return q_mul(q_axis(Z, side * RIDER_LEGS_OUT), q_axis(X, -RIDER_LEGS_FORWARD))
    fixed = {'Leg_R': leg(1), 'Leg_L': leg(-1),
             'Arm_R': q_axis(X, -RIDER_ARMS_FORWARD), 'Arm_L': q_axis(X, -RIDER_ARMS_FORWARD)}
    rocking = {'Spine': (sway * 0.3, 0.0), 'Spine1': (sway * 0.2, 0.1)}
    L = ['skl 1', 'frames %d' % frames]
    for bone in ('Spine', 'Spine1', 'Leg_R', 'Leg_L', 'Arm_R', 'Arm_L'):
        L.append('track %s' % bone)
        for f in keys:
            q = fixed.get(bone)
            if q is None:
                degrees, phase = rocking[bone]
                a = degrees * math.sin(2 * math.pi * (f / max(frames - 1, 1) + phase))
                q = q_axis(X, (RIDER_LEAN if bone == 'Spine' else 0.0) + a)
            L.append('key %d %s %s' % (f, ' '.join(fmt(v) for v in pos[bone]), qfmt(q)))
    L.append('end')
    return '\n'.join(L) + '\n'


def horse_model():
    """The horse with her saddle: "@seat" is the saddle's seat, "@hunter" where
    her rider's model stands so that his hips sit RIDER_HIPS above the seat,
    "@hunter_Hands" where his first-person arms stand, their hands on the
    reins over the withers (RIDER_REINS)."""
    L = ['bounds -4 0 -12 4 24 12', 'lowest 0']
    L += skeleton_lines(HORSE_BONES)
    top, z = sample_shapes.SADDLE_SEAT
    stands = top + RIDER_HIPS - rest(HUNTER_BONES)['Root'][1]
    L += ['helper @seat 0 %s %s 0 0 0 Spine' % (fmt(top), fmt(z)),
          'helper @hunter 0 %s %s 0 0 0 Spine' % (fmt(stands), fmt(z)),
          'helper @hunter_Hands %s 0 0 0 Spine' % ' '.join(fmt(v) for v in _sub(RIDER_REINS, _WRIST['R'])),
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
        own = (small_item_animations(folder) if folder in SMALL_ITEM_POSES
               else raised_gun_animations(folder) if folder in RAISED_GUN_POSES else {})
        body = long_gun_animations() if folder in LONG_GUNS else {}
        for a in anims:
            add(folder + '\\Anim\\FP_%s.skl' % a, own[a] if a in own else first_person_animation(a))
            add(folder + '\\Anim\\TP_%s.skl' % a, body[a] if a in body else third_person_animation(a))
        if 'aim' in own and 'aim' not in anims:  # raised in the hands only
            add(folder + '\\Anim\\FP_aim.skl', own['aim'])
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
    for name, data in driver_animations().items():
        add(ATV_FOLDER + '\\Anim\\%s.skl' % name, data)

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
