#!/usr/bin/env python3
"""Measures how fast the animals of the sample level run, whether they run
round in circles, and whether frightened deer settle or gallop back at the
hunter, over whole single hunts: the hunts of the gait and flight stories
(tests/scenarios/WholeHunt.h) for any seeds and seasons. Each hunt is the real
program, headless, on a fresh copy of the sample tree with a fixed seed and
frame step; its hunter rides in, loads the rifle and fires twice, then walks,
runs, steps aside, turns, stops to fire once more and goes on to the end, with
the stories' keys (read from the header). With --still he stands where he came
in and only loads, fires and lowers the rifle at the same times, as in the
flight story. A console line "/T<seconds>" at every frame (an unknown command,
logged as typed) marks the time of the "[trace]" lines that follow it.

For every animal it finds the second of its traced way that covered the most
ground, and prints, for each species and hunt, the worst against that
species' fastest gait (a deer's at its own model scale, which the trace gives).
Then the ten seconds in which an animal ran round the most: of every ten
seconds of its way in which it went at least half its fastest gait, the ground
covered over the room it took (the diagonal of the box its places then lie
in). An animal that runs on covers its room two or three times at most; one
that gallops round and round a spot covers it many times over. It prints the
worst of each species and hunt, and every animal whose worst is above
--circling (the story's limit, 6), where and when.

Then the deer's flights against the hunter (his own "[trace]" lines give where
he is): every charge, a second in which a deer galloped (7 m/s or more) and
its own way took it more than 5 m nearer where he stood to within --near
metres (20) of him (the closest it came, when, how fast and where), the
longest gallop of each hunt, and every deer that galloped for more than a
minute at a time.

    python3 tools/measure_animal_speeds.py [--program build/release/quarrow]
        [--seeds 1,5,7] [--seasons Pre-Rut,Rut,Post-Rut] [--seconds 130]
        [--jobs 4] [--keep FOLDER] [--worst N] [--circling 6] [--near 20]
        [--still]

Every seed is hunted in every season; --worst lists the N fastest seconds of
each hunt as well (animal, speed, when). It answers 1 when a hunt did not run
to its end, an animal ran round in circles, or, as the flight story fails, a
deer galloped at the hunter to within 10 m of him or galloped for more than a
minute.
"""
import argparse
import bisect
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE_TREE = os.path.join(ROOT, "Game")
WRITTEN_BY_A_RUN = {"game.log", "profiles", "rec", "trophies", "screenshots"}
FRAME = 0.02
FIRST_MARK = 2.0

# The fastest gait of each sample species (km/h), and whether it grows with the
# animal's model scale (a deer's gaits do; a bird's flight and a fish's swim do
# not).
FASTEST = {"Whitetail": (55.0, True), "Osprey": (40.0, False), "Mallard": (50.0, False),
           "Trout": (3.0, False)}
# The trace writes metres to one decimal.
TRACE_ROUNDING = 0.15
# The whole hunts' header of the stories, which holds the hunter's keys.
WHOLE_HUNT = os.path.join(ROOT, "tests", "scenarios", "WholeHunt.h")
# Ten seconds of an animal's way in which it went at least this share of its
# fastest gait are measured for circling.
CIRCLING_WINDOW = 10.0
CIRCLING_PACE = 0.5

TRACE = re.compile(r"\[trace\] ([A-Za-z]+)_([A-Za-z]+)\((\d+)\) at (-?[\d.]+), (-?[\d.]+) m, "
                   r".*, scale ([\d.]+)$")
HUNTER_TRACE = re.compile(r'\[trace\] Hunter\([-\d.]+\) "[^"]*" at (-?[\d.]+), (-?[\d.]+) m, ')
# A deer going faster than this (m/s) gallops: its stot is 5 m/s, its slow
# gallop 9.7 m/s.
GALLOP = 7.0
# A charge: a second in which a deer's own gallop takes it more than this many
# metres nearer the hunter (where he stood as that second began).
CHARGE_APPROACH = 5.0
# A charge that ends this near the hunter (m) fails the hunt.
CHARGE_FAILS = 10.0
# A gallop longer than this (s): the deer never settled.
LONG_GALLOP = 60.0


def copy_sample_tree(base):
    def ignore(folder, names):
        top = os.path.samefile(folder, SAMPLE_TREE)
        return [n for n in names
                if (top and n.lower() in WRITTEN_BY_A_RUN) or n == "TreeDensity.dat"]

    shutil.copytree(SAMPLE_TREE, os.path.join(base, "Game"), ignore=ignore)


