"""The drawn shapes of the sample models, in model space (decimetres, y up, the
animal's nose along +z), on the bones of their skeletons. Each function answers
the Surface (tools/lowpoly.py) of one mesh; the model writers put it into the
mesh whose name and collision box the game reads."""
from lowpoly import Surface

DARK = (0.25, 0.22, 0.2)
WHITE = (1.7, 1.65, 1.6)


# The white of a belly drawn with a white texture of its own (the skin's alpha
# map): the texture gives the colour, so the tint only shades it.
WHITE_ON_WHITE = (0.95, 0.93, 0.9)


def deer_body(s, fawn=False, white=None):
    """A whitetail: barrel, white belly and tail, slim legs with dark hooves, the
    neck; the head is its own mesh (deer_head). white: the texture of the belly
    and tail (None: the body's own, lightened)."""
    sf = Surface()
    belly = sf.material('Belly', WHITE_ON_WHITE if white else WHITE, texture=white)
    hoof = sf.material('Hoof', DARK)
    P = lambda *c: tuple(v * s for v in c)  # noqa: E731
    sf.ellipsoid(P(0, 10.2, 0.3), P(2.3, 2.6, 6.8), bone='Spine', sides=10, rings=6)
    sf.ellipsoid(P(0, 9.0, 0.3), P(1.9, 1.6, 5.4), bone='Spine', material=belly)
    sf.tube(P(0, 11.2, 5.0), P(0, 14.3, 8.0), 1.35 * s, 0.9 * s, bone='Neck', sides=7)
    sf.cone(P(0, 11.0, -6.0), P(0, 11.8, -7.8), 0.7 * s, bone='Tail', material=belly, sides=5)
    for x, z, bone in ((1.4, 5.0, 'Leg_FR'), (-1.4, 5.0, 'Leg_FL'), (1.4, -5.0, 'Leg_BR'), (-1.4, -5.0, 'Leg_BL')):
        thigh = 1.2 if z < 0 else 0.95
        sf.tube(P(x, 10.0, z), P(x, 5.2, z), thigh * s, 0.45 * s, bone=bone, sides=6)
        sf.tube(P(x, 5.2, z), P(x, 0.7, z + 0.2), 0.42 * s, 0.3 * s, bone=bone, sides=5)
        sf.box(P(x - 0.35, 0, z - 0.2), P(x + 0.35, 0.75, z + 0.6), bone=bone, material=hoof)
    return sf


def deer_head(s):
    sf = Surface()
    nose = sf.material('Nose', DARK)
    light = sf.material('Muzzle', WHITE)
    P = lambda *c: tuple(v * s for v in c)  # noqa: E731
    sf.ellipsoid(P(0, 15.0, 8.6), P(1.1, 1.2, 1.5), bone='Head', sides=8, rings=5)
    sf.tube(P(0, 14.9, 9.2), P(0, 14.2, 10.9), 0.85 * s, 0.5 * s, bone='Head', sides=6)
    sf.ellipsoid(P(0, 14.25, 10.95), P(0.45, 0.35, 0.25), bone='Head', material=nose, sides=6, rings=3)
    sf.ellipsoid(P(0, 14.0, 10.3), P(0.55, 0.3, 0.6), bone='Head', material=light, sides=6, rings=3)
    for x, bone in ((1.0, 'Ear_R'), (-1.0, 'Ear_L')):
        sf.tube(P(x * 0.8, 15.8, 8.4), P(x * 2.0, 16.8, 8.0), 0.45 * s, 0.1 * s, bone=bone, sides=4,
                squash=0.45)
        sf.ellipsoid(P(x * 0.75, 15.4, 9.6), P(0.18, 0.18, 0.18), bone='Head', material=nose, sides=4,
                     rings=2)
    return sf


def antler_path(points, radii, sides=6):
    """An antler piece along a path of points, each with its radius (a main beam
    or a tine tapering to its tip): a tube per stretch and a knuckle at each bend
    so the stretches join without gaps."""
    sf = Surface()
    for (a, ra), (b, rb) in zip(zip(points, radii), zip(points[1:], radii[1:])):
        sf.tube(a, b, ra, rb, sides=sides)
    for p, r in zip(points[1:-1], radii[1:-1]):
        sf.ellipsoid(p, (r, r, r), sides=sides, rings=3)
    return sf


def antler(length):
    """A tine or a spike: up from its root, leaning forward towards its tip."""
    return antler_path([(0, 0, 0), (0, length * 0.55, length * 0.15), (0, length, length * 0.4)],
                       [0.11, 0.07, 0.02], sides=5)


# The seat of the horse's saddle (height, z): where its rider sits.
SADDLE_SEAT = (19.1, -0.6)


def horse_body():
    """A bay horse: barrel, neck with a dark mane, legs with dark lower legs and
    hooves, a tail on its four bones; on her back a saddle on a red blanket."""
    sf = Surface()
    dark = sf.material('Mane', (0.45, 0.35, 0.3))
    hoof = sf.material('Hoof', DARK)
    blanket = sf.material('Blanket', (1.6, 0.25, 0.2), texture='-')
    leather = sf.material('Saddle', (0.55, 0.33, 0.18), texture='-')
    sf.ellipsoid((0, 15.2, 0), (3.1, 3.4, 9.2), bone='Spine', sides=10, rings=6)
    # The blanket over the back and half way down the sides, the saddle's seat
    # on it between the pommel (ahead) and the cantle (behind).
    sf.tube((0, 16.6, -3.6), (0, 16.6, 3.2), 2.25, 2.25, bone='Spine', material=blanket, sides=10,
            squash=1.45)
    top, z = SADDLE_SEAT
    sf.box((-1.9, 18.7, z - 2.4), (1.9, top, z + 3.0), bone='Spine', material=leather)
    sf.box((-1.0, 18.7, z + 2.8), (1.0, top + 0.9, z + 3.6), bone='Spine', material=leather)
    sf.box((-1.7, 18.7, z - 2.6), (1.7, top + 0.7, z - 2.0), bone='Spine', material=leather)
    sf.tube((0, 16.0, 6.0), (0, 20.5, 9.8), 2.2, 1.3, bone='Neck1', sides=7, squash=0.7)
    sf.box((-0.35, 18.0, 6.2), (0.35, 21.6, 9.2), bone='Neck1', material=dark)
    for x, z, bone in ((2.0, 7.0, 'Leg_FR'), (-2.0, 7.0, 'Leg_FL'), (2.0, -7.0, 'Leg_BR'), (-2.0, -7.0, 'Leg_BL')):
        sf.tube((x, 14.5, z), (x, 7.0, z), 1.5, 0.7, bone=bone, sides=6)
        sf.tube((x, 7.0, z), (x, 1.0, z + 0.3), 0.65, 0.5, bone=bone, material=dark, sides=6)
        sf.box((x - 0.7, 0, z - 0.4), (x + 0.7, 1.0, z + 1.0), bone=bone, material=hoof)
    chain = [((0, 16.0, -9.0), 'Tail'), ((0, 15.0, -10.0), 'Tail1'), ((0, 13.5, -10.8), 'Tail2'),
             ((0, 11.5, -11.4), 'Tail3'), ((0, 9.0, -11.8), 'Tail3')]
    for (a, bone), (b, _) in zip(chain, chain[1:]):
        sf.tube(a, b, 0.8, 0.6, bone=bone, material=dark, sides=5)
    return sf


