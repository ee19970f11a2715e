#!/usr/bin/python3
"""The world tool on a table of good and malformed world files.

    worldtool_test.py WORLDTOOL

Each case writes a file, runs `worldtool info` or `worldtool check` on it and
compares the exit status, standard output (whole, or the lines given) and
the text the fatal report puts on standard error.  Standard library only.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "integration"))

from worlds import GRASS, STONE, cube_type, two_region_world, world_file  # noqa: E402

REFUSED = ": error: the game's loader refuses this file (its report is on standard error)\n"
NOT_CHECKED = "{file}: note: pictures not checked (not in a game folder; give --game FOLDER)\n"


def refused_at(offset):
    return ": error: the game's loader refuses this file, reading stopped at byte %d " \
           "(its report is on standard error)\n" % offset


def i32(value):
    return struct.pack("<i", value)


def shadowed_zone(center, size, type_index, faces):
    """A zone record with shadow data: faces holds six entries, a number
    (-1: turned away from the light; other numbers are written as the
    count alone) or a list of points."""
    data = struct.pack("<3f3fii", *center, *size, type_index, 7)
    for face in faces:
        if isinstance(face, int):
            data += i32(face)
        else:
            data += i32(len(face)) + b"".join(struct.pack("<3f", *p) for p in face)
    return data


def one_region_file(types, zone_records, objects=(), origin=(0, 0, 0)):
    """A one-cell table holding the given raw zone records and objects."""
    data = b"WORLD" + i32(1) + i32(len(types)) + b"".join(cube_type(t) for t in types)
    data += struct.pack("<3i", *origin) + struct.pack("<3i", 1, 1, 1)
    data += i32(len(zone_records)) + i32(0) + b"".join(zone_records)
    data += i32(len(objects)) + i32(0) + b"".join(struct.pack("<3fi", *p, t) for p, t in objects)
    return data


TRIANGLE = [(0.0, 5.0, 0.0), (1.0, 5.0, 0.0), (0.0, 5.0, 1.0)]
SHADOWED = one_region_file(
    [STONE, ["a\"b.png", "", "c.png", "c.png", "c.png", "c.png"]],
    [shadowed_zone((50.0, 5.0, 50.0), (100.0, 10.0, 100.0), 1, [-1, [], -1, TRIANGLE * 2, [], -1]),
     shadowed_zone((150.0, 5.0, 150.0), (20.0, 10.0, 20.0), 0, [[]] * 6)],
    objects=[((1.5, 2.0, 3.0), 4), ((8.0, 2.0, 8.0), 4), ((9.0, 2.0, 9.0), 0)])

GOOD = two_region_world()
# Cut after the header, the cube types and the table: inside the region entries.
TRUNCATED = GOOD[:len(GOOD) - 40]
EMPTY_WORLD = world_file([], {})


def past_the_types():
    return world_file([STONE], {(1, 1, 1): [((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 3)] * 2})


def covered_twice():
    """Two stones over one 2 x 1 x 2 box (4 cells twice), one 3 x 1 x 1
    reaching into one of its cells (counted once however many zones cover
    it); a zone of a missing type over them all (not counted)."""
    return world_file([STONE], {(1, 1, 1): [((10.0, 5.0, 10.0), (20.0, 10.0, 20.0), 0)] * 2 +
                                [((25.0, 5.0, 5.0), (30.0, 10.0, 10.0), 0),
                                 ((20.0, 5.0, 20.0), (40.0, 10.0, 40.0), 5)]})


def negative_type():
    return world_file([STONE], {(0, 1, 1): [((-5.0, 5.0, 5.0), (10.0, 10.0, 10.0), -2)],
                                (1, 1, 1): [((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 0)]})


TWO_REGION_INFO = """\
file: {file}
cube types: 2
  1: top "stone.png", bottom "stone.png", front "stone.png", back "stone.png", left "stone.png", right "stone.png"; texture repeat 1, full scale 1, fixed offset 1, collidable 1
  2: top "grass_top.png", bottom "dirt.png", front "grass_side.png", back "grass_side.png", left "grass_side.png", right "grass_side.png"; texture repeat 1, full scale 1, fixed offset 1, collidable 1
region table: origin (-1, -1, -1), size (2, 2, 2)
regions with content: 2
  (-1, 0, -1): 1 zone, 0 objects, 0 shadow triangles
  (0, -1, 0): 1 zone, 0 objects, 0 shadow triangles
