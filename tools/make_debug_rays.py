#!/usr/bin/env python3
"""Writes the debug rays the animals' path test draws (the TestAnimalPathBuilding
tweak) into Game/Data/CommonFX/DebugFX/:

  Debug_green.ray   the direction the animal wants
  Debug_blue.ray    the direction it moves in
  Debug_red.ray     one piece of the path it laid round the trees
  Debug_point.ray   the point of the path it heads for

A ray is a model in our model format (see the reader, engine/world/Model.cpp;
the engine loads ".ray" files as models): a thin square bar one unit long along
+z from its origin, untextured and tinted, which the animal places at the ray's
start, turns along it and scales to its length. The point is a post ten units
(a metre) high standing on its origin, drawn at its own size. No collision box:
the rays stand in no query's way. The files come out the same every run.

    python3 tools/make_debug_rays.py [--root DIR]   (default: Game/ beside tools/)
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lowpoly import Surface  # noqa: E402

HALF_WIDTH = 0.03  # of a unit-long bar: 0.6 units (6 cm) thick at 20 units long

RAYS = {
    # name: tint (0..16 multiplying white)
    "Debug_green.ray": (0.2, 1.0, 0.2),
    "Debug_blue.ray": (0.25, 0.45, 1.0),
    "Debug_red.ray": (1.0, 0.15, 0.1),
}
POINT = ("Debug_point.ray", (1.0, 0.95, 0.3))


def bar_model(tint):
    """A bar from z 0 to z 1 of square section."""
    s = Surface()
    s.box((-HALF_WIDTH, -HALF_WIDTH, 0.0), (HALF_WIDTH, HALF_WIDTH, 1.0))
    return model("Ray", (-HALF_WIDTH, -HALF_WIDTH, 0.0, HALF_WIDTH, HALF_WIDTH, 1.0), 0.51,
                 (0.0, 0.0, 0.5), tint, s)


def post_model(tint):
    """A post a metre high on its origin, with a wider head."""
    s = Surface()
    s.box((-0.4, 0.0, -0.4), (0.4, 8.0, 0.4))
    s.box((-1.0, 8.0, -1.0), (1.0, 10.0, 1.0))
    return model("Point", (-1.0, 0.0, -1.0, 1.0, 10.0, 1.0), 5.2, (0.0, 5.0, 0.0), tint, s)


def model(mesh, bounds, radius, centre, tint, surface):
    head = ["j3d 1", "bounds " + " ".join(fmt(v) for v in bounds), "lowest " + fmt(bounds[1]),
            'mesh "%s"' % mesh, '  material "%s" - %s' % (mesh, " ".join(fmt(c) for c in tint)),
            "  sphere %s %s" % (" ".join(fmt(c) for c in centre), fmt(radius))]
    return "\n".join(head + surface.lines() + ["end", ""])


def fmt(v):
    text = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), "Game"))
    args = parser.parse_args()
    folder = os.path.join(args.root, "Data", "CommonFX", "DebugFX")
    os.makedirs(folder, exist_ok=True)
    files = {name: bar_model(tint) for name, tint in RAYS.items()}
    files[POINT[0]] = post_model(POINT[1])
    for name, text in sorted(files.items()):
        with open(os.path.join(folder, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