def horse_head():
    sf = Surface()
    nose = sf.material('Nose', DARK)
    sf.tube((0, 22.0, 9.4), (0, 19.6, 11.9), 1.2, 0.75, bone='Head', sides=7, squash=0.8)
    sf.ellipsoid((0, 19.6, 11.9), (0.7, 0.6, 0.35), bone='Head', material=nose, sides=6, rings=3)
    for x in (0.55, -0.55):
        sf.cone((x, 22.3, 9.3), (x * 1.4, 23.8, 9.0), 0.35, bone='Head', sides=4)
    return sf


# The all-terrain vehicle (model units, x to its right, z ahead, its wheels
# 6 across at x +-5, z +-7): where its driver sits and holds on. The seat's top
# (height, and the z of its rider's hips on it), the handlebar's grips (out
# from its middle, height, z; the handlebar turns about the upright through
# their middle) and the footrests beside its frame between the wheels (out
# from its middle from, to; their top; z from, to).
ATV_SEAT = (9.0, -3.0)
ATV_GRIPS = (2.6, 14.6, 3.9)
ATV_FOOTRESTS = (2.0, 5.8, 2.5, -3.0, 3.2)


def atv_body():
    """The vehicle's body over its wheels: the painted fenders, nose, tank and
    side panels (the skin), the black seat, the dark frame and footrests, a
    rack behind the seat and two lamps ahead."""
    sf = Surface()
    seat = sf.material('Seat', (0.16, 0.15, 0.15), texture='-')
    frame = sf.material('Frame', (0.25, 0.24, 0.27), texture='-')
    lamp = sf.material('Lamp', (3.0, 3.0, 2.4), texture='-')
    top, _ = ATV_SEAT
    inner, outer, rest, back, ahead = ATV_FOOTRESTS
    # The frame along the middle, low, and a footrest each side.
    sf.box((-1.6, 2.3, -8.5), (1.6, 4.6, 8.5), material=frame)
    sf.box((inner, rest - 0.5, back), (outer, rest, ahead), material=frame)
    sf.box((-outer, rest - 0.5, back), (-inner, rest, ahead), material=frame)
    # The fenders over the wheels, the nose between the front ones and the
    # back between the rear ones.
    for z0, z1 in ((3.6, 10.6), (-10.6, -3.6)):
        sf.box((-6.2, 6.3, z0), (6.2, 7.1, z1))
    sf.box((-3.3, 4.6, 6.0), (3.3, 8.6, 10.8))
    sf.box((-3.0, 4.6, -10.4), (3.0, 7.6, -4.5))
    # The tank ahead of the seat and the panels under the seat's back half.
    sf.box((-2.4, 7.0, 1.0), (2.4, 10.2, 6.2))
    sf.box((-2.6, 4.6, -6.5), (2.6, 7.4, -1.2))
    # The seat, from the rack to the tank; the rack over the rear fender.
    sf.box((-2.1, 7.4, -7.5), (2.1, top, 1.4), material=seat)
    sf.box((-4.6, 7.1, -10.2), (4.6, 7.6, -7.6), material=frame)
    for x in (-2.2, 2.2):
        sf.box((x - 0.8, 7.4, 10.6), (x + 0.8, 8.4, 10.9), material=lamp)
    return sf


def atv_handlebar():
    """The steering column up from the tank and the handlebar across it, its
    middle painted, black grips at its ends."""
    sf = Surface()
    dark = sf.material('Bar', (0.25, 0.24, 0.27), texture='-')
    grip = sf.material('Grip', (0.14, 0.13, 0.13), texture='-')
    x, y, z = ATV_GRIPS
    sf.tube((0, 9.6, z + 1.6), (0, y, z), 0.45, 0.4, material=dark, sides=6)
    sf.box((-0.35, y - 0.3, z - 0.25), (0.35, y + 0.3, z + 0.35))
    sf.tube((-x + 0.6, y, z), (x - 0.6, y, z), 0.22, 0.22, material=dark, sides=6)
    for side in (-1, 1):
        sf.tube((side * (x - 0.7), y, z), (side * (x + 0.6), y, z), 0.35, 0.35, material=grip, sides=6)
    return sf


def atv_wheel(x, y, z, r, width):
    """A tyre on its hub (the wheel's helper point)."""
    sf = Surface()
    hub = sf.material('Hub', (0.6, 0.57, 0.6), texture='-')
    sf.tube((x - width / 2, y, z), (x + width / 2, y, z), r, r, sides=10)
    side = 1 if x > 0 else -1
    sf.tube((x + side * width / 2, y, z), (x + side * (width / 2 + 0.05), y, z), r * 0.5, r * 0.5,
            material=hub, sides=8)
    return sf


