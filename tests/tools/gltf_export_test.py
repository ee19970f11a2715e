#!/usr/bin/python3
"""`worldtool export` on a small world with known geometry, the demo world
and a generated landscape, with and without shadows, and on bad input.

    gltf_export_test.py TOOLS_FOLDER GLTF_SUMMARY VALIDATOR_MODULES

Every file written must pass the glTF validator with no error; read back
with the glTF library (GLTF_SUMMARY), its vertex count must be the one the
game's build of the same regions gives, it must hold a mesh per region with
geometry and a named node per script object, and it must embed the
pictures as they are on disk. Bad input ends with status 1 and leaves the
output as it was.
"""

import collections
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
DEMO_DIR = os.path.join(SOURCE_DIR, "demo")
VALIDATE_JS = os.path.join(HERE, "gltf", "validate.js")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "integration"))
sys.path.insert(0, HERE)

from worlds import GRASS, STONE, cube_type, two_region_world  # noqa: E402
from worldtool_test import one_region_file, png, shadowed_zone  # noqa: E402

# The game files of the demo an export reads.
GAME_FILES = ["world.lua", "black_semi_transparent.png", "world_heightmap.png", "cube_textures",
              "cube_shadowed_textures"]

BUILT = re.compile(r": the game builds (\d+) regions? with (\d+) vert(?:ex|ices), shadow triangles o(?:n|ff)\n")
WRITTEN = re.compile(r": (\d+) mesh(?:es)?, (\d+) primitives?, (\d+) vert(?:ex|ices), (\d+) materials?, "
                     r"(\d+) pictures?, (\d+) object nodes?\n")
VALIDATOR_COUNTS = re.compile(r"^validator \S+: (\d+) errors, (\d+) warnings, (\d+) infos, (\d+) hints$", re.M)


class Failures(list):
    def check(self, condition, text):
        if not condition:
            self.append(text)
        return condition


def run(args, cwd):
    # Leaks stay checked: the tools are the project's own code.
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, timeout=600, check=False)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def jpeg(path):
    subprocess.run(["/usr/bin/convert", "-size", "4x4", "xc:#8040c0", path], check=True, timeout=60)


def tga():
    """An uncompressed 2 x 2 RGB picture."""
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 2, 24, 0) + b"\x40\x80\xc0" * 4


def glb_parts(path):
    """The JSON chunk (parsed) and the binary chunk of a binary glTF file."""
    with open(path, "rb") as f:
        data = f.read()
    json_length = struct.unpack_from("<I", data, 12)[0]
    document = json.loads(data[20:20 + json_length])
    offset = 20 + json_length
    binary = data[offset + 8:offset + 8 + struct.unpack_from("<I", data, offset)[0]] if offset < len(data) else b""
    return document, binary


def summary(summary_tool, path, failures, label):
    """The records gltf_summary prints: totals and lists by kind."""
    status, out, err = run([summary_tool, path], os.path.dirname(path))
    failures.check(status == 0 and not err, "%s: gltf_summary status %d:\n%s" % (label, status, err))
    records = collections.defaultdict(list)
    for line in out.splitlines():
        fields = line.split("\t")
        records[fields[0]].append(fields[1:])
    totals = records["totals"][0] if records["totals"] else ["0"] * 7
    keys = ("meshes", "primitives", "vertices", "triangles", "materials", "images", "nodes")
    return dict(zip(keys, map(int, totals))), records


def validate(modules, path, failures, label):
    status, out, err = run(["node", VALIDATE_JS, modules, path], os.path.dirname(path))
    counts = VALIDATOR_COUNTS.search(out)
    failures.check(status == 0 and counts and counts.group(1) == "0",
                   "%s: the validator reports errors (status %d):\n%s%s" % (label, status, out, err))
    print("  " + out.replace("\n", "\n  ").rstrip())
    return out