total: 2 zones, 0 objects, 0 shadow triangles, 0 faces turned away from the light
zones by cube type: 1 x1, 2 x1
objects by type number: none
zone extent (world units): x -60 to 100, y -10 to 30, z -60 to 100
"""

SHADOWED_INFO = """\
file: {file}
cube types: 2
  1: top "stone.png", bottom "stone.png", front "stone.png", back "stone.png", left "stone.png", right "stone.png"; texture repeat 1, full scale 1, fixed offset 1, collidable 1
  2: top "a\\"b.png", bottom "", front "c.png", back "c.png", left "c.png", right "c.png"; texture repeat 1, full scale 1, fixed offset 1, collidable 1
region table: origin (0, 0, 0), size (1, 1, 1)
region table as loaded: origin (-1, -1, -1), size (2, 2, 2) (it always holds regions -1 to 0)
regions with content: 1
  (0, 0, 0): 2 zones, 3 objects, 2 shadow triangles
total: 2 zones, 3 objects, 2 shadow triangles, 3 faces turned away from the light
zones by cube type: 1 x1, 2 x1
objects by type number: 0 x1, 4 x2
zone extent (world units): x 0 to 160, y 0 to 10, z 0 to 160
"""

# (name, command, file bytes or None for a missing file, status,
#  expected stdout: str for the whole text, list for lines it must hold,
#  texts the standard error must hold)
CASES = [
    ("two regions", "info", GOOD, 0, TWO_REGION_INFO, []),
    ("shadows, objects, a table elsewhere", "info", SHADOWED, 0, SHADOWED_INFO, []),
    ("empty world", "info", EMPTY_WORLD, 0,
     ["regions with content: 0\n", "total: 0 zones, 0 objects, 0 shadow triangles, 0 faces turned away from the light\n",
      "zones by cube type: none\n"], []),
    ("check of a good file", "check", GOOD, 0,
     NOT_CHECKED + "{file}: ok (2 cube types, 2 regions with content, 2 zones, 0 objects)\n", []),
    ("check of an empty world", "check", EMPTY_WORLD, 0,
     NOT_CHECKED + "{file}: ok (0 cube types, 0 regions with content, 0 zones, 0 objects)\n", []),
    ("type index past the types", "check", past_the_types(), 0,
     "{file}: warning: 2 zones use cube type 4, past the 1 cube type (first in region (0, 0, 0), "
     "index 3 in the file): such zones are neither drawn nor solid\n" + NOT_CHECKED +
     "{file}: ok (1 cube type, 1 region with content, 2 zones, 0 objects)\n", []),
    ("cells covered twice", "check", covered_twice(), 0,
     "{file}: warning: 1 zone uses cube type 6, past the 1 cube type (first in region (0, 0, 0), "
     "index 5 in the file): such zones are neither drawn nor solid\n"
     "{file}: warning: 4 cells are covered by two or more zones of a region: they are built, drawn and saved "
     "once per zone\n" + NOT_CHECKED + "{file}: ok (1 cube type, 1 region with content, 4 zones, 0 objects)\n", []),
    ("negative type index", "check", negative_type(), 1,
     "{file}: error: 1 zone uses cube type -1 (first in region (-1, 0, 0), index -2 in the file): "
     "the game stops with \"id >= 0\" when it draws or touches such a zone\n" + NOT_CHECKED, []),
    ("info shows a negative type index", "info", negative_type(), 0,
     ["zones by cube type: -1 x1 (no such type), 1 x1\n"], []),
    ("missing file", "check", None, 1, "{file}" + REFUSED, ["Condition: fd != NULL\n"]),
    ("empty file", "check", b"", 1, "{file}" + refused_at(0),
     ["Condition: std::string(buf) == std::string(\"WORLD\")\n"]),
    ("bad magic", "info", b"WORLE" + GOOD[5:], 1, "{file}" + refused_at(5),
     ["Condition: std::string(buf) == std::string(\"WORLD\")\n"]),
    ("version 2", "check", b"WORLD" + i32(2) + GOOD[9:], 1, "{file}" + refused_at(9), ["Condition: versionFile == 1\n"]),
    ("no version", "check", b"WORLD\x01\x00", 1, "{file}" + refused_at(5), ["Condition: versionFile == 1\n"]),
    ("negative cube type count", "check", b"WORLD" + i32(1) + i32(-1), 1, "{file}" + refused_at(13),
     ["Message: the cube type count is negative or beyond the file end\n"]),
    ("negative name length", "check", b"WORLD" + i32(1) + i32(1) + i32(-5) + b"abc" + b"\0" * 40, 1,
     "{file}" + refused_at(17), ["Message: a cube type name length is negative or beyond the file end\n"]),
    ("zero table size", "check", b"WORLD" + i32(1) + i32(0) + i32(0) * 6, 1, "{file}" + refused_at(37),
     ["Message: the world file's region table size is not positive\n"]),
    ("table too large", "check", b"WORLD" + i32(1) + i32(0) + i32(0) * 3 + i32(4096) * 3, 1, "{file}" + refused_at(37),
     ["Message: the world file's region table is too large\n"]),
    ("table longer than the file", "check", b"WORLD" + i32(1) + i32(0) + i32(0) * 3 + i32(2) * 3, 1,
     "{file}" + refused_at(37), ["Message: the world file's region table is longer than the file\n"]),
    ("negative zone count", "check", EMPTY_WORLD[:-8 * 16] + i32(-1) + i32(0) + EMPTY_WORLD[-15 * 8:], 1,
     "{file}" + refused_at(45), ["Message: a region section has a negative count or extra length\n"]),
    ("zone count beyond the file end", "check", EMPTY_WORLD[:-16] + i32(1000) + i32(0) + i32(0) * 2, 1,
     "{file}" + refused_at(157), ["Message: a region section is longer than the rest of the world file\n"]),
    ("truncated inside the regions", "check", TRUNCATED, 1, "{file}" + refused_at(424),
     ["Message: the world file ends inside a record\n"]),
    ("negative shadow point count", "check",
     one_region_file([STONE], [shadowed_zone((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 0, [[], -5, [], [], [], []])]),
     1, "{file}" + refused_at(167), ["Message: a shadow point count is negative or beyond the file end\n"]),
]

USAGE = ("usage: worldtool info FILE\n       worldtool check [--game FOLDER] FILE\n"
         "       worldtool export FILE OUT.glb [--shadows]\n       worldtool paste WORLD SOURCE X Y Z\n")
USAGE_CASES = [[], ["info"], ["show", "x.dat"], ["check", "a.dat", "b.dat"], ["info", "--game", "g", "x.dat"],
               ["check", "--game", "x.dat"], ["check", "--folder", "g", "x.dat"], ["check", "--game", "", "x.dat"],
               ["export", "x.dat"], ["export", "x.dat", ""], ["export", "x.dat", "out.glb", "--shadow"],
               ["export", "x.dat", "out.glb", "--shadows", "--shadows"], ["export", "--shadows", "x.dat", "out.glb"],
               ["paste", "w.dat", "m.vox", "1", "2"], ["paste", "w.dat", "m.vox", "1", "2", "3e1"],
               ["paste", "w.dat", "m.vox", "1", "2", "2147483648"], ["paste", "", "m.vox", "1", "2", "3"]]


def png(width=2, height=2, pixel=b"\x80\x80\x80"):
    """A small picture of one colour: RGB, or RGBA for a pixel of four bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    colour_type = 6 if len(pixel) == 4 else 2
    rows = b"".join(b"\0" + pixel * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def game_folder(names, missing=(), broken=(), shadow=True):
    """The files of a game folder holding the pictures `names` in both
    picture folders, less the paths in `missing`, with those in `broken`
    not decoding."""
    files = {"black_semi_transparent.png": png()} if shadow else {}
    for folder in ("cube_textures/", "cube_shadowed_textures/"):
        for name in names:
            files[folder + name] = png()
    for path in missing:
        files.pop(path)
    for path in broken:
        files[path] = b"not a picture"
    return files


TWO_TYPES = world_file([STONE, GRASS], {})
GRASS_NAMES = ["stone.png", "grass_top.png", "dirt.png", "grass_side.png"]
DECODE = "does not decode (its report is on standard error)"
# (name, world, game folder files, how the folder is named: "cwd" (world.lua
#  or cube_textures/ in the current folder) or "option" (--game),
#  status, expected stdout, texts the standard error must hold)
PICTURE_CASES = [
    ("every picture there", TWO_TYPES, dict(game_folder(GRASS_NAMES), **{"world.lua": b""}), "cwd", 0,
     '{file}: 9 pictures of the cube types found and decoded in "."\n'
     "{file}: ok (2 cube types, 0 regions with content, 0 zones, 0 objects)\n", []),
    ("every picture there, folder given", TWO_TYPES, game_folder(GRASS_NAMES), "option", 0,
     '{file}: 9 pictures of the cube types found and decoded in "{game}"\n'
     "{file}: ok (2 cube types, 0 regions with content, 0 zones, 0 objects)\n", []),
    ("picture missing in both folders", TWO_TYPES,
     game_folder(GRASS_NAMES, missing=["cube_textures/grass_side.png", "cube_shadowed_textures/grass_side.png"]),
     "cwd", 1,
     '{file}: error: cube type 2 (front, back, left, right): "cube_textures/grass_side.png" does not exist\n'
     '{file}: error: cube type 2 (front, back, left, right): "cube_shadowed_textures/grass_side.png" '
     "does not exist\n", []),
    ("shadowed copy missing", TWO_TYPES, game_folder(GRASS_NAMES, missing=["cube_shadowed_textures/stone.png"]),
     "option", 1,
     '{file}: error: cube type 1 (top, bottom, front, back, left, right): '
     '"cube_shadowed_textures/stone.png" does not exist\n', []),
    ("picture that does not decode", TWO_TYPES, game_folder(GRASS_NAMES, broken=["cube_textures/dirt.png"]),
     "cwd", 1, '{file}: error: cube type 2 (bottom): "cube_textures/dirt.png" ' + DECODE + "\n",
     ["read_png_file"]),
    ("no shadow picture", TWO_TYPES, game_folder(GRASS_NAMES, shadow=False), "cwd", 1,
     '{file}: error: the shadow picture every cube type loads, "black_semi_transparent.png", does not exist\n',
     []),
    ("empty picture name", world_file([["a.png", "", "a.png", "a.png", "a.png", "a.png"]], {}),
     game_folder(["a.png"]), "cwd", 1,
     '{file}: error: cube type 1 (bottom): "cube_textures/" does not exist\n'
     '{file}: error: cube type 1 (bottom): "cube_shadowed_textures/" does not exist\n', []),
]


def run(tool, args, cwd):
    env = dict(os.environ)
    # Leaks stay checked: the tool is the project's own code only.
    done = subprocess.run([tool] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=60,
                          check=False, cwd=cwd)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def picture_case(tool, root, name, data, files, naming, status, out, err):
    game = os.path.join(root, "game")
    for path, content in files.items():
        os.makedirs(os.path.dirname(os.path.join(game, path)), exist_ok=True)
        with open(os.path.join(game, path), "wb") as f:
            f.write(content)
    world = os.path.join(root, "world.dat")
    with open(world, "wb") as f:
        f.write(data)
    if naming == "cwd":
        got_status, got_out, got_err = run(tool, ["check", world], game)
    else:
        got_status, got_out, got_err = run(tool, ["check", "--game", game, world], root)
    problems = []
    if got_status != status:
        problems.append("status %d, expected %d" % (got_status, status))
    expected = out.format(file=world, game=game)
    if got_out != expected:
        problems.append("stdout:\n%s\nexpected:\n%s" % (got_out, expected))
    problems += ["stderr lacks %r:\n%s" % (text, got_err) for text in err if text not in got_err]
    if not err and got_err:
        problems.append("unexpected stderr:\n" + got_err)
    print("%s %s (pictures)" % ("FAIL" if problems else "PASS", name), flush=True)
    return ["%s: %s" % (name, p) for p in problems]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: worldtool_test.py WORLDTOOL\n")
        return 2
    tool = os.path.abspath(argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="worldtool-test-") as folder:
        for index, (name, command, data, status, out, err) in enumerate(CASES):
            path = os.path.join(folder, "case%02d.dat" % index)
            if data is not None:
                with open(path, "wb") as f:
                    f.write(data)
            got_status, got_out, got_err = run(tool, [command, path], folder)
            problems = []
            if got_status != status:
                problems.append("status %d, expected %d" % (got_status, status))
            if isinstance(out, str):
                if got_out != out.format(file=path):
                    problems.append("stdout:\n%s\nexpected:\n%s" % (got_out, out.format(file=path)))
            else:
                problems += ["stdout lacks %r:\n%s" % (line, got_out) for line in out if line not in got_out]
            problems += ["stderr lacks %r:\n%s" % (text, got_err) for text in err if text not in got_err]
            if data is not None and not err and got_err:
                problems.append("unexpected stderr:\n" + got_err)
            if "Sanitizer" in got_err or "runtime error:" in got_err:
                problems.append("sanitizer report:\n" + got_err)
            print("%s %s (%s)" % ("FAIL" if problems else "PASS", name, command), flush=True)
            failures += ["%s: %s" % (name, p) for p in problems]
        for index, (name, data, files, naming, status, out, err) in enumerate(PICTURE_CASES):
            failures += picture_case(tool, os.path.join(folder, "pictures%02d" % index), name, data, files, naming,
                                     status, out, err)
        for args in USAGE_CASES:
            got_status, got_out, got_err = run(tool, args, folder)
            if got_status != 2 or got_out or got_err != USAGE:
                failures.append("usage %r: status %d, stdout %r, stderr %r" % (args, got_status, got_out, got_err))
        # The demo world loads and checks out.
        demo = os.path.join(SOURCE_DIR, "demo")
        got_status, got_out, _ = run(tool, ["check", "world.dat"], demo)
        if got_status != 0 or ": ok (" not in got_out or "found and decoded" not in got_out:
            failures.append("demo world: status %d, stdout %r" % (got_status, got_out))
    for failure in failures:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