def hunter_body():
    """A hunter in a jacket (the skin texture) and trousers, boots, an orange cap
    and a face: the "Body" mesh (jacket, arms, hands, head)."""
    sf = Surface()
    skin = sf.material('Skin', (2.0, 1.5, 1.2), texture='-')
    cap = sf.material('Cap', (2.4, 1.0, 0.25), texture='-')
    sf.tube((0, 9.4, 0), (0, 16.4, 0), 1.7, 2.0, bone='Spine', sides=8, squash=1.25)
    sf.tube((0, 16.4, 0), (0, 17.0, 0), 0.6, 0.5, bone='Neck', material=skin, sides=5)
    sf.ellipsoid((0, 17.9, 0.1), (0.95, 1.15, 1.05), bone='Head', material=skin, sides=8, rings=5)
    sf.tube((0, 18.55, 0), (0, 19.0, 0), 1.05, 0.9, bone='Head', material=cap, sides=8)
    sf.box((-0.8, 18.5, 0.6), (0.8, 18.65, 1.6), bone='Head', material=cap)
    sf.mirrored(sf.tube, (2.25, 16.6, 0), (2.3, 12.4, 0.8), 0.6, 0.45, bone='Arm_R', sides=6)
    sf.mirrored(sf.ellipsoid, (2.3, 11.9, 0.95), (0.4, 0.55, 0.4), bone='Hand_R', material=skin,
                sides=6, rings=3)
    return sf


def hunter_legs():
    sf = Surface()
    boot = sf.material('Boots', (0.5, 0.4, 0.35), texture='-')
    trouser = sf.material('Cloth', (0.55, 0.6, 0.45), texture='-')
    sf.mirrored(sf.tube, (1.0, 9.6, 0), (1.0, 1.2, 0), 0.85, 0.6, bone='Leg_R', material=trouser, sides=6)
    sf.mirrored(sf.box, (0.45, 0, -0.7), (1.55, 1.3, 1.3), bone='Foot_R', material=boot)
    return sf


# The first-person arms, in the hands model's space (the eye at the origin, +z
# ahead): where the elbows and wrists are (the bones of make_sample_assets.py's
# HANDS_BONES sit there) and the long gun's place (its "@weapon" point: the
# rifle's origin, its stock's wrist 1.3 behind, its fore-end 0.9 to 3.3 ahead).
HANDS_WEAPON = (3.0, -2.0, 7.0)
HANDS_ELBOW_R, HANDS_WRIST_R = (4.4, -5.4, 1.8), (3.45, -2.05, 5.05)
HANDS_ELBOW_L, HANDS_WRIST_L = (0.6, -5.6, 4.6), (2.5, -2.45, 8.75)


def _grip_hand(sf, wrist, bone, material):
    """The right hand round the stock's wrist: the cuff from the wrist, the back
    of the hand on the stock's right side, the fingers wrapped under it and the
    thumb over its top."""
    x, y, z = HANDS_WEAPON[0], HANDS_WEAPON[1] + 0.3, HANDS_WEAPON[2] - 1.3
    sf.tube(wrist, (x + 0.3, y - 0.15, z - 0.35), 0.3, 0.26, bone=bone, material=material, sides=6)
    sf.ellipsoid((x + 0.28, y - 0.05, z), (0.17, 0.36, 0.42), bone=bone, material=material, sides=6,
                 rings=4)
    sf.ellipsoid((x + 0.05, y - 0.33, z + 0.05), (0.3, 0.13, 0.36), bone=bone, material=material,
                 sides=6, rings=3)
    sf.tube((x + 0.25, y + 0.22, z - 0.25), (x - 0.05, y + 0.3, z + 0.2), 0.1, 0.08, bone=bone,
            material=material, sides=5)


def _fore_end_hand(sf, wrist, bone, material):
    """The left hand under the fore-end: the cuff from the wrist, the palm flat
    under the wood, the fingers up its right side, the thumb along its left."""
    x, y, z = HANDS_WEAPON[0], HANDS_WEAPON[1] + 0.1, HANDS_WEAPON[2] + 2.3
    sf.tube(wrist, (x - 0.12, y - 0.12, z - 0.4), 0.3, 0.26, bone=bone, material=material, sides=6)
    sf.ellipsoid((x, y, z), (0.32, 0.15, 0.46), bone=bone, material=material, sides=6, rings=4)
    sf.ellipsoid((x + 0.24, y + 0.18, z + 0.08), (0.1, 0.2, 0.36), bone=bone, material=material,
                 sides=5, rings=3)
    sf.tube((x - 0.22, y + 0.02, z - 0.3), (x - 0.18, y + 0.14, z + 0.22), 0.09, 0.07, bone=bone,
            material=material, sides=5)


def hands():
    """The first-person arms holding a long gun: sleeves from below the view up
    to cuffs at the wrists, gloved hands; the right one round the stock's wrist,
    the left one under the fore-end. The glove's texture is the mesh's first
    material, the sleeve has its own."""
    sf = Surface()
    sleeve = sf.material('Sleeve', (1.0, 1.0, 1.0), texture='Data\\Hunters\\Common\\Hands\\Sleeves.tex')
    cuff = sf.material('Cuff', (0.7, 0.7, 0.7), texture='Data\\Hunters\\Common\\Hands\\Sleeves.tex')
    for elbow, wrist, arm, hand in ((HANDS_ELBOW_R, HANDS_WRIST_R, 'Arm_R', 'Hand_R'),
                                    (HANDS_ELBOW_L, HANDS_WRIST_L, 'Arm_L', 'Hand_L')):
        d = tuple(b - a for a, b in zip(elbow, wrist))
        n = sum(c * c for c in d) ** 0.5
        cuff_start = tuple(w - c / n * 0.45 for w, c in zip(wrist, d))
        sf.tube(tuple(e - c / n * 1.5 for e, c in zip(elbow, d)), cuff_start, 0.62, 0.44, bone=arm,
                material=sleeve, sides=9)
        sf.tube(cuff_start, wrist, 0.47, 0.45, bone=arm, material=cuff, sides=9)
    _grip_hand(sf, HANDS_WRIST_R, 'Hand_R', 0)
    _fore_end_hand(sf, HANDS_WRIST_L, 'Hand_L', 0)
    return sf


