#!/usr/bin/env python3
"""Generates the map layouts of the six locations: content/resources/maps/<location>_<size>.json.

Every layout comes from a fixed seed per location and size, so running the tool again
writes the same files byte for byte. The files are reviewed content: regenerate them
with `tools/mapgen.py` after changing a rule here and read the diff.

A layout holds, in map coordinates (x, z; the map's centre is the origin):
  halfExtent   half the side of the square playing field; the border stands on it
  points       fill points, at least `minGap` apart, clear of every obstacle
  obstacles    indestructible things: {"kind", "x", "z", "rot", "scale"}
  fences       rows of breakable pickets: {"x", "z", "rot", "length"}
  yardFences   paddock rails yards turn away from: {"x", "z", "rot", "length"}
  props        troughs, scarecrows and villas the herd knocks over: {"kind", "x", "z", "rot"}
  decor        things without colliders: {"kind", "x", "z", "rot", "scale"}
"""
import json
import math
import os
import sys

LOCATIONS = ["rancho", "beach", "snow", "western", "jungle", "night"]
SIZES = [1, 2, 3, 4]

# Per location: the obstacle kinds with their weights, how dense the obstacles are,
# and the decor kinds (the theme in content/world draws each kind its own way).
STYLE = {
    "rancho": {"obstacles": [("tree", 5), ("rock", 3), ("big", 1)], "density": 1.0,
               "decor": [("grass", 6), ("flower", 4), ("patch", 1)]},
    "beach": {"obstacles": [("tree", 4), ("rock", 4), ("big", 1)], "density": 0.8,
              "decor": [("shell", 4), ("grass", 2), ("patch", 2)]},
    "snow": {"obstacles": [("tree", 6), ("rock", 2), ("big", 1)], "density": 1.1,
             "decor": [("drift", 5), ("grass", 1), ("patch", 2)]},
    "western": {"obstacles": [("tree", 4), ("rock", 4), ("big", 2)], "density": 0.9,
                "decor": [("grass", 3), ("bones", 1), ("patch", 2)]},
    "jungle": {"obstacles": [("tree", 8), ("rock", 2), ("big", 1)], "density": 1.35,
               "decor": [("fern", 6), ("flower", 3), ("patch", 1)]},
    "night": {"obstacles": [("tree", 4), ("rock", 2), ("lamp", 3)], "density": 1.0,
              "decor": [("grass", 4), ("flower", 2), ("glow", 3)]},
}

# Sizes of the playing field and its contents by map size.
HALF_EXTENT = {1: 30.0, 2: 36.0, 3: 42.0, 4: 48.0}
POINT_COUNT = {1: 64, 2: 88, 3: 112, 4: 136}
MIN_GAP = 4.6           # between two fill points (a yard pen is 3.6 across)
BORDER_CLEAR = 3.2      # fill points stay this far inside the border
CENTRE_CLEAR = 5.0      # nothing solid this close to the centre (the herd turns there)
RADIUS = {"tree": 0.9, "rock": 1.0, "big": 2.2, "lamp": 0.4}
POINT_CLEAR = 2.6       # fill points keep this much air around an obstacle's radius


