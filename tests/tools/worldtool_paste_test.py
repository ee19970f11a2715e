#!/usr/bin/python3
"""`worldtool paste WORLD SOURCE X Y Z` with prefabs and voxel models.

    worldtool_paste_test.py WORLDTOOL

Every case reads the written world back field by field and compares it cell
for cell with what the source holds, placed with its box's minimum corner
at (X, Y, Z) over a world whose content inside that box is replaced and
outside it kept. Voxel models are written here: one made of random colours
(alpha included), a scene of two turned and moved models, an animation
(PACK) and one without a palette. Bad input ends with status 1 and leaves
the world file as it was.
"""

import os
import random
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "integration"))
sys.path.insert(0, HERE)

import vox_files as vox  # noqa: E402
from worlds import GRASS, STONE, world_file  # noqa: E402

SUMMARY = re.compile(r"^(\S+): pasted (\S+) at \((-?\d+), (-?\d+), (-?\d+)\), box (\d+) x (\d+) x (\d+): "
                     r"(\d+) zones?, (\d+) objects?; cube types: (\d+) reused, (\d+) added; (\d+) pictures? written; "
                     r"replaced (\d+) zone parts? and (\d+) objects?\n$")

EMPTY = "empty"


class Failures(list):
    def check(self, condition, text):
        if not condition:
            self.append(text)
        return condition


# ------------------------------------------------------------ world files --

class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values

    def text(self):
        (n,) = self.take("i")
        self.at += n
        return self.data[self.at - n:self.at].decode("latin-1")


def read_world(data):
    """(types as (six names, four options), zones as (lo cell, hi cell,
    type), objects as (position, type number)) of a world file."""
    r = Reader(data)
    assert data[:5] == b"WORLD"
    r.at = 5
    _, count = r.take("ii")
    types = []
    for _ in range(count):
        names = tuple(r.text() for _ in range(6))
        types.append((names, r.take("4B")))
    r.take("3i")
    sx, sy, sz = r.take("3i")
    zones, objects = [], []
    for _ in range(sx * sy * sz):
        n, extra = r.take("ii")
        for _ in range(n):
            values = r.take("3f3fii")
            center, size, type_index = values[0:3], values[3:6], values[6]
            lo = tuple(round((c - s / 2) / 10) for c, s in zip(center, size))
            hi = tuple(round((c + s / 2) / 10) for c, s in zip(center, size))
            zones.append((lo, hi, type_index))
            for _ in range(6):
                (k,) = r.take("i")
                r.at += max(k, 0) * 12
        r.at += max(extra, 0)
        n, extra = r.take("ii")
        for _ in range(n):
            values = r.take("3fi")
            objects.append((values[0:3], values[3]))
        r.at += max(extra, 0)
    assert r.at == len(data), "trailing bytes"
    return types, zones, objects


def cells_of(world_bytes, failures, label):
    """Every filled cell with the Top picture name of its type."""
    types, zones, _ = read_world(world_bytes)
    cells = {}
    for lo, hi, type_index in zones:
        for x in range(lo[0], hi[0]):
            for y in range(lo[1], hi[1]):
                for z in range(lo[2], hi[2]):
                    failures.check((x, y, z) not in cells, "%s: cell %r lies in two zones" % (label, (x, y, z)))
                    cells[(x, y, z)] = types[type_index][0][0]
    return cells


def box_cells(corner, size):
    return [(corner[0] + x, corner[1] + y, corner[2] + z)
            for x in range(size[0]) for y in range(size[1]) for z in range(size[2])]


def expected_after(before, corner, size, placed):
    """The world's cells once `placed` (cells relative to the box) replaced
    the box at `corner`."""
    inside = set(box_cells(corner, size))
    cells = {c: t for c, t in before.items() if c not in inside}
    for (x, y, z), t in placed.items():
        cells[(corner[0] + x, corner[1] + y, corner[2] + z)] = t
    return cells


# ---------------------------------------------------------- voxel models --

def picture_name(rgba):
    r, g, b, a = rgba
    return "vox_%02x%02x%02x%s.png" % (r, g, b, "" if a == 255 else "%02x" % a)