def rifle():
    """A bolt-action rifle along +z: stock and fore-end of wood, the blued
    receiver and barrel, the bolt handle and the trigger guard."""
    sf = Surface()
    metal = sf.material('Metal', (0.35, 0.36, 0.4), texture='-')
    sf.tube((0, 0.22, -5.4), (0, 0.42, -1.6), 0.34, 0.2, sides=6, squash=0.55)
    sf.box((-0.13, 0.3, -1.7), (0.13, 0.58, 1.0), material=metal)
    sf.box((-0.12, 0.26, 0.9), (0.12, 0.45, 3.3))
    sf.tube((0, 0.5, 1.0), (0, 0.5, 5.5), 0.09, 0.07, material=metal, sides=5)
    sf.tube((0.1, 0.5, 0.2), (0.38, 0.38, 0.1), 0.04, 0.06, material=metal, sides=4)
    sf.box((-0.04, 0.08, -1.2), (0.04, 0.3, -0.3), material=metal)
    return sf


def target_board():
    """A paper target on its stand: the paper (the mesh's first material: its
    rings) in a wooden frame whose posts stand on feet on the ground."""
    sf = Surface()
    wood = sf.material('Wood', (1.0, 1.0, 1.0), texture='Data\\World\\Objects\\Shed\\Wood.tex')
    sf.box((-7.6, 4.4, -0.42), (7.6, 19.6, 0.42))
    for y0, y1 in ((19.6, 20.0), (4.0, 4.4)):
        sf.box((-8.0, y0, -0.5), (8.0, y1, 0.5), material=wood)
    sf.mirrored(sf.box, (7.6, 0.0, -0.5), (8.0, 20.0, 0.5), material=wood)
    sf.mirrored(sf.box, (7.5, 0.0, -2.2), (8.1, 0.5, 2.2), material=wood)
    return sf


def crossbow():
    """A crossbow along +z: the stock and the rail (the skin's texture), the metal
    riser at the front with the foot stirrup, two swept limbs with their wheels
    at the tips, the string drawn back to the latch, the trigger and its guard."""
    sf = Surface()
    metal = sf.material('Metal', (0.3, 0.31, 0.34), texture='-')
    limb = sf.material('Limbs', (0.16, 0.16, 0.17), texture='-')
    string = sf.material('String', (1.6, 1.5, 1.3), texture='-')
    sf.tube((0, 0.2, -4.0), (0, 0.42, -1.0), 0.42, 0.22, sides=6, squash=0.5)
    sf.box((-0.16, 0.36, -1.2), (0.16, 0.7, 3.3))
    sf.box((-0.05, 0.7, -0.2), (0.05, 0.76, 3.2), material=metal)
    sf.box((-0.42, 0.32, 3.2), (0.42, 0.86, 3.75), material=metal)
    sf.mirrored(sf.tube, (0.4, 0.6, 3.55), (1.5, 0.62, 3.1), 0.16, 0.12, material=limb, sides=5,
                squash=0.6)
    sf.mirrored(sf.tube, (1.5, 0.62, 3.1), (2.35, 0.64, 2.45), 0.12, 0.08, material=limb, sides=5,
                squash=0.6)
    sf.mirrored(sf.tube, (2.35, 0.55, 2.45), (2.35, 0.75, 2.45), 0.14, 0.14, material=metal, sides=6)
    sf.mirrored(sf.tube, (2.3, 0.66, 2.4), (0.06, 0.74, 0.0), 0.04, 0.04, material=string, sides=3)
    sf.box((-0.12, 0.7, -0.25), (0.12, 0.84, 0.1), material=metal)
    sf.mirrored(sf.tube, (0.3, 0.45, 3.75), (0.3, 0.4, 3.97), 0.05, 0.05, material=metal, sides=4)
    sf.box((-0.32, 0.36, 3.93), (0.32, 0.44, 4.0), material=metal)
    sf.box((-0.04, 0.05, -1.0), (0.04, 0.36, -0.7), material=metal)
    sf.tube((0, 0.06, -1.25), (0, 0.06, -0.55), 0.04, 0.04, material=metal, sides=4)
    return sf


def crossbow_bolt():
    """A bolt along +z: the shaft, the point and three vanes at the back."""
    sf = Surface()
    point = sf.material('Point', (0.35, 0.36, 0.4), texture='-')
    vane = sf.material('Vanes', (2.4, 0.9, 0.3), texture='-')
    sf.tube((0, 0.1, -1.9), (0, 0.1, 1.7), 0.04, 0.04, sides=4)
    sf.cone((0, 0.1, 1.7), (0, 0.1, 2.0), 0.06, material=point, sides=4)
    for dx, dy in ((0.0, 0.1), (0.09, -0.05), (-0.09, -0.05)):
        sf.panel([(0, 0.1, -1.9), (dx, 0.1 + dy, -1.75), (dx, 0.1 + dy, -1.45), (0, 0.1, -1.3)],
                 material=vane)
    return sf


def scope():
    """The scope's tube and objective bell, blued metal: its own texture is the
    weapon's skin's name, which the weapon's pattern replaces."""
    sf = Surface()
    metal = sf.material('Metal', (0.3, 0.31, 0.35), texture='-')
    sf.tube((0, 0.35, -1.4), (0, 0.35, 1.4), 0.2, 0.2, sides=7, material=metal)
    sf.tube((0, 0.35, 1.0), (0, 0.35, 1.6), 0.22, 0.3, sides=7, material=metal)
    sf.tube((0, 0.35, -1.6), (0, 0.35, -1.3), 0.24, 0.2, sides=7, material=metal)
    return sf


def scope_mount():
    """The rifle's scope mount, at the same point as the scope: two rings from
    the receiver's top (0.22 below) up round the scope's tube, and the rail
    between them."""
    sf = Surface()
    metal = sf.material('Metal', (0.25, 0.26, 0.3), texture='-')
    for z in (-0.6, 0.6):
        sf.box((-0.16, -0.22, z - 0.12), (0.16, 0.32, z + 0.12), material=metal)
    sf.box((-0.1, -0.22, -0.7), (0.1, -0.12, 0.7), material=metal)
    return sf