def hunters_keys():
    """The hunter's keys once he is in, (seconds, event), from their one copy,
    GaitHuntersKeys in tests/scenarios/WholeHunt.h: the rifle loaded and fired
    twice, then a walk, a run, steps aside, turns, a stop to fire once more, and
    on."""
    with open(WHOLE_HUNT) as f:
        text = f.read()
    start = text.find("GaitHuntersKeys() {")
    body = text[start:text.find("}}", start) + 2] if start >= 0 else ""
    keys = [(float(t), event) for t, event in re.findall(r'\{([0-9.]+), "([^"]*)"\}', body)]
    if not keys:
        sys.exit("no GaitHuntersKeys in %s" % WHOLE_HUNT)
    return keys


def hunt_script(season, seconds, still):
    """The hunt: in at 1 s, then the hunter's keys (those of his rifle alone when
    he stands still, as StandingHuntersKeys has them); a time mark at every
    frame from 2 s on; quit after the last."""
    lines = [(0, "line /MatchSingle -Season:%s" % season), (0.51, "line /InitGame"),
             (1.01, "line /EnterGame")]
    rifle = ("press R", "press Left_Ctrl", "press Space")
    lines += [k for k in hunters_keys() if not still or k[1] in rifle]
    lines += [(seconds + 0.03, "up W"), (seconds + 0.05, "line /Quit")]
    last = int(round(seconds / FRAME))
    for k in range(int(round(FIRST_MARK / FRAME)), last + 1):
        lines.append((k * FRAME + FRAME / 2, "line /T%.2f" % (k * FRAME)))
    lines.sort(key=lambda l: l[0])
    return "".join("%g %s\n" % l for l in lines)


def limit_of(species, scale):
    kmh, grows = FASTEST.get(species, (0.0, False))
    return kmh / 3.6 * (scale if grows else 1.0)


def tracks_of(log_lines):
    """Every animal's traced places with the time of the mark before them; places
    after the last mark are dropped. And the hunter's traced places (t, x, z),
    those before the first mark at time 0."""
    tracks, now, kept, hunter = {}, None, {}, []
    for line in log_lines:
        if line.startswith("/T"):
            try:
                now = float(line[2:])
            except ValueError:
                continue
            for name, track in tracks.items():
                kept[name] = len(track[2])
            continue
        h = HUNTER_TRACE.match(line)
        if h:
            hunter.append((now or 0.0, float(h.group(1)), float(h.group(2))))
            continue
        m = TRACE.match(line)
        if not m or now is None:
            continue
        name = "%s_%s(%s)" % m.group(1, 2, 3)
        track = tracks.setdefault(name, (m.group(1), float(m.group(6)), []))
        track[2].append((now, float(m.group(4)), float(m.group(5))))
    for name, track in tracks.items():
        del track[2][kept.get(name, 0):]
    return tracks, hunter


def spans_of(places):
    """From each place to the first one at least a second later: (i, j, ground
    covered, seconds)."""
    for i in range(len(places)):
        ground = 0.0
        for j in range(i + 1, len(places)):
            ground += math.hypot(places[j][1] - places[j - 1][1], places[j][2] - places[j - 1][2])
            elapsed = places[j][0] - places[i][0]
            if elapsed >= 1.0 - 1e-6:
                yield i, j, ground, elapsed
                break


def seconds_of(places):
    """From each place to the first one at least a second later: (m/s less the
    rounding, m/s as traced, when it began)."""
    for i, _, ground, elapsed in spans_of(places):
        yield (ground - TRACE_ROUNDING) / elapsed, ground / elapsed, places[i][0]


def gallop_seconds_of(places):
    """The spans of spans_of within a second and a half (the deer was moving) in
    which it went at GALLOP or more: (i, j, m/s)."""
    for i, j, ground, elapsed in spans_of(places):
        if elapsed <= 1.5 and ground / elapsed >= GALLOP:
            yield i, j, ground / elapsed


def circling_of(places, limit):
    """Over every ten seconds of the way (from each place to the last one within
    ten seconds) in which the animal went at least CIRCLING_PACE of its fastest
    gait: (ground covered over the room taken, ground, room, when it began). The
    room is the diagonal of the box its places of those seconds lie in."""
    j, ground = 0, 0.0
    for i in range(len(places)):
        if i:
            ground -= math.hypot(places[i][1] - places[i - 1][1], places[i][2] - places[i - 1][2])
        j = max(j, i)
        while j + 1 < len(places) and places[j + 1][0] - places[i][0] <= CIRCLING_WINDOW + 1e-6:
            j += 1
            ground += math.hypot(places[j][1] - places[j - 1][1], places[j][2] - places[j - 1][2])
        if places[j][0] - places[i][0] < CIRCLING_WINDOW - 0.5:
            continue
        if ground < CIRCLING_PACE * limit * CIRCLING_WINDOW:
            continue
        xs = [p[1] for p in places[i:j + 1]]
        zs = [p[2] for p in places[i:j + 1]]
        room = math.hypot(max(xs) - min(xs), max(zs) - min(zs))
        yield ground / max(room, 0.1), ground, room, places[i][0]