def turn_rows(byte):
    """The rows (column, sign) of a rotation byte."""
    first, second = byte & 3, (byte >> 2) & 3
    columns = [first, second, 3 - first - second]
    return [(columns[i], -1 if byte >> (4 + i) & 1 else 1) for i in range(3)]


def placed_cells(models, placements, colours):
    """The world cells (relative to the box) and pictures of placed models:
    each turns about its centre cell size // 2 (a voxel's centre, turned,
    lies in its cell), then moves by its translation; the file's z is up:
    (x, y, z) -> (x - lo x, z - lo z, hi y - y). Later placements win.
    Returns (cells, world box size)."""
    cells, lo, hi = {}, [None] * 3, [None] * 3
    for model_index, byte, translation in placements:
        dims, voxels = models[model_index]
        rows = turn_rows(byte if byte is not None else 4)
        t = translation or (0, 0, 0)

        def place(v):
            doubled = [2 * v[a] + 1 - 2 * (dims[a] // 2) for a in range(3)]
            return tuple((sign * doubled[col] - 1) // 2 + t[i] for i, (col, sign) in enumerate(rows))
        for corner in (place((0, 0, 0)), place(tuple(d - 1 for d in dims))):
            for a in range(3):
                lo[a] = corner[a] if lo[a] is None else min(lo[a], corner[a])
                hi[a] = corner[a] if hi[a] is None else max(hi[a], corner[a])
        for x, y, z, c in voxels:
            cells[place((x, y, z))] = picture_name(colours[c])
    world = {(x - lo[0], z - lo[2], hi[1] - y): name for (x, y, z), name in cells.items()}
    return world, (hi[0] - lo[0] + 1, hi[2] - lo[2] + 1, hi[1] - lo[1] + 1)


def random_model(rng, dims, colour_indices, fill=0.5):
    return dims, [(x, y, z, rng.choice(colour_indices))
                  for x in range(dims[0]) for y in range(dims[1]) for z in range(dims[2]) if rng.random() < fill]


# Colours of the format's default palette (index: r, g, b, a), as its
# description lists them.
DEFAULT_COLOURS = {1: (255, 255, 255, 255), 36: (255, 0, 0, 255), 216: (238, 0, 0, 255), 246: (238, 238, 238, 255)}


def vox_cases(rng):
    """(name, file bytes, expected world cells relative to the box, box size)."""
    palette = {1: (200, 30, 30, 255), 2: (30, 200, 30, 255), 3: (30, 30, 200, 128), 4: (250, 250, 10, 255),
               5: (200, 30, 30, 255)}
    cases = []
    # Random colours; palette entries 1 and 5 are one colour (one type).
    dims, voxels = random_model(rng, (9, 7, 5), [1, 2, 3, 4, 5])
    voxels.append((8, 6, 4, 2))  # a corner of the box
    cells, size = placed_cells([(dims, voxels)], [(0, None, None)], palette)
    cases.append(("random", vox.vox_file([vox.model(dims, voxels), vox.palette(palette)]), cells, size))
    # A scene: model 0 turned a quarter about z and moved, model 1 turned
    # half about x, in a group moved, a third placement of model 0 plain.
    models = [random_model(rng, (4, 3, 2), [1, 2]), random_model(rng, (3, 1, 5), [3, 4], 0.8)]
    quarter = vox.rotation_byte([(1, -1), (0, 1), (2, 1)])
    half = vox.rotation_byte([(0, 1), (1, -1), (2, -1)])
    chunks = [vox.model(*m) for m in models] + [
        vox.transform(0, 1), vox.group(1, [2, 4, 8]),
        vox.transform(2, 3, quarter, (6, -2, 1)), vox.shape(3, 0),
        vox.transform(4, 5, None, (-3, 4, 2)), vox.group(5, [6]), vox.transform(6, 7, half, (1, 0, 0)),
        vox.shape(7, 1),
        vox.transform(8, 9, None, (0, 0, -4)), vox.shape(9, 0),
        vox.palette(palette)]
    cells, size = placed_cells(models, [(0, quarter, (6, -2, 1)), (1, half, (-2, 4, 2)), (0, None, (0, 0, -4))],
                               palette)
    cases.append(("scene", vox.vox_file(chunks, 200), cells, size))
    # An animation: its first model only.
    first, second = random_model(rng, (3, 3, 3), [1, 2]), random_model(rng, (6, 2, 2), [4])
    cells, size = placed_cells([first], [(0, None, None)], palette)
    cases.append(("pack", vox.vox_file([vox.pack(2), vox.model(*first), vox.model(*second), vox.palette(palette)]),
                  cells, size))
    # No palette: the default one.
    plain = random_model(rng, (5, 4, 6), sorted(DEFAULT_COLOURS), 0.6)
    cells, size = placed_cells([plain], [(0, None, None)], DEFAULT_COLOURS)
    cases.append(("default palette", vox.vox_file([vox.model(*plain)]), cells, size))
    # No voxel at all: the box is only cleared.
    cases.append(("empty", vox.vox_file([vox.model((4, 3, 6), [])]), {}, (4, 6, 3)))
    return cases


# ------------------------------------------------------------------ runs --

def run(tool, args, cwd):
    done = subprocess.run([tool] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, timeout=600,
                          check=False)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def write_base(game):
    """The world file of every case: a stone slab from cell (20, -8, -10) to
    (40, 2, 10), in pieces at the region borders, with an object at
    (300, -10, 0) (inside the boxes pasted over it) and one at
    (-300, 50, -300); returns its bytes."""
    zones = {}
    # Regions x 0 and 1, y -1 and 0, z -1 and 0, table origin (-1, -1, -1).
    for rx in (0, 1):
        for ry in (-1, 0):
            for rz in (-1, 0):
                lo = (max(20, rx * 32), max(-8, ry * 32), max(-10, rz * 32))
                hi = (min(40, rx * 32 + 32), min(2, ry * 32 + 32), min(10, rz * 32 + 32))
                center = tuple((a + b) * 5.0 for a, b in zip(lo, hi))
                size = tuple((b - a) * 10.0 for a, b in zip(lo, hi))
                zones.setdefault((rx + 1, ry + 1, rz + 1), []).append((center, size, 0))
    objects = {(1, 0, 1): [((300.0, -10.0, 0.0), 2)], (0, 1, 0): [((-300.0, 50.0, -300.0), 3)]}
    data = world_file([STONE], zones, objects, origin=(-1, -1, -1), size=(3, 2, 2))
    with open(os.path.join(game, "world.dat"), "wb") as f:
        f.write(data)
    return data


def make_game(folder):
    game = os.path.join(folder, "game")
    os.makedirs(os.path.join(game, "cube_textures"))
    with open(os.path.join(game, "world.lua"), "w") as f:
        f.write("")
    return game


def check_paste(tool, game, source, corner, placed, size, failures, label, types_expected=None):
    """Pastes, then compares the world cell for cell; returns the summary."""
    with open(os.path.join(game, "world.dat"), "rb") as f:
        before_bytes = f.read()
    before = cells_of(before_bytes, failures, label + " (before)")
    status, out, err = run(tool, ["paste", "world.dat", source] + [str(c) for c in corner], game)
    if not failures.check(status == 0 and not err, "%s: status %d:\n%s%s" % (label, status, out, err)):
        return None
    summary = SUMMARY.match(out)
    if not failures.check(summary, "%s: no summary line:\n%s" % (label, out)):
        return None
    print("  " + out.strip(), flush=True)
    failures.check(tuple(map(int, summary.group(6, 7, 8))) == tuple(size),
                   "%s: box %r, expected %r" % (label, summary.group(6, 7, 8), size))
    with open(os.path.join(game, "world.dat"), "rb") as f:
        after_bytes = f.read()
    after = cells_of(after_bytes, failures, label)
    expected = expected_after(before, corner, size, placed)
    wrong = sorted(c for c in set(after) | set(expected) if after.get(c, EMPTY) != expected.get(c, EMPTY))
    failures.check(not wrong, "%s: %d cells differ, first %r: %s where %s was expected" % (
        label, len(wrong), wrong[:1], after.get(wrong[0], EMPTY) if wrong else "",
        expected.get(wrong[0], EMPTY) if wrong else ""))
    # Objects: those inside the box are gone, the others stay.
    _, _, objects_before = read_world(before_bytes)
    types, _, objects_after = read_world(after_bytes)
    lo = [c * 10 for c in corner]
    hi = [(c + s) * 10 for c, s in zip(corner, size)]
    kept = sorted(o for o in objects_before if not all(lo[a] <= o[0][a] < hi[a] for a in range(3)))
    failures.check(sorted(objects_after) == kept or types_expected == "objects checked by the caller",
                   "%s: objects %r, expected %r" % (label, sorted(objects_after), kept))
    return summary, types, objects_after


def check_vox_pastes(tool, folder, failures):
    rng = random.Random(31)
    for index, (name, data, cells, size) in enumerate(vox_cases(rng)):
        label = "voxel model (%s)" % name
        game = make_game(os.path.join(folder, "vox%d" % index))
        write_base(game)
        with open(os.path.join(game, "model.vox"), "wb") as f:
            f.write(data)
        corner = (28, -3 - index, -2)
        print(label + ":", flush=True)
        result = check_paste(tool, game, "model.vox", corner, cells, size, failures, label)
        if result is None:
            continue
        summary, types, _ = result
        names = sorted(set(cells.values()))
        failures.check(int(summary.group(9)) >= len(names) and (int(summary.group(9)) == 0) == (not names),
                       "%s: %s zones for %d colours" % (label, summary.group(9), len(names)))
        failures.check(int(summary.group(12)) == len(names),
                       "%s: %s types added, the model has %d colours" % (label, summary.group(12), len(names)))
        failures.check(int(summary.group(13)) == 2 * len(names), "%s: %s pictures written" % (label, summary.group(13)))
        for picture in names:
            for picture_folder in ("cube_textures", "cube_shadowed_textures"):
                failures.check(os.path.isfile(os.path.join(game, picture_folder, picture)),
                               "%s: %s/%s not written" % (label, picture_folder, picture))
            failures.check(((picture,) * 6, (0, 1, 1, 1)) in types, "%s: no cube type for %s" % (label, picture))
        # The same model again: every type reused, no picture written, the
        # same cells.
        result = check_paste(tool, game, "model.vox", corner, cells, size, failures, label + " again")
        if result is not None:
            failures.check(result[0].group(11, 12, 13) == (str(len(names)), "0", "0"),
                           "%s again: reused, added, pictures %r" % (label, result[0].group(11, 12, 13)))


def check_prefab_paste(tool, folder, failures):
    """A prefab: stone and grass zones with an object; the world has stone
    (reused) and lacks grass (added). Its box is that of its zones."""
    game = make_game(os.path.join(folder, "prefab"))
    write_base(game)
    # Zones from cell (2, 1, 3) to (6, 4, 5) and (4, 0, 3) to (5, 1, 9),
    # one object at cell (3, 2, 4): box (2, 0, 3) to (6, 4, 9).
    prefab = world_file([GRASS, STONE], {(1, 1, 1): [((40.0, 25.0, 40.0), (40.0, 30.0, 20.0), 0),
                                                     ((45.0, 5.0, 60.0), (10.0, 10.0, 60.0), 1)]},
                        {(1, 1, 1): [((35.0, 21.0, 45.0), 4)]})
    with open(os.path.join(game, "house.dat"), "wb") as f:
        f.write(prefab)
    placed = {}
    for x in range(2, 6):
        for y in range(1, 4):
            for z in range(3, 5):
                placed[(x - 2, y, z - 3)] = "grass_top.png"
    for z in range(3, 9):
        placed[(2, 0, z - 3)] = "stone.png"
    corner = (30, -2, 5)
    print("prefab:", flush=True)
    result = check_paste(tool, game, "house.dat", corner, placed, (4, 4, 6), failures, "prefab",
                         "objects checked by the caller")
    if result is None:
        return
    summary, _, objects = result
    # The grass zone crosses the region borders x 32 and y 0 (four pieces),
    # the stone one none.
    failures.check(summary.group(9, 10, 11, 12) == ("5", "1", "1", "1"),
                   "prefab: zones, objects, reused, added %r" % (summary.group(9, 10, 11, 12),))
    pasted = (300.0 + 35.0 - 20.0, -20.0 + 21.0, 50.0 + 45.0 - 30.0)
    failures.check(any(o == (pasted, 4) for o in objects), "prefab: object not at %r: %r" % (pasted, objects))


def check_bad_input(tool, folder, failures):
    good = vox.vox_file([vox.model((2, 2, 2), [(0, 0, 0, 1)])])
    # (name, files {path: bytes}, arguments after "paste", run in the game
    # folder, status, text of the output)
    cases = [
        ("missing source", {}, ["world.dat", "none.vox", "0", "0", "0"], True, 1, "none.vox: error: cannot be opened"),
        ("truncated model", {"m.vox": good[:-3]}, ["world.dat", "m.vox", "0", "0", "0"], True, 1,
         "m.vox: error: byte 16: the MAIN chunk's children run past the end of the file"),
        ("model with a bad turn", {"m.vox": vox.vox_file([vox.model((2, 2, 2), [(0, 0, 0, 1)]),
                                                          vox.transform(0, 1, 7), vox.shape(1, 0)])},
         ["world.dat", "m.vox", "0", "0", "0"], True, 1, "the rotation \"7\" is no turn"),
        ("not a prefab", {"p.dat": b"WORLE\x01\x00\x00\x00"}, ["world.dat", "p.dat", "0", "0", "0"], True, 1,
         "p.dat: error: the game's loader refuses this file"),
        ("world refused", {"world.dat": b"WORLD\x02\x00\x00\x00", "m.vox": good},
         ["world.dat", "m.vox", "0", "0", "0"], True, 1, "world.dat: error: the game's loader refuses this file"),
        ("box beyond the world", {"m.vox": good}, ["world.dat", "m.vox", "2000000000", "0", "0"], True, 1,
         "error: the world cannot hold the box at (2000000000, 0, 0)"),
        ("empty model's box beyond the world", {"m.vox": vox.vox_file([vox.model((2, 2, 2), [])])},
         ["world.dat", "m.vox", "0", "-2147483647", "0"], True, 1,
         "error: the world cannot hold the box at (0, -2147483647, 0)"),
        ("not in a game folder", {"m.vox": good}, ["world.dat", "m.vox", "0", "0", "0"], False, 1,
         "error: paste runs in a game folder"),
        ("coordinate not a number", {"m.vox": good}, ["world.dat", "m.vox", "1.5", "0", "0"], True, 2,
         "usage: worldtool"),
    ]
    for index, (name, files, args, in_game, status, text) in enumerate(cases):
        root = os.path.join(folder, "bad%02d" % index)
        game = make_game(root) if in_game else os.path.join(root, "plain")
        os.makedirs(game, exist_ok=True)
        write_base(game)
        for path, data in files.items():
            with open(os.path.join(game, path), "wb") as f:
                f.write(data)
        with open(os.path.join(game, "world.dat"), "rb") as f:
            before = f.read()
        got, out, err = run(tool, ["paste"] + args, game)
        problems = []
        if got != status:
            problems.append("status %d" % got)
        if text not in out + err:
            problems.append("output lacks %r:\n%s%s" % (text, out, err))
        if "Sanitizer" in err or "runtime error:" in err:
            problems.append("sanitizer report:\n" + err)
        with open(os.path.join(game, "world.dat"), "rb") as f:
            if f.read() != before:
                problems.append("the world file was changed")
        if [n for n in os.listdir(game) if n.endswith(".saving")]:
            problems.append("temporaries left")
        print("%s %s" % ("FAIL" if problems else "PASS", name), flush=True)
        failures += ["%s: %s" % (name, p) for p in problems]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: worldtool_paste_test.py WORLDTOOL\n")
        return 2
    tool = os.path.abspath(argv[1])
    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="worldtool-paste-test-") as folder:
        check_vox_pastes(tool, folder, failures)
        check_prefab_paste(tool, folder, failures)
        check_bad_input(tool, folder, failures)
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