def bird_body(s, duck):
    """A bird on its bones: body, head with a beak (a duck's green head and
    flat yellow bill), tail and legs; the wings are their own mesh."""
    sf = Surface()
    head = sf.material('HeadFeathers', (0.5, 1.6, 0.6) if duck else (1.8, 1.8, 1.8))
    beak = sf.material('Beak', (2.4, 2.0, 0.4) if duck else (0.4, 0.4, 0.4))
    breast = sf.material('Breast', (1.4, 0.8, 0.5) if duck else (1.9, 1.9, 1.8))
    P = lambda *c: tuple(v * s for v in c)  # noqa: E731
    sf.ellipsoid(P(0, 2.1, 0), P(1.0, 0.9, 1.9) if duck else P(0.8, 0.8, 1.8), bone='Body', sides=8, rings=5)
    sf.ellipsoid(P(0, 1.9, 0.9), P(0.8, 0.7, 0.9), bone='Body', material=breast, sides=6, rings=4)
    sf.tube(P(0, 2.6, 1.3), P(0, 3.4, 1.8), 0.45 * s, 0.35 * s, bone='Neck', material=head, sides=5)
    sf.ellipsoid(P(0, 3.7, 2.0), P(0.5, 0.5, 0.6), bone='Head', material=head, sides=6, rings=4)
    if duck:
        sf.tube(P(0, 3.55, 2.5), P(0, 3.45, 3.2), 0.22 * s, 0.2 * s, bone='Head', material=beak, sides=4,
                squash=1.6)
    else:
        sf.cone(P(0, 3.6, 2.5), P(0, 3.3, 3.0), 0.18 * s, bone='Head', material=beak, sides=4)
    sf.tube(P(0, 2.2, -1.6), P(0, 2.3, -2.8), 0.12 * s, 0.2 * s, bone='Tail', sides=4, squash=4.0)
    sf.mirrored(sf.tube, P(0.4, 1.4, 0), P(0.4, 0.05, 0.1), 0.1 * s, 0.08 * s, bone='Leg_R',
                material=beak, sides=4)
    return sf


def bird_wings(s, duck):
    sf = Surface()
    tip = sf.material('WingTips', (0.6, 0.6, 0.7) if duck else (0.5, 0.4, 0.35))
    P = lambda *c: tuple(v * s for v in c)  # noqa: E731
    span = 3.4 if duck else 4.8
    sf.mirrored(sf.panel, [P(0.7, 2.5, 0.9), P(span * 0.6, 2.7, 0.6), P(span * 0.6, 2.7, -1.0), P(0.7, 2.5, -0.9)],
                bone='Wing_R')
    sf.mirrored(sf.panel, [P(span * 0.6, 2.7, 0.6), P(span, 2.8, 0.1), P(span * 0.95, 2.8, -0.9),
                           P(span * 0.6, 2.7, -1.0)], bone='Wing_R', material=tip)
    return sf


def fish():
    """A trout: a spindle body, the tail fin on the tail bone, side fins."""
    sf = Surface()
    fin = sf.material('Fins', (0.8, 0.7, 0.6))
    belly = sf.material('Belly', (1.6, 1.5, 1.3))
    sf.ellipsoid((0, 0.52, -0.1), (0.32, 0.4, 1.95), bone='Body', sides=8, rings=5)
    sf.ellipsoid((0, 0.38, 0.1), (0.26, 0.2, 1.5), bone='Body', material=belly, sides=6, rings=3)
    sf.panel([(0, 0.5, -1.9), (0, 0.95, -2.8), (0, 0.52, -2.55), (0, 0.08, -2.8)], bone='Tail', material=fin)
    sf.panel([(0, 0.88, -0.2), (0, 1.0, -0.9), (0, 0.85, -0.8)], bone='Body', material=fin)
    sf.mirrored(sf.panel, [(0.3, 0.35, 0.6), (0.58, 0.2, 0.2), (0.3, 0.3, 0.3)], bone='Fin_R', material=fin)
    return sf


def tree_trunk(height, radius):
    sf = Surface()
    sf.tube((0, 0, 0), (0, height, 0), radius, radius * 0.45, sides=6, caps=False)
    return sf


def pine_crown(height, crown, detail='near'):
    """Stacked cones: three of eight sides near, of six at middle distance, one far."""
    sf = Surface()
    sides = {'near': 8, 'mid': 6, 'far': 5}[detail]
    tiers = ((0.22, 1.0, 1.0),) if detail == 'far' else ((0.22, 1.0, 0.6), (0.45, 0.75, 0.82), (0.65, 0.5, 1.0))
    for base, r, top in tiers:
        sf.cone((0, height * base, 0), (0, height * top, 0), crown * r, sides=sides)
    return sf


def oak_crown(height, crown, detail='near'):
    """A round crown of overlapping blobs, coarser at middle distance (one blob far)."""
    sf = Surface()
    if detail == 'far':
        sf.ellipsoid((0, height * 0.68, 0), (crown * 0.95, height * 0.3, crown * 0.95), sides=6, rings=4)
        return sf
    sides, rings = (8, 5) if detail == 'near' else (6, 4)
    for x, y, z, r in ((0, 0.72, 0, 0.75), (0.4, 0.62, 0.2, 0.55), (-0.4, 0.64, -0.2, 0.55),
                       (0.1, 0.6, -0.45, 0.5), (-0.15, 0.6, 0.45, 0.5)):
        sf.ellipsoid((x * crown, y * height, z * crown), (crown * r, height * r * 0.42, crown * r),
                     sides=sides, rings=rings)
    return sf


def bush(detail='near'):
    """Three blobs; coarser ones from middle distance on."""
    sf = Surface()
    sides, rings = (6, 4) if detail == 'near' else (5, 3)
    for x, z, r in ((0, 0, 4.2), (2.2, 1.4, 3.0), (-2.0, -1.2, 3.2)):
        sf.ellipsoid((x, r * 0.8, z), (r, r * 0.85, r), sides=sides, rings=rings)
    return sf