def hunter_at(hunter, t):
    """Where the hunter was at t: his last traced place by then (his first
    before he was traced); None when he never was."""
    at = bisect.bisect_right(hunter, (t, math.inf, math.inf))
    return hunter[max(at - 1, 0)][1:] if hunter else None


def distance_to(place, hunter, t):
    h = hunter_at(hunter, t)
    return math.hypot(place[1] - h[0], place[2] - h[1])


def charges_of(places, hunter, near):
    """The charges of a deer's way: every second (from each place to the first at
    least a second later, within a second and a half) in which it galloped
    (GALLOP or faster) and its own way took it more than CHARGE_APPROACH metres
    nearer where the hunter stood as that second began, and that came within
    near metres of him; the seconds that overlap make one charge. Each
    (closest, m/s, when closest, where)."""
    found = []
    for i, j, speed in gallop_seconds_of(places):
        h = hunter_at(hunter, places[i][0])
        approach = (math.hypot(places[i][1] - h[0], places[i][2] - h[1]) -
                    math.hypot(places[j][1] - h[0], places[j][2] - h[1]))
        if approach <= CHARGE_APPROACH:
            continue
        closest = min(places[i:j + 1], key=lambda p: distance_to(p, hunter, p[0]))
        d = distance_to(closest, hunter, closest[0])
        if d < near:
            found.append((places[i][0], places[j][0], d, speed, closest))
    charges = []
    for start, end, d, speed, closest in found:
        if charges and start <= charges[-1][1]:
            last = charges[-1]
            charges[-1] = [last[0], max(last[1], end)] + min(last[2:], [d, speed, closest])
        else:
            charges.append([start, end, d, speed, closest])
    return [(d, speed, closest[0], closest[1:]) for _, _, d, speed, closest in charges]


def gallops_of(places):
    """The deer's gallops: the stretches of its way in which every second (from
    a place to the first at least a second later, within a second and a half)
    went at GALLOP or more, each beginning before the one before it ended; each
    (start, end)."""
    spells = []
    for i, j, _ in gallop_seconds_of(places):
        if spells and places[i][0] <= spells[-1][1]:
            spells[-1][1] = max(spells[-1][1], places[j][0])
        else:
            spells.append([places[i][0], places[j][0]])
    return [tuple(s) for s in spells]


def hunt(program, seed, season, seconds, keep, still):
    name = "seed%d-%s" % (seed, season)
    base = os.path.join(keep, name) if keep else tempfile.mkdtemp(prefix="qr-speeds-")
    if keep:
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(base)
    try:
        copy_sample_tree(base)
        with open(os.path.join(base, "hunt.txt"), "w") as f:
            f.write(hunt_script(season, seconds, still))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QR_HOSTS_ONLY"] = "1"
        subprocess.run([program, "-Seed:%d" % seed, "-FrameStep:%g" % FRAME, "-Cfg:Low",
                        "-Headless", "-InputScript:hunt.txt", "-TerminalInput:0", "-LogDebugs"],
                       cwd=base, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=3600)
        with open(os.path.join(base, "Game", "game.log"), errors="replace") as f:
            lines = [l.rstrip("\r\n") for l in f]
    finally:
        if not keep:
            shutil.rmtree(base, ignore_errors=True)
    if not any(l == "/T%.2f" % seconds for l in lines):
        return name, None
    return name, tracks_of(lines)