def export(tools, game, world, out, shadows, failures, label):
    """Runs the export; returns the game's build figures and those written."""
    args = [os.path.join(tools, "worldtool"), "export", world, out] + (["--shadows"] if shadows else [])
    status, stdout, stderr = run(args, game)
    failures.check(status == 0 and not stderr, "%s: export status %d:\n%s%s" % (label, status, stdout, stderr))
    built = BUILT.search(stdout)
    written = WRITTEN.search(stdout)
    if not failures.check(built and written, "%s: export output lacks its figures:\n%s" % (label, stdout)):
        return None, None
    return tuple(map(int, built.groups())), tuple(map(int, written.groups()))


def check_export(tools, summary_tool, modules, game, world, out, shadows, failures, label):
    """Exports, validates and reads back; the read-back figures must be the
    game's. Returns the summary records for further checks."""
    print("%s%s:" % (label, " --shadows" if shadows else ""), flush=True)
    label += " --shadows" if shadows else ""
    built, written = export(tools, game, world, out, shadows, failures, label)
    if built is None:
        return None, None
    validate(modules, out, failures, label)
    totals, records = summary(summary_tool, out, failures, label)
    regions, vertices = built
    failures.check(totals["vertices"] == vertices,
                   "%s: %d vertices read back, the game builds %d" % (label, totals["vertices"], vertices))
    failures.check(totals["meshes"] == regions,
                   "%s: %d meshes read back, the game builds %d regions" % (label, totals["meshes"], regions))
    failures.check((totals["meshes"], totals["primitives"], totals["vertices"], totals["materials"],
                    totals["images"]) == written[:5],
                   "%s: read back %r, the export says %r" % (label, totals, written))
    print("  read back: %(meshes)d meshes, %(primitives)d primitives, %(vertices)d vertices, %(triangles)d "
          "triangles, %(materials)d materials, %(images)d images, %(nodes)d nodes" % totals)
    print("  the game builds %d regions with %d vertices" % built, flush=True)
    check_pictures(game, out, failures, label)
    return totals, records


def check_pictures(game, out, failures, label):
    """Every image is embedded with the bytes of its file in the game folder."""
    document, binary = glb_parts(out)
    for image in document.get("images", []):
        view = document["bufferViews"][image["bufferView"]]
        offset = view.get("byteOffset", 0)
        embedded = binary[offset:offset + view["byteLength"]]
        with open(os.path.join(game, image["name"]), "rb") as f:
            failures.check(f.read() == embedded, "%s: picture %s not embedded as on disk" % (label, image["name"]))


def object_nodes(records):
    return sorted(fields[0] for fields in records["node"] if fields[0].startswith("object type "))


def info_objects(tools, world, cwd):
    """The object type counts `worldtool info` gives, as node names."""
    _, out, _ = run([os.path.join(tools, "worldtool"), "info", world], cwd)
    line = re.search(r"^objects by type number: (.*)$", out, re.M).group(1)
    names = []
    for entry in ([] if line == "none" else line.split(", ")):
        number, count = entry.split(" x")
        names += ["object type " + number] * int(count)
    return sorted(names)


def write_files(folder, files):
    for path, content in files.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content)


def small_game(folder):
    """A game folder for the small world: the pictures its types name, in
    both folders, and a half-transparent shadow picture."""
    files = {"world.lua": b"", "black_semi_transparent.png": png(pixel=b"\0\0\0\x80")}
    for name in ["stone.png", "grass_top.png", "dirt.png", "grass_side.png"]:
        files["cube_textures/" + name] = png()
        files["cube_shadowed_textures/" + name] = png()
    write_files(folder, files)
    for picture_folder in ("cube_textures", "cube_shadowed_textures"):
        jpeg(os.path.join(folder, picture_folder, "plank.jpg"))