def grass_tuft(lean):
    """Blades as crossed thin panels leaning along +z."""
    sf = Surface()
    for k, (x, z) in enumerate(((0, 0), (1.2, 0.8), (-1.1, 0.6), (0.4, -1.2), (-0.6, -0.5))):
        w = 0.5
        top = (x + 0.2 * (k - 2), 4.5 + 0.4 * k, z + lean + 0.6)
        sf.panel([(x - w, 0, z), (x + w, 0, z), top])
        sf.panel([(x, 0, z - w), (x, 0, z + w), top])
    return sf


def wheel(sf, x, y, z, r, width, material):
    sf.tube((x - width / 2, y, z), (x + width / 2, y, z), r, r, material=material, sides=8)


def locomotive():
    """A diesel locomotive: frame, long hood, cab with windows, wheels."""
    sf = Surface()
    dark = sf.material('Frame', (0.3, 0.3, 0.32), texture='-')
    glass = sf.material('Glass', (0.25, 0.35, 0.5), texture='-')
    stripe = sf.material('Stripe', (2.2, 1.8, 0.4), texture='-')
    sf.box((-11, 4, -30), (11, 8, 30), material=dark)
    sf.box((-8, 8, -18), (8, 26, 27))
    sf.box((-11.5, 8, -29.5), (11.5, 38, -18))
    sf.box((-11.6, 28, -24), (11.6, 34, -19), material=glass)
    sf.box((-8.1, 14, -18), (8.1, 16, 27), material=stripe)
    sf.box((-3, 26, 10), (3, 30, 14), material=dark)
    for z in (-22, -12, 12, 22):
        for x in (-9.5, 9.5):
            wheel(sf, x, 3.5, z, 3.4, 1.5, dark)
    return sf


def cargo():
    sf = Surface()
    dark = sf.material('Frame', (0.3, 0.3, 0.32), texture='-')
    sf.box((-11, 4, -30), (11, 8, 30), material=dark)
    sf.box((-11.5, 8, -29), (11.5, 33, 29))
    sf.box((-11.7, 10, -6), (11.7, 30, 6), material=dark)
    for z in (-22, -12, 12, 22):
        for x in (-9.5, 9.5):
            wheel(sf, x, 3.5, z, 3.4, 1.5, dark)
    return sf


def car():
    """A car: lower body, cabin with windows, four wheels, lights."""
    sf = Surface()
    tyre = sf.material('Tyre', (0.2, 0.2, 0.22), texture='-')
    glass = sf.material('Glass', (0.3, 0.4, 0.55), texture='-')
    light = sf.material('Light', (3.0, 3.0, 2.4), texture='-')
    sf.box((-8.5, 2.5, -19.5), (8.5, 8.5, 19.5))
    sf.box((-7.8, 8.5, -9.5), (7.8, 14.5, 6.0), material=glass)
    sf.box((-7.4, 14.0, -9.0), (7.4, 15.0, 5.5))
    for x in (-6, 6):
        sf.box((x - 1.5, 6, 19.4), (x + 1.5, 7.5, 19.7), material=light)
    for z in (-12.5, 12.5):
        for x in (-7.6, 7.6):
            wheel(sf, x, 3.2, z, 3.2, 2.0, tyre)
    return sf


# ---------------------------------------------------------------- carried items

BLACK = (0.18, 0.18, 0.19)
GLASS = (0.25, 0.35, 0.5)


def _picture_grid(sf, xs, zs, height, material_of, u_range, v_range):
    """A sheet over a grid of corners (xs west to east, zs south to north) at
    height(i, j), facing up; the picture's top-left (u, v = 0, 0) at its
    north-west corner, u running east and v south; material_of(i, j) paints the
    cell east and north of corner (i, j)."""
    (x0, x1), (z0, z1) = u_range, v_range
    idx = {}
    for i, x in enumerate(xs):
        for j, z in enumerate(zs):
            uv = ((x - x0) / (x1 - x0), (z1 - z) / (z1 - z0))
            idx[i, j] = sf.vertex((x, height(i, j), z), uv)
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            sf.quad(idx[i, j], idx[i, j + 1], idx[i + 1, j + 1], idx[i + 1, j], material_of(i, j))


def binoculars():
    """Compact binoculars looking along +z: two rubber-armoured barrels splayed
    a little from the eyepieces (at -z, where "@eye" is) to the objectives, the
    bridge and hinge between them with the focus wheel, black eyecups and the
    blue glint of the objective lenses."""
    sf = Surface()
    rubber = sf.material('Eyecups', BLACK, texture='-')
    glass = sf.material('Lenses', GLASS, texture='-')
    sf.mirrored(sf.tube, (0.36, 0.3, -0.72), (0.45, 0.3, 0.72), 0.24, 0.27, sides=8)
    sf.mirrored(sf.tube, (0.45, 0.3, 0.7), (0.46, 0.3, 0.97), 0.3, 0.3, sides=8)
    sf.mirrored(sf.tube, (0.46, 0.3, 0.97), (0.46, 0.3, 1.0), 0.24, 0.24, material=glass, sides=8)
    sf.mirrored(sf.tube, (0.35, 0.3, -1.0), (0.36, 0.3, -0.7), 0.21, 0.2, material=rubber, sides=8)
    sf.tube((0, 0.3, -0.6), (0, 0.3, 0.55), 0.13, 0.13, material=rubber, sides=6)
    sf.box((-0.4, 0.26, -0.35), (0.4, 0.38, 0.25))
    sf.tube((-0.1, 0.47, -0.48), (0.1, 0.47, -0.48), 0.11, 0.11, material=rubber, sides=8)
    return sf