def print_hunt(name, tracks, worst_count, circling):
    """Prints a hunt's measures; answers how many animals ran round in circles."""
    worst, every, rounds = {}, [], {}
    circlers = []
    for animal, (species, scale, places) in tracks.items():
        limit = limit_of(species, scale)
        for net, speed, at in seconds_of(places):
            every.append((net / limit if limit else math.inf, speed, at, animal, limit))
            best = worst.get(species)
            if best is None or net / limit > best[0]:
                worst[species] = (net / limit, speed, at, animal, limit)
        if not limit:
            continue
        mine = max(circling_of(places, limit), default=None)
        if mine is None:
            continue
        if mine[0] > rounds.get(species, (0.0,))[0]:
            rounds[species] = mine + (animal,)
        if mine[0] > circling:
            circled = sum(1 for c in circling_of(places, limit) if c[0] > circling)
            circlers.append((mine, animal, circled, places))
    print("%s:" % name)
    for species in sorted(worst):
        share, speed, at, animal, limit = worst[species]
        print("  %-10s %5.1f m/s (%3.0f%% of %4.1f) at %5.1f s, %s" %
              (species, speed, 100 * share, limit, at, animal))
    for share, speed, at, animal, limit in sorted(every, reverse=True)[:worst_count]:
        print("    %-24s %5.1f m/s at %5.1f s (%3.0f%%)" % (animal, speed, at, 100 * share))
    for species in sorted(rounds):
        ratio, ground, room, at, animal = rounds[species]
        print("  %-10s rounds %4.1f: %5.1f m in a room of %4.1f m from %5.1f s, %s" %
              (species, ratio, ground, room, at, animal))
    for (ratio, ground, room, at), animal, circled, places in sorted(circlers, reverse=True):
        near = min(places, key=lambda p: abs(p[0] - at))
        print("    circling %-24s %4.1f: %5.1f m in %4.1f m from %5.1f s at %.1f, %.1f m, "
              "%d such ten seconds" % (animal, ratio, ground, room, at, near[1], near[2], circled))
    return len(circlers)


def print_flights(tracks, hunter, near):
    """Prints a hunt's charges and gallops; answers how many charges came within
    CHARGE_FAILS of the hunter and how many deer galloped more than LONG_GALLOP."""
    if not hunter:
        print("  no hunter traced")
        return 0, 0
    charges, longest, long_ones, deer = [], None, [], 0
    for animal, (species, _, places) in tracks.items():
        if species != "Whitetail":
            continue
        deer += 1
        charges += [c + (animal,) for c in charges_of(places, hunter, near)]
        mine = max(gallops_of(places), key=lambda g: g[1] - g[0], default=None)
        if mine is None:
            continue
        if longest is None or mine[1] - mine[0] > longest[1] - longest[0]:
            longest = mine + (animal,)
        if mine[1] - mine[0] > LONG_GALLOP:
            long_ones.append(mine + (animal,))
    print("  charges within %g m: %d" % (near, len(charges)))
    for d, speed, at, (x, z), animal in sorted(charges, key=lambda c: c[2]):
        print("    charge %-24s %4.1f m from the hunter at %5.1f s, %4.1f m/s, at %.1f, %.1f m" %
              (animal, d, at, speed, x, z))
    if longest:
        print("  longest gallop %5.1f s from %5.1f s, %s; %d of %d deer galloped more than "
              "%g s" % (longest[1] - longest[0], longest[0], longest[2], len(long_ones), deer,
                        LONG_GALLOP))
    for start, end, animal in sorted(long_ones):
        print("    galloped %-24s from %5.1f s to %5.1f s" % (animal, start, end))
    return sum(1 for c in charges if c[0] < CHARGE_FAILS), len(long_ones)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/quarrow"))
    parser.add_argument("--seeds", default="1,5,7")
    parser.add_argument("--seasons", default="Pre-Rut,Rut,Post-Rut")
    parser.add_argument("--seconds", type=float, default=130.0)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--keep", default="")
    parser.add_argument("--worst", type=int, default=0)
    parser.add_argument("--circling", type=float, default=6.0)
    parser.add_argument("--near", type=float, default=20.0)
    parser.add_argument("--still", action="store_true")
    args = parser.parse_args()
    runs = [(int(s), season) for s in args.seeds.split(",") for season in args.seasons.split(",")]
    program = os.path.abspath(args.program)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(
            lambda r: hunt(program, r[0], r[1], args.seconds, args.keep, args.still), runs))
    failed, circlers, hunts, charges, charged, unsettled, galloped = False, 0, 0, 0, 0, 0, 0
    for name, traced in results:
        if traced is None:
            print("%s: the hunt did not run to its end" % name)
            failed = True
            continue
        tracks, hunter = traced
        found = print_hunt(name, tracks, args.worst, args.circling)
        circlers += found
        hunts += 1 if found else 0
        near, on = print_flights(tracks, hunter, args.near)
        charges += near
        charged += 1 if near else 0
        unsettled += on
        galloped += 1 if on else 0
    print("%d animals ran round in circles, in %d of %d hunts" % (circlers, hunts, len(results)))
    print("%d charges within %g m of the hunter, in %d hunts; %d deer galloped more than %g s, "
          "in %d hunts" % (charges, CHARGE_FAILS, charged, unsettled, LONG_GALLOP, galloped))
    return 1 if failed or circlers or charges or unsettled else 0


if __name__ == "__main__":
    sys.exit(main())