# Region (0, -1, 0): two stone cubes side by side (the faces they share are
# hidden: 10 quads); the right one's top is turned away from the light (its
# shadowed picture) and holds one shadow triangle on its back face. Region
# (-1, 0, -1): a grass pillar (three pictures, 6 quads) and a plank cube
# whose picture is a JPEG (6 quads). Three objects, one alone in region
# (-1, -1, -1).
SMALL_TYPES = [STONE, GRASS, ["plank.jpg"] * 6]
TRIANGLE = [(-5.0, 0.0, -5.0), (5.0, 0.0, -5.0), (-5.0, 4.0, -5.0)]
SMALL_CELLS = {
    (1, 0, 1): ([shadowed_zone((5.0, -5.0, 5.0), (10.0, 10.0, 10.0), 0, [[]] * 6),
                 shadowed_zone((15.0, -5.0, 5.0), (10.0, 10.0, 10.0), 0, [[], [], [], -1, TRIANGLE, []])], []),
    (0, 1, 0): ([shadowed_zone((-55.0, 15.0, -55.0), (10.0, 30.0, 10.0), 1, [[]] * 6),
                 shadowed_zone((-25.0, 5.0, -25.0), (10.0, 10.0, 10.0), 2, [[]] * 6)],
                [((-55.0, 40.0, -55.0), 3), ((-52.5, 7.0, -51.0), 0)]),
    (0, 0, 0): ([], [((-10.0, -10.0, -10.0), 7)]),
}
# Counted by hand: (meshes, primitives, vertices, triangles, materials, images).
SMALL_FIGURES = {False: (2, 6, 88, 44, 6, 6), True: (2, 7, 91, 45, 7, 7)}
SMALL_MESHES = {False: {"region (0, -1, 0)": 40, "region (-1, 0, -1)": 48},
                True: {"region (0, -1, 0)": 43, "region (-1, 0, -1)": 48}}
SMALL_OBJECTS = [("object type 0", "-52.5 7 -51"), ("object type 3", "-55 40 -55"), ("object type 7", "-10 -10 -10")]


def table_file(types, cells, origin=(-1, -1, -1), size=(2, 2, 2)):
    """A world whose table cells hold raw zone records and objects."""
    data = b"WORLD" + struct.pack("<ii", 1, len(types)) + b"".join(cube_type(t) for t in types)
    data += struct.pack("<3i", *origin) + struct.pack("<3i", *size)
    for x in range(size[0]):
        for y in range(size[1]):
            for z in range(size[2]):
                zones, objects = cells.get((x, y, z), ([], []))
                data += struct.pack("<ii", len(zones), 0) + b"".join(zones)
                data += struct.pack("<ii", len(objects), 0)
                data += b"".join(struct.pack("<3fi", *p, t) for p, t in objects)
    return data


def accessor_values(document, binary, index):
    accessor = document["accessors"][index]
    view = document["bufferViews"][accessor["bufferView"]]
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}[accessor["type"]]
    kind = "f" if accessor["componentType"] == 5126 else "I"
    offset = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    values = struct.unpack_from("<%d%s" % (accessor["count"] * width, kind), binary, offset)
    return [tuple(values[i:i + width]) for i in range(0, len(values), width)]


# The first quad the game builds for region (0, -1, 0): the top of the left
# stone cube, corners and texture coordinates (v already flipped), and its
# two triangles.
FIRST_QUAD = ([(0.0, 0.0, 0.0), (0.0, 0.0, 10.0), (10.0, 0.0, 10.0), (10.0, 0.0, 0.0)],
              [(0.0, 0.0), (0.0, 1.0), (1.0, 1.0), (1.0, 0.0)], [(0,), (1,), (2,), (0,), (2,), (3,)])


def check_first_quad(out, failures, label):
    document, binary = glb_parts(out)
    mesh = next(m for m in document["meshes"] if m["name"] == "region (0, -1, 0)")
    primitive = mesh["primitives"][0]
    got = (accessor_values(document, binary, primitive["attributes"]["POSITION"])[:4],
           accessor_values(document, binary, primitive["attributes"]["TEXCOORD_0"])[:4],
           accessor_values(document, binary, primitive["indices"])[:6])
    failures.check(got == FIRST_QUAD, "%s: first quad %r, the game builds %r" % (label, got, FIRST_QUAD))