def grunt_call():
    """A grunt call along +z: the black mouthpiece at -z ("@mouth"), the wooden
    barrel with two bands, the ribbed hose and its flared end."""
    sf = Surface()
    black = sf.material('Mouthpiece', BLACK, texture='-')
    hose = sf.material('Hose', (0.3, 0.32, 0.26), texture='-')
    sf.tube((0, 0.1, -1.2), (0, 0.1, -1.02), 0.045, 0.07, material=black, sides=6)
    sf.tube((0, 0.1, -1.02), (0, 0.1, -0.35), 0.085, 0.09, sides=7)
    for z in (-0.95, -0.45):
        sf.tube((0, 0.1, z), (0, 0.1, z + 0.05), 0.095, 0.095, material=black, sides=7)
    sf.tube((0, 0.1, -0.35), (0, 0.1, 0.92), 0.05, 0.05, material=hose, sides=6)
    for k in range(6):
        z = -0.25 + 0.2 * k
        sf.tube((0, 0.1, z), (0, 0.1, z + 0.07), 0.062, 0.062, material=hose, sides=6)
    sf.tube((0, 0.1, 0.9), (0, 0.1, 1.2), 0.055, 0.1, material=black, sides=8, caps=False)
    return sf


def gps():
    """A handheld GPS lying on its back, its top along +z: the rounded body, the
    black bezel round the screen (the screen itself is the model's first mesh),
    the keys below it and the stub antenna at its top."""
    sf = Surface()
    case = sf.material('Case', (0.45, 0.5, 0.4), texture='-')
    black = sf.material('Bezel', BLACK, texture='-')
    keys = sf.material('Keys', (0.55, 0.55, 0.58), texture='-')
    sf.box((-0.3, 0, -0.78), (0.3, 0.19, 0.6), material=case)
    sf.mirrored(sf.tube, (0.3, 0.095, -0.78), (0.3, 0.095, 0.6), 0.095, 0.095, material=case, sides=6)
    sf.box((-0.34, 0.19, -0.54), (0.34, 0.2, 0.54), material=black)
    for x in (-0.18, 0, 0.18):
        sf.box((x - 0.06, 0.19, -0.72), (x + 0.06, 0.215, -0.62), material=keys)
    sf.tube((0, 0.19, -0.69), (0, 0.22, -0.69), 0.05, 0.05, material=black, sides=6)
    sf.tube((0.2, 0.1, 0.56), (0.2, 0.1, 0.8), 0.055, 0.045, material=black, sides=6)
    return sf


def gps_screen():
    """The GPS's screen: one face over the screen's box whose picture's top-left
    is the "horizontal" corner (north-west) and bottom-right the "vertical" one."""
    sf = Surface()
    _picture_grid(sf, (-0.3, 0.3), (-0.5, 0.5), lambda i, j: 0.21, lambda i, j: 0,
                  (-0.3, 0.3), (-0.5, 0.5))
    return sf


# The opened map's folds: west to east and south to north; the sheet lies on
# the paper, the folds across it raised and lowered in turn.
MAP_FOLDS_X = (-0.95, 0, 0.95)
MAP_FOLDS_Z = (0,)


def _folded(sf, x_edge, z_edge, base, picture, shaded_tint):
    xs = (-x_edge,) + MAP_FOLDS_X + (x_edge,)
    zs = (-z_edge,) + MAP_FOLDS_Z + (z_edge,)
    shaded = sf.material('Fold', shaded_tint, texture=None)
    _picture_grid(sf, xs, zs, lambda i, j: base + (0.008 if i % 2 else 0.0) + (0.0 if j % 2 else 0.002),
                  lambda i, j: shaded if (i + j) % 2 else 0, picture[0], picture[1])


def map_sheet():
    """The map's printed side: the level's picture (the mesh's texture) over the
    sheet, its panels between the folds shaded in turn as they catch the light."""
    sf = Surface()
    _folded(sf, 1.9, 1.4, 0.05, ((-1.9, 1.9), (-1.4, 1.4)), (0.8, 0.8, 0.8))
    return sf


def map_paper():
    """The paper under the printed sheet: its white margin, folded with it."""
    sf = Surface()
    sf.material('Paper', (1.9, 1.85, 1.7), texture='-')
    xs = (-2.0,) + MAP_FOLDS_X + (2.0,)
    zs = (-1.5,) + MAP_FOLDS_Z + (1.5,)
    _picture_grid(sf, xs, zs, lambda i, j: 0.04 + (0.008 if i % 2 else 0.0) + (0.0 if j % 2 else 0.002),
                  lambda i, j: 1, (-2.0, 2.0), (-1.5, 1.5))
    return sf


def scent_bottle():
    """A squeeze bottle of scent: the amber body with its label, the shoulder,
    the black cap and the pump's head with its nozzle ("@nozzle" on top)."""
    sf = Surface()
    label = sf.material('Label', (1.9, 1.8, 1.5), texture='-')
    black = sf.material('Cap', BLACK, texture='-')
    sf.tube((0, 0, 0), (0, 0.62, 0), 0.26, 0.27, sides=8)
    sf.tube((0, 0.18, 0), (0, 0.5, 0), 0.28, 0.28, material=label, sides=8, caps=False)
    sf.tube((0, 0.62, 0), (0, 0.74, 0), 0.27, 0.12, sides=8)
    sf.tube((0, 0.74, 0), (0, 0.86, 0), 0.13, 0.13, material=black, sides=8)
    sf.tube((0, 0.86, 0), (0, 1.0, 0), 0.08, 0.07, material=black, sides=6)
    sf.tube((0, 0.95, 0), (0, 0.95, 0.16), 0.03, 0.025, material=black, sides=4)
    return sf