class Rng:
    """xorshift64*: the same numbers on every Python."""

    def __init__(self, seed):
        self.s = (seed * 0x9E3779B97F4A7C15 + 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= s >> 12
        s ^= (s << 25) & 0xFFFFFFFFFFFFFFFF
        s ^= s >> 27
        self.s = s
        return ((s * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF) >> 11

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / float(1 << 53))

    def pick(self, weighted):
        total = sum(w for _, w in weighted)
        r = self.uniform(0, total)
        for item, w in weighted:
            r -= w
            if r <= 0:
                return item
        return weighted[-1][0]


def r2(v):
    return round(v, 2)


def seg_distance(px, pz, row):
    """Distance from a point to a row (a segment of `length` centred on x, z, turned by rot)."""
    a = math.radians(row["rot"])
    dx, dz = math.sin(a), math.cos(a)  # the row runs along its own +z
    half = row["length"] / 2
    t = (px - row["x"]) * dx + (pz - row["z"]) * dz
    t = max(-half, min(half, t))
    cx, cz = row["x"] + dx * t, row["z"] + dz * t
    return math.hypot(px - cx, pz - cz)


def generate(location, size):
    style = STYLE[location]
    rng = Rng(1000 * (LOCATIONS.index(location) + 1) + size)
    h = HALF_EXTENT[size]
    inner = h - BORDER_CLEAR

    obstacles, fences, yard_fences, props, decor, points = [], [], [], [], [], []

    def clear_of_solids(x, z, margin):
        for o in obstacles:
            if math.hypot(x - o["x"], z - o["z"]) < RADIUS[o["kind"]] * o["scale"] + margin:
                return False
        for row in fences + yard_fences:
            if seg_distance(x, z, row) < margin:
                return False
        for p in props:
            if math.hypot(x - p["x"], z - p["z"]) < 1.2 + margin:
                return False
        return True

    # Rows first: breakable fences and paddock rails, away from the centre and the border.
    for rows, count, lengths in ((fences, 5 + 2 * size, (5.0, 9.0)), (yard_fences, 3 + size, (7.0, 12.0))):
        made = 0
        for _ in range(400):
            if made == count:
                break
            length = rng.uniform(*lengths)
            x, z = rng.uniform(-inner + 4, inner - 4), rng.uniform(-inner + 4, inner - 4)
            row = {"x": r2(x), "z": r2(z), "rot": r2(rng.uniform(0, 180)), "length": r2(length)}
            if math.hypot(x, z) < CENTRE_CLEAR + length / 2:
                continue
            a = math.radians(row["rot"])
            ends = [(x + math.sin(a) * s * length / 2, z + math.cos(a) * s * length / 2) for s in (-1, 1)]
            if any(abs(ex) > inner - 1 or abs(ez) > inner - 1 for ex, ez in ends):
                continue
            if not all(clear_of_solids(ex, ez, 4.0) for ex, ez in ends + [(x, z)]):
                continue
            rows.append(row)
            made += 1

    # Indestructible obstacles, scattered with some clumping.
    count = int((14 + 6 * size) * style["density"])
    made = 0
    for _ in range(2000):
        if made == count:
            break
        kind = rng.pick(style["obstacles"])
        scale = r2(rng.uniform(0.85, 1.3))
        x, z = rng.uniform(-inner, inner), rng.uniform(-inner, inner)
        if math.hypot(x, z) < CENTRE_CLEAR + 2:
            continue
        if not clear_of_solids(x, z, RADIUS[kind] * scale + 2.5):
            continue
        obstacles.append({"kind": kind, "x": r2(x), "z": r2(z), "rot": r2(rng.uniform(0, 360)), "scale": scale})
        made += 1

    # Props the herd knocks away: troughs, scarecrows and villas.
    for kind, n in (("trough", 3 + size), ("scarecrow", 2 + size // 2), ("villa", 1 + size // 2)):
        made = 0
        for _ in range(600):
            if made == n:
                break
            x, z = rng.uniform(-inner, inner), rng.uniform(-inner, inner)
            if math.hypot(x, z) < CENTRE_CLEAR + 2 or not clear_of_solids(x, z, 3.0):
                continue
            props.append({"kind": kind, "x": r2(x), "z": r2(z), "rot": r2(rng.uniform(0, 360)), "scale": 1.0})
            made += 1

    # Fill points: best-candidate sampling keeps them spread and apart.
    want = POINT_COUNT[size]
    tries = 0
    while len(points) < want and tries < 200000:
        tries += 1
        x, z = rng.uniform(-inner, inner), rng.uniform(-inner, inner)
        if any(math.hypot(x - px, z - pz) < MIN_GAP for px, pz in points):
            continue
        if not clear_of_solids(x, z, POINT_CLEAR):
            continue
        points.append((r2(x), r2(z)))
    if len(points) < want:
        sys.exit(f"mapgen: {location} size {size}: only {len(points)} of {want} fill points fit")

    # Decor, kept off the fill points so items stand on clear ground.
    for _ in range(int(40 + 12 * size)):
        kind = rng.pick(style["decor"])
        x, z = rng.uniform(-h + 1, h - 1), rng.uniform(-h + 1, h - 1)
        if any(math.hypot(x - px, z - pz) < 1.6 for px, pz in points):
            continue
        scale = r2(rng.uniform(2.5, 6.0) if kind == "patch" else rng.uniform(0.7, 1.3))
        decor.append({"kind": kind, "x": r2(x), "z": r2(z), "rot": r2(rng.uniform(0, 360)), "scale": scale})

    return {
        "location": location,
        "size": size,
        "halfExtent": h,
        "points": [[x, z] for x, z in points],
        "obstacles": obstacles,
        "fences": fences,
        "yardFences": yard_fences,
        "props": props,
        "decor": decor,
    }


def dump(layout):
    """One member per line and one list element per line, so that diffs read well."""
    lines = []
    for key, value in layout.items():
        if isinstance(value, list):
            items = ",\n".join("    " + json.dumps(v, separators=(",", ":")) for v in value)
            lines.append(f'  "{key}": [\n{items}\n  ]' if value else f'  "{key}": []')
        else:
            lines.append(f'  "{key}": {json.dumps(value)}')
    return "{\n" + ",\n".join(lines) + "\n}\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "maps")
    os.makedirs(root, exist_ok=True)
    for location in LOCATIONS:
        for size in SIZES:
            layout = generate(location, size)
            path = os.path.join(root, f"{location}_{size}.json")
            with open(path + ".tmp", "w") as f:
                f.write(dump(layout))
            os.replace(path + ".tmp", path)
            print(f"{path}: {len(layout['points'])} points, {len(layout['obstacles'])} obstacles")


if __name__ == "__main__":
    main()