def check_small_world(tools, summary_tool, modules, folder, failures):
    game = os.path.join(folder, "small")
    small_game(game)
    world = os.path.join(game, "world.dat")
    with open(world, "wb") as f:
        f.write(table_file(SMALL_TYPES, SMALL_CELLS))
    for shadows in (False, True):
        label = "small world"
        totals, records = check_export(tools, summary_tool, modules, game, "world.dat", os.path.join(folder, "small.glb"),
                                       shadows, failures, label)
        if totals is None:
            continue
        label += " --shadows" if shadows else ""
        got = tuple(totals[k] for k in ("meshes", "primitives", "vertices", "triangles", "materials", "images"))
        failures.check(got == SMALL_FIGURES[shadows], "%s: figures %r, counted by hand %r" %
                       (label, got, SMALL_FIGURES[shadows]))
        meshes = {fields[0]: int(fields[2]) for fields in records["mesh"]}
        failures.check(meshes == SMALL_MESHES[shadows], "%s: mesh vertices %r, counted by hand %r" %
                       (label, meshes, SMALL_MESHES[shadows]))
        objects = sorted((fields[0], fields[3]) for fields in records["node"] if fields[0].startswith("object"))
        failures.check(objects == SMALL_OBJECTS, "%s: object nodes %r, expected %r" % (label, objects, SMALL_OBJECTS))
        check_first_quad(os.path.join(folder, "small.glb"), failures, label)
        root = records["node"][0] if records["node"] else []
        failures.check(root[:1] == ["world"] and root[-1:] == ["0.1"], "%s: root node %r" % (label, root))
        materials = {fields[0]: fields[1:] for fields in records["material"]}
        expected = {
            "cube type 1: cube_textures/stone.png": ["OPAQUE", "cube_textures/stone.png", "KHR_materials_unlit"],
            "cube type 1: cube_shadowed_textures/stone.png":
                ["OPAQUE", "cube_shadowed_textures/stone.png", "KHR_materials_unlit"],
            "cube type 3: cube_textures/plank.jpg":
                ["OPAQUE", "cube_textures/plank.jpg", "KHR_materials_unlit,KHR_texture_transform"],
        }
        if shadows:
            expected["shadow triangles: black_semi_transparent.png"] = \
                ["BLEND", "black_semi_transparent.png", "KHR_materials_unlit"]
        for name, fields in expected.items():
            failures.check(materials.get(name) == fields, "%s: material %r is %r, expected %r" %
                           (label, name, materials.get(name), fields))


# (picture, its alpha values by row, the alpha mode and cutoff the export
# must give): the game does not draw a pixel whose alpha is at most 25 (its
# alpha test: above 0.1) and draws the others blended.
ALPHA_CASES = [
    ("opaque_rgba.png", [255, 255, 255, 255], "OPAQUE", None),
    ("cut_out.png", [0, 255, 25, 255], "MASK", 0.1),
    ("half.png", [0, 255, 26, 255], "BLEND", None),
]