def food_bag():
    """A sack of deer food: the filled sack, flatter front to back, gathered at
    its neck under a tie, the frill of its top ("@spout") and a printed label."""
    sf = Surface()
    tie = sf.material('Tie', (0.9, 0.25, 0.15), texture='-')
    label = sf.material('Label', (2.2, 1.9, 0.6), texture='-')
    sf.tube((0, 0, 0), (0, 0.25, 0), 1.0, 1.15, sides=8, squash=0.5)
    sf.tube((0, 0.25, 0), (0, 1.45, 0), 1.15, 1.1, sides=8, squash=0.5)
    sf.tube((0, 1.45, 0), (0, 1.78, 0), 1.1, 0.3, sides=8, squash=0.55)
    sf.tube((0, 1.76, 0), (0, 1.84, 0), 0.3, 0.3, material=tie, sides=6, squash=0.7)
    sf.tube((0, 1.84, 0), (0, 2.0, 0), 0.26, 0.42, sides=6, squash=0.6, caps=False)
    sf.panel([(-0.62, 0.45, 0.585), (0.62, 0.45, 0.585), (0.62, 1.15, 0.57), (-0.62, 1.15, 0.57)],
             material=label)
    return sf


def tripod_stand():
    """A tripod stand: three legs from wide feet up under the seat, braces
    between them, a footrest ring, the swivel seat ("@seat") and its low back."""
    sf = Surface()
    cloth = sf.material('Seat', (0.3, 0.27, 0.22), texture='-')
    feet = [(0.0, -3.7), (3.2, 1.85), (-3.2, 1.85)]
    tops = [(x * 0.3, z * 0.3) for x, z in feet]

    def leg(k, y):
        t = y / 27.0
        (fx, fz), (tx, tz) = feet[k], tops[k]
        return (fx + (tx - fx) * t, y, fz + (tz - fz) * t)

    for k in range(3):
        sf.tube(leg(k, 0), leg(k, 27.0), 0.35, 0.3, sides=6)
        sf.box((feet[k][0] - 0.45, 0, feet[k][1] - 0.45), (feet[k][0] + 0.45, 0.25, feet[k][1] + 0.45))
        for y, r in ((9.0, 0.18), (20.0, 0.22)):
            sf.tube(leg(k, y), leg((k + 1) % 3, y), r, r, sides=5)
    sf.tube((0, 26.6, 0), (0, 27.4, 0), 1.3, 1.3, sides=6)
    sf.tube((0, 27.4, 0), (0, 28.0, 0), 1.9, 1.9, material=cloth, sides=8)
    sf.panel([(-1.4, 28.0, -1.7), (1.4, 28.0, -1.7), (1.2, 30.0, -1.9), (-1.2, 30.0, -1.9)], material=cloth)
    return sf


def hub_blind(half, height):
    """A hub ground blind: four cloth walls bowed out at their hubs, each with a
    window opening at the eye of a hunter crouched inside (so he sees out all
    round), a roof rising to its hub and the floor. Open at its windows, it is
    drawn from both sides."""
    sf = Surface()
    top = height * 0.8
    cols = (-1.0, -0.6, 0.6, 1.0)
    rows = (0.0, 0.55, 0.88, 1.0)
    wall = half - 1.0
    bulge = 1.6

    def wall_point(side, a, b):
        """A wall's point: side 0..3 round the blind, a across it, b up it; the
        posts at the corners lean in a little, the hubs pull the cloth out."""
        s = (1 - abs(a)) * (1 if 0 < b < 1 else 0) * bulge
        inset = 0.6 * b
        across = a * (wall - inset)
        out = wall - inset + s
        y = b * top
        return [(across, y, out), (out, y, -across), (-across, y, -out), (-out, y, across)][side]

    rings = {}
    for side in range(4):
        idx = {}
        for i, a in enumerate(cols):
            for j, b in enumerate(rows):
                idx[i, j] = sf.vertex(wall_point(side, a, b), ((a + 1) / 2, b))
        for i in range(3):
            for j in range(3):
                if i == 1 and j == 1:
                    continue  # the window
                sf.quad(idx[i, j], idx[i + 1, j], idx[i + 1, j + 1], idx[i, j + 1])
        rings[side] = idx
    centre_top = sf.vertex((0, height, 0), (0.5, 0.5))
    centre_floor = sf.vertex((0, 0, 0), (0.5, 0.5))
    for side in range(4):
        for i in range(3):
            sf.tri(rings[side][i, 3], rings[side][i + 1, 3], centre_top)
            sf.tri(rings[side][i + 1, 0], rings[side][i, 0], centre_floor)
    return sf


def tree_stand():
    """A ladder stand against a tree (the tree behind, at -z): the ladder's
    rails and rungs from the ground up to the platform ("@hunter" on it), the
    platform's braces, the padded seat over its back edge, and orange straps
    from the rails back to the trunk at the top and half way up."""
    sf = Surface()
    pad = sf.material('Seat', (0.3, 0.27, 0.22), texture='-')
    strap = sf.material('Straps', (2.3, 1.0, 0.2), texture='-')
    y_platform = 44.5

    def rail_z(y):
        return -1.0 - 2.6 * y / y_platform

    sf.mirrored(sf.tube, (1.3, 0, rail_z(0)), (1.3, y_platform, rail_z(y_platform)), 0.25, 0.25, sides=5)
    for k in range(1, 14):
        y = k * 3.2
        sf.tube((-1.3, y, rail_z(y)), (1.3, y, rail_z(y)), 0.15, 0.15, sides=4)
    sf.box((-2.2, y_platform, -3.6), (2.2, 45.0, 3.2))
    sf.mirrored(sf.tube, (2.0, y_platform, 3.0), (1.3, 36.0, rail_z(36.0)), 0.18, 0.18, sides=5)
    sf.box((-2.25, y_platform - 0.2, 3.0), (2.25, 45.2, 3.3))
    sf.mirrored(sf.tube, (1.5, 45.0, -3.4), (1.5, 46.4, -3.4), 0.15, 0.15, sides=4)
    sf.box((-1.8, 46.4, -3.95), (1.8, 47.0, -2.2), material=pad)
    for y, x in ((43.0, 1.3), (20.0, 1.3)):
        z = rail_z(y)
        sf.mirrored(sf.box, (x - 0.05, y - 0.3, -3.97), (x + 0.05, y + 0.3, z - 0.1), material=strap)
        sf.box((-x, y - 0.3, -4.0), (x, y + 0.3, -3.93), material=strap)
        sf.box((x - 0.3, y - 0.4, -3.9), (x + 0.15, y + 0.4, -3.5), material=strap)
    return sf
