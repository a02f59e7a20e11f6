"""Low-poly surfaces for the sample models: boxes, tubes, cones, ellipsoids and
flat panels, each riding on one bone, written as the drawn-surface statements
of our model format ("skin", "v", "f" and extra "material" lines inside a mesh;
see the reader, engine/world/Model.cpp). Every shape is computed from fixed
numbers, so the files come out the same on every run.

    s = Surface()
    m = s.material('Belly', (1.4, 1.3, 1.2))    # an extra material of the mesh
    s.ellipsoid((0, 10, 0), (2, 2.5, 7), bone='Spine')
    s.tube((1, 8, 5), (1, 0.4, 5), 0.6, 0.3, bone='Leg_FR', material=m)
    lines = s.lines()                            # after the mesh's first material
"""
import math


def _fmt(v):
    s = ('%.3f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    n = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 1.0, 0.0)


def _frame(axis):
    """Two unit vectors across a direction."""
    a = _norm(axis)
    up = (0.0, 1.0, 0.0) if abs(a[1]) < 0.9 else (1.0, 0.0, 0.0)
    u = _norm(_cross(up, a))
    return u, _cross(a, u)


class Surface:
    def __init__(self, tint=None):
        self.tint = tint            # tint of the mesh's first material (None: none)
        self.extra = []             # (name, texture or None, tint)
        self.verts = []             # (bone, (x, y, z), (u, v))
        self.faces = []             # (a, b, c, material)

    def material(self, name, tint, texture=None):
        """An extra material of the mesh (its index); texture None: the first's."""
        self.extra.append((name, texture, tint))
        return len(self.extra)

    def vertex(self, p, uv=(0.0, 0.0), bone='-'):
        self.verts.append((bone, tuple(p), uv))
        return len(self.verts) - 1

    def tri(self, a, b, c, material=0):
        self.faces.append((a, b, c, material))

    def quad(self, a, b, c, d, material=0):
        self.tri(a, b, c, material)
        self.tri(a, c, d, material)

    def panel(self, corners, bone='-', material=0):
        """A flat polygon (convex, corners in order)."""
        idx = [self.vertex(p, (0.5 + 0.5 * i / len(corners), 0.5), bone) for i, p in enumerate(corners)]
        for k in range(1, len(idx) - 1):
            self.tri(idx[0], idx[k], idx[k + 1], material)

    def box(self, mn, mx, bone='-', material=0):
        c = [(mn[0] if i & 1 == 0 else mx[0], mn[1] if i & 2 == 0 else mx[1],
              mn[2] if i & 4 == 0 else mx[2]) for i in range(8)]
        for f in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
            idx = [self.vertex(c[k], ((k & 1) * 1.0, (k >> 1 & 1) * 1.0), bone) for k in f]
            self.quad(idx[0], idx[1], idx[2], idx[3], material)

    def tube(self, p0, p1, r0, r1, bone='-', material=0, sides=6, caps=True, squash=1.0):
        """A tapered tube from p0 (radius r0) to p1 (radius r1); squash scales the
        side axis that lies across the up direction (flat bodies)."""
        axis = _sub(p1, p0)
        u, w = _frame(axis)
        rings = []
        for p, r in ((p0, r0), (p1, r1)):
            ring = []
            for k in range(sides):
                a = 2 * math.pi * (k + 0.5) / sides
                off = _add(_mul(u, math.cos(a) * r * squash), _mul(w, math.sin(a) * r))
                ring.append(self.vertex(_add(p, off), (k / sides, 0.0 if p is p0 else 1.0), bone))
            rings.append(ring)
        for k in range(sides):
            n = (k + 1) % sides
            self.quad(rings[0][k], rings[0][n], rings[1][n], rings[1][k], material)
        if caps:
            for ring, r in ((rings[0], r0), (rings[1], r1)):
                if r > 0:
                    for k in range(1, sides - 1):
                        self.tri(ring[0], ring[k], ring[k + 1], material)

    def cone(self, base, tip, radius, bone='-', material=0, sides=6):
        axis = _sub(tip, base)
        u, w = _frame(axis)
        t = self.vertex(tip, (0.5, 1.0), bone)
        ring = []
        for k in range(sides):
            a = 2 * math.pi * k / sides
            off = _add(_mul(u, math.cos(a) * radius), _mul(w, math.sin(a) * radius))
            ring.append(self.vertex(_add(base, off), (k / sides, 0.0), bone))
        for k in range(sides):
            self.tri(ring[k], ring[(k + 1) % sides], t, material)
        for k in range(1, sides - 1):
            self.tri(ring[0], ring[k], ring[k + 1], material)

    def ellipsoid(self, centre, radii, bone='-', material=0, sides=8, rings=5):
        rows = []
        for j in range(rings + 1):
            lat = math.pi * j / rings - math.pi / 2
            if j in (0, rings):
                p = (centre[0], centre[1] + radii[1] * math.sin(lat), centre[2])
                rows.append([self.vertex(p, (0.5, j / rings), bone)])
                continue
            row = []
            for k in range(sides):
                lon = 2 * math.pi * k / sides
                p = (centre[0] + radii[0] * math.cos(lat) * math.sin(lon),
                     centre[1] + radii[1] * math.sin(lat),
                     centre[2] + radii[2] * math.cos(lat) * math.cos(lon))
                row.append(self.vertex(p, (k / sides, j / rings), bone))
            rows.append(row)
        for j in range(rings):
            a, b = rows[j], rows[j + 1]
            for k in range(sides):
                n = (k + 1) % sides
                if len(a) == 1:
                    self.tri(a[0], b[n], b[k], material)
                elif len(b) == 1:
                    self.tri(a[k], a[n], b[0], material)
                else:
                    self.quad(a[k], a[n], b[n], b[k], material)

    def mirrored(self, fn, *args, **kw):
        """Calls a shape twice: as given (right side, +x) and mirrored in x with
        the bone name's R/L swapped ("_R" <-> "_L", "R " <-> "L ")."""
        fn(*args, **kw)
        def flip(v):
            if isinstance(v, tuple) and len(v) == 3 and all(isinstance(c, (int, float)) for c in v):
                return (-v[0], v[1], v[2])
            if isinstance(v, list):
                return [flip(x) for x in v]
            return v
        kw = dict(kw)
        bone = kw.get('bone', '-')
        kw['bone'] = (bone.replace('_R', '_X').replace('_L', '_R').replace('_X', '_L')
                      .replace('R ', 'X ').replace('L ', 'R ').replace('X ', 'L '))
        fn(*[flip(a) for a in args], **kw)

    def lines(self):
        """The statements after the mesh's first material line."""
        out = ['  material "%s" %s %s' % (name, '"%s"' % tex if tex else '@FIRST@',
                                           ' '.join(_fmt(c) for c in tint))
               for name, tex, tint in self.extra]
        order = sorted(range(len(self.verts)), key=lambda i: (self.verts[i][0] != '-', self.verts[i][0], i))
        index = {}
        bone = '-'
        for new, old in enumerate(order):
            index[old] = new
            b, p, uv = self.verts[old]
            if b != bone:
                out.append('  skin "%s"' % b)
                bone = b
            out.append('  v %s %s %s %s %s' % (_fmt(p[0]), _fmt(p[1]), _fmt(p[2]), _fmt(uv[0]), _fmt(uv[1])))
        for a, b, c, m in self.faces:
            out.append('  f %d %d %d%s' % (index[a], index[b], index[c], ' %d' % m if m else ''))
        return out


def scaled(points, s):
    return tuple(c * s for c in points)