def alpha_png(alphas):
    """A 2 x 2 RGBA picture with the four alpha values."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"".join(b"\x40\x80\xc0" + bytes([a]) for a in alphas[y * 2:y * 2 + 2]) for y in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def check_alpha_modes(tools, modules, folder, failures):
    """One cube type per picture of ALPHA_CASES, each with one cube whose
    -x face is turned away from the light (its shadowed picture); with
    shadow triangles on two types, which share one material."""
    game = os.path.join(folder, "alpha")
    small_game(game)
    names = [case[0] for case in ALPHA_CASES]
    write_files(game, {f + name: alpha_png(case[1]) for name, case in zip(names, ALPHA_CASES)
                       for f in ("cube_textures/", "cube_shadowed_textures/")})
    zones = [shadowed_zone((-5.0 - 20 * i, -5.0, -5.0), (10.0,) * 3, i, [-1] + [[]] * 4 + [TRIANGLE if i < 2 else []])
             for i in range(len(names))]
    with open(os.path.join(game, "world.dat"), "wb") as f:
        f.write(table_file([[n] * 6 for n in names], {(0, 0, 0): (zones, [])}))
    out = os.path.join(folder, "alpha.glb")
    print("alpha modes:", flush=True)
    if export(tools, game, "world.dat", out, True, failures, "alpha modes")[0] is None:
        return
    validate(modules, out, failures, "alpha modes")
    document, _ = glb_parts(out)
    materials = {m["name"]: m for m in document.get("materials", [])}
    for index, (name, _, mode, cutoff) in enumerate(ALPHA_CASES):
        for folder_name in ("cube_textures/", "cube_shadowed_textures/"):
            key = "cube type %d: %s%s" % (index + 1, folder_name, name)
            material = materials.get(key, {})
            got = (material.get("alphaMode", "OPAQUE"), material.get("alphaCutoff"))
            failures.check(got == (mode, cutoff), "alpha modes: %s is %r, expected %r" % (key, got, (mode, cutoff)))
    shadow = [n for n in materials if n.startswith("shadow triangles")]
    failures.check(shadow == ["shadow triangles: black_semi_transparent.png"],
                   "alpha modes: shadow materials %r, expected one for both cube types" % shadow)


def check_two_region_world(tools, summary_tool, modules, folder, failures):
    """The world of the window case in which the game logs "Loaded 2 regions
    (4 VBO, 48 vertices)" on its first frame (integration/test_world.py)."""
    game = os.path.join(folder, "two")
    small_game(game)
    with open(os.path.join(game, "world.dat"), "wb") as f:
        f.write(two_region_world())
    totals, _ = check_export(tools, summary_tool, modules, game, "world.dat", os.path.join(folder, "two.glb"), True,
                             failures, "two-region world")
    if totals is not None:
        failures.check((totals["meshes"], totals["vertices"]) == (2, 48),
                       "two-region world: %d meshes, %d vertices; the game loads 2 regions with 48 vertices" %
                       (totals["meshes"], totals["vertices"]))


# (name, world file bytes or None (missing), changes to the game folder:
#  {path: bytes or None to remove}, run in the game folder, output path
#  inside the test folder, text the standard output must hold)
BAD_CASES = [
    ("missing world file", None, {}, True, "out.glb", "error: the game's loader refuses this file"),
    ("not a world file", b"WORLE" + table_file(SMALL_TYPES, SMALL_CELLS)[5:], {}, True, "out.glb",
     "error: the game's loader refuses this file, reading stopped at byte 5"),
    ("truncated world file", table_file(SMALL_TYPES, SMALL_CELLS)[:-30], {}, True, "out.glb",
     "error: the game's loader refuses this file"),
    ("missing picture", table_file(SMALL_TYPES, SMALL_CELLS), {"cube_textures/dirt.png": None}, True, "out.glb",
     'error: cube type 2 (bottom): "cube_textures/dirt.png" does not exist'),
    ("picture that does not decode", table_file(SMALL_TYPES, SMALL_CELLS),
     {"cube_shadowed_textures/stone.png": b"not a picture"}, True, "out.glb",
     '"cube_shadowed_textures/stone.png" does not decode'),
    ("TGA picture", table_file([["a.tga"] * 6], {(0, 0, 0): ([shadowed_zone((-5.0, -5.0, -5.0), (10.0,) * 3, 0,
                                                                           [[]] * 6)], [])}),
     {"cube_textures/a.tga": tga(), "cube_shadowed_textures/a.tga": tga()}, True, "out.glb",
     'error: "cube_textures/a.tga" is neither PNG nor JPEG (glTF embeds only those); nothing written'),
    ("negative cube type", table_file([STONE], {(0, 0, 0): ([shadowed_zone((-5.0, -5.0, -5.0), (10.0,) * 3, -1,
                                                                         [[]] * 6)], [])}),
     {}, True, "out.glb", "error: 1 zone uses cube type 0"),
    ("zone at no finite place", table_file([STONE], {(0, 0, 0): ([shadowed_zone((float("nan"), -5.0, -5.0),
                                                                               (10.0,) * 3, 0, [[]] * 6)], [])}),
     {}, True, "out.glb", "error: the export stopped (its report is on standard error); nothing written"),
    ("object at no finite place", table_file([STONE], {(0, 0, 0): ([], [((-5.0, float("inf"), -5.0), 2)])}),
     {}, True, "out.glb", "error: the export stopped (its report is on standard error); nothing written"),
    ("not in a game folder", table_file(SMALL_TYPES, SMALL_CELLS), {}, False, "out.glb",
     "error: export runs in a game folder"),
    ("output folder missing", table_file(SMALL_TYPES, SMALL_CELLS), {}, True, "no/such/folder/out.glb",
     "error: cannot be written"),
]


