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


def horse_body():
    """A bay horse: barrel, neck with a dark mane, legs with dark lower legs and
    hooves, a tail on its four bones."""
    sf = Surface()
    dark = sf.material('Mane', (0.45, 0.35, 0.3))
    hoof = sf.material('Hoof', DARK)
    sf.ellipsoid((0, 15.2, 0), (3.1, 3.4, 9.2), bone='Spine', sides=10, rings=6)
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


def hands():
    """The first-person arms: sleeves and gloved hands reaching forward."""
    sf = Surface()
    glove = sf.material('Glove', (0.9, 0.75, 0.6))
    sf.mirrored(sf.tube, (3.0, -3.6, 0.0), (3.0, -2.3, 6.3), 0.95, 0.7, bone='Arm_R', sides=7)
    sf.mirrored(sf.ellipsoid, (3.0, -2.1, 7.0), (0.65, 0.5, 0.9), bone='Hand_R', material=glove,
                sides=6, rings=4)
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


def scope():
    sf = Surface()
    sf.tube((0, 0.35, -1.4), (0, 0.35, 1.4), 0.2, 0.2, sides=7)
    sf.tube((0, 0.35, 1.0), (0, 0.35, 1.6), 0.22, 0.3, sides=7)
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