def check_bad_input(tools, folder, failures):
    for index, (name, data, changes, in_game, output, text) in enumerate(BAD_CASES):
        root = os.path.join(folder, "bad%02d" % index)
        game = os.path.join(root, "game")
        small_game(game)
        for path, content in changes.items():
            if content is None:
                os.remove(os.path.join(game, path))
            else:
                write_files(game, {path: content})
        world = os.path.join(root, "world.dat")
        if data is not None:
            with open(world, "wb") as f:
                f.write(data)
        out = os.path.join(root, output)
        # An output that exists already stays as it was.
        old = b"an older file"
        if os.path.isdir(os.path.dirname(out)):
            with open(out, "wb") as f:
                f.write(old)
        status, stdout, stderr = run([os.path.join(tools, "worldtool"), "export", world, out, "--shadows"],
                                     game if in_game else root)
        problems = []
        if status != 1:
            problems.append("status %d" % status)
        if text not in stdout:
            problems.append("stdout lacks %r:\n%s" % (text, stdout))
        if "Sanitizer" in stderr or "runtime error:" in stderr:
            problems.append("sanitizer report:\n" + stderr)
        if os.path.isdir(os.path.dirname(out)):
            with open(out, "rb") as f:
                if f.read() != old:
                    problems.append("the output was changed")
            left = [n for n in os.listdir(os.path.dirname(out)) if n.endswith(".saving")]
            if left:
                problems.append("temporaries left: %r" % left)
        elif os.path.exists(out):
            problems.append("an output was written")
        print("%s %s" % ("FAIL" if problems else "PASS", name), flush=True)
        failures += ["%s: %s" % (name, p) for p in problems]


def landscape_game(tools, folder):
    """The demo's game files and its world with the 8 x 8 landscape of the
    height map around the cursor (0, -6, 0) and the world's shadows, made by
    the tools."""
    copy_demo(folder)
    for command in (["make_landscape", "world.dat", "world.dat", "0", "-6", "0", "0", "8"],
                    ["world_shadows", "world.dat"]):
        status, _, err = run([os.path.join(tools, command[0])] + command[1:], folder)
        if status != 0:
            raise RuntimeError("%s failed:\n%s" % (command[0], err))


def copy_demo(folder):
    os.makedirs(folder)
    for name in GAME_FILES + ["world.dat"]:
        source = os.path.join(DEMO_DIR, name)
        (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, name))


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: gltf_export_test.py TOOLS_FOLDER GLTF_SUMMARY VALIDATOR_MODULES\n")
        return 2
    tools, summary_tool, modules = (os.path.abspath(a) for a in argv[1:])
    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="gltf-export-test-") as folder:
        check_small_world(tools, summary_tool, modules, folder, failures)
        check_two_region_world(tools, summary_tool, modules, folder, failures)
        check_alpha_modes(tools, modules, folder, failures)
        check_bad_input(tools, folder, failures)
        # The demo world, exported where it lies, and a generated landscape.
        landscape = os.path.join(folder, "landscape")
        landscape_game(tools, landscape)
        for label, game, out in (("demo world", DEMO_DIR, "demo.glb"), ("landscape", landscape, "landscape.glb")):
            for shadows in (False, True):
                totals, records = check_export(tools, summary_tool, modules, game, "world.dat",
                                               os.path.join(folder, out), shadows, failures, label)
                if records is not None:
                    shadow = [f[0] for f in records["material"] if f[0].startswith("shadow triangles")]
                    failures.check(len(shadow) == (1 if shadows else 0),
                                   "%s: shadow materials %r, expected %d" % (label, shadow, 1 if shadows else 0))
                    expected = info_objects(tools, "world.dat", game)
                    failures.check(object_nodes(records) == expected, "%s: object nodes %r, the world holds %r" %
                                   (label, object_nodes(records), expected))
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
