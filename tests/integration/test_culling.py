"""Regions out of view are not drawn, nor the runs of vertices out of view in
the buffers of the regions drawn, and the opaque buffers of all regions are
drawn in one run of GL state: the pictures stay the same pixel for pixel.

The same scene is shown from several camera positions (along region borders,
straight down, with regions behind the camera) as the game plays, with the
culling test switch CUBEWORLD_NO_REGION_CULLING set, and with both that and
CUBEWORLD_PLAIN_REGION_PASS (the opaque buffers of every region in range in
the table's order, each with its own GL state); every screenshot and every region and script
line must be identical. Three worlds: a small one made for the case, the
demo world with an 8 x 8 landscape from the demo height map and its shadows
baked, seen from the ground, and the 20 x 20 regions of terraced hills of the
frame benchmark.
"""

import os
import shutil
import struct
import subprocess
import tempfile

from harness import DEFAULT_BIN, CaseFailure, Game, check
from test_world import DATA_FILES, keep_screenshot
from worlds import GRASS, STONE, world_file

GAME_BIN = os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN
TOOLS_DIR = os.path.dirname(GAME_BIN)
DEMO_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "demo")

# The three ways of drawing: as the game plays, every region in range, and
# every region in range with the opaque buffers in the table's order.
CONFIGURATIONS = [
    ("culled", {}),
    ("unculled", {"CUBEWORLD_NO_REGION_CULLING": "1"}),
    ("plain", {"CUBEWORLD_NO_REGION_CULLING": "1", "CUBEWORLD_PLAIN_REGION_PASS": "1"}),
]

# Player position, camera pitch and yaw (yaw 0 looks along -z, -90 along
# +x); the camera distance is 0.5, so the player model is not drawn and the
# camera stands 10 units above the position.
VIEWS = [
    (600.0, 50.0, 300.0, -20.0, -90.0),    # along +x: regions x = 0 behind the camera
    (320.0, 30.0, 100.0, -10.0, 180.0),    # on the border plane x = 320, along +z
    (480.0, 590.0, 480.0, -90.0, 0.0),     # straight down over the middle
    (640.0, 10.0, 640.0, -5.0, 45.0),      # on a region corner, diagonally
    (900.0, 2.0, 640.0, 0.0, 90.0),        # on the border plane z = 640, along -x
    (-200.0, 250.0, 1100.0, -30.0, 150.0),  # outside the world, looking at it
]

# A y of None puts the feet on the ground below y = 1000 (the first solid
# cube top found going down one cube at a time).
LANDSCAPE_VIEWS = [
    (-1150.0, None, 5.0, -5.0, -90.0),     # at the player's height, along +x across the landscape
    (0.0, None, -900.0, -8.0, 180.0),      # on the border plane x = 0, along +z
    (-640.0, 900.0, 320.0, -90.0, 0.0),    # straight down over a region corner
    (900.0, None, -320.0, -3.0, 90.0),     # on the border plane z = -320, along -x
    (-1300.0, 300.0, -1300.0, -20.0, -135.0),  # outside the corner, diagonally across
    (330.0, None, 650.0, 0.0, 0.0),        # near the corner (320, 640), along -z
]

# The frame benchmark's hills: 6400 x 6400 units, regions of 320.
HILLS_VIEWS = [
    (1600.0, 300.0, 3200.0, -20.0, -90.0),  # the benchmark's still view, along +x and down
    (1920.0, None, 2600.0, -5.0, 180.0),     # on the border plane x = 1920, along +z
    (3200.0, 900.0, 3200.0, -90.0, 0.0),     # straight down over a region corner
    (2880.0, None, 4160.0, -10.0, 90.0),     # on the border plane z = 4160, along -x
    (4000.0, 400.0, 1000.0, -35.0, -30.0),   # high, diagonally: the view's sides cut regions
]

VIEW_SCRIPT = """
VIEWS = {%s}
view, settled, announced, released, drawn, placed = 1, 0, false, true, 0, 0
local function feet(v)
  if v[2] then return v[2] end
  local y = 1000
  while y > -2000 and isCollidingPoint(v[1], y - 1, v[3]) == 0 do y = y - 10 end
  return y
end
function lua_onInitGame()
  setFogColor(160, 190, 230)
  setWaterEnable(0)
  setPlayerMovementNone()
end
function lua_onUninitGame() end
%s
function lua_loop()
  -- The camera is placed once per view: setting an angle undoes the old one
  -- by a rotation, so the orientation would depend on the number of frames.
  local v = VIEWS[view]
  if v and placed ~= view then
    setPlayerPosition(v[1], feet(v), v[3])
    setCameraAngleAndDistance(v[4], v[5], 0.5)
    placed = view
  end
  clearBackground()
  drawn = 0
  draw3DWorld()
  draw2DWorld()
  -- Each view is announced once it has been drawn a few times (the screen
  -- shows the previous frame); a held "n" moves on once it was released.
  local down = getKey("n") == 1
  if not down then released = true end
  if view > #VIEWS then
    if released then quitGame() end
    return
  end
  if released then settled = settled + 1 end
  if settled >= 4 and not announced then
    print("view " .. view .. " shown, objects drawn in the frame " .. drawn)
    announced = true
  elseif announced and down then
    print("view " .. view .. " done")
    view, settled, announced, released = view + 1, 0, false, false
  end
end
"""

# Type 1 objects counted, type 0 absent.
COUNTED_OBJECTS = """
function lua_getNbObjects() return 2 end
function lua_load_1() end
function lua_manage_1() end
function lua_draw_1() drawn = drawn + 1 end
function lua_unload_1() end
"""

# The demo's coins (type 0) and beacon (type 1), drawn still.
COIN_OBJECTS = """
local coin = nil
function lua_getNbObjects() return 2 end
function lua_load_0() if coin == nil then coin = load3DModel("models/coin.obj") end end
lua_load_1 = lua_load_0
function lua_manage_0() end
lua_manage_1 = lua_manage_0
function lua_draw_0() drawn = drawn + 1 move3DPosition(0, 6, 0) draw3DModel(coin) end
lua_draw_1 = lua_draw_0
function lua_unload_0() end
lua_unload_1 = lua_unload_0
function lua_onUninitGame() if coin ~= nil then unload3DModel(coin) coin = nil end end
"""


def view_script(views, objects):
    table = ", ".join("{%s}" % ", ".join("nil" if c is None else repr(c) for c in v) for v in views)
    return VIEW_SCRIPT % (table, objects)


def zone(center, size, type_index, shadows=None):
    """A zone record; shadows: {face (axis order): [points relative to the centre]}."""
    data = struct.pack("<3f3fii", *center, *size, type_index, 0)
    for face in range(6):
        points = (shadows or {}).get(face, [])
        data += struct.pack("<i", len(points))
        for p in points:
            data += struct.pack("<3f", *p)
    return data


def culling_world():
    """3 x 3 regions of grass floor with stone blocks on and at region borders.

    The zone of region (0, 0, 0) at (50, 15, 50) carries shadow triangles far
    outside its region, over region (2, 0, 0); a block reaches 0.005 below
    the border x = 320 into region (0, 0, 0); objects of type 1 stand in
    every region.
    """
    origin, size = (-1, -1, -1), (4, 2, 4)
    zones = {}
    objects = {}
    for ax in range(3):
        for az in range(3):
            cell = (ax + 1, 1, az + 1)
            x0, z0 = ax * 320.0, az * 320.0
            records = [zone((x0 + 160, 5, z0 + 160), (320, 10, 320), 1)]
            records.append(zone((x0 + 310, 40, z0 + 110), (20, 60, 20), 0))      # high x face on the border
            records.append(zone((x0 + 160, 25, z0 + 315), (40, 30, 10), 0))      # high z face on the border
            records.append(zone((x0 + 60 + 40 * az, 20, z0 + 200), (30, -20, 30), 0))  # negative height
            records.append(zone((x0 + 200, 110, z0 + 200), (10, 200, 10), 0,
                                {3: [(-5, 100, -5), (5, 100, -5), (-5, 100, 5)]}))
            zones[cell] = records
            objects[cell] = [((x0 + 100, 20, z0 + 100), 1)]
    # Reaching 0.005 into region (0, 0, 0), filed in region (1, 0, 0).
    zones[(2, 1, 1)].append(zone((329.9975, 30, 40), (20.005, 40, 20), 0))
    # Counter-clockwise seen from above.
    far_shadow = [(700, 1, 200), (700, 1, 300), (800, 1, 200), (800, 1, 250), (750, 1, 320), (850, 1, 300)]
    zones[(1, 1, 1)].append(zone((50, 15, 50), (10, 10, 10), 0, {3: far_shadow}))

    data = b"WORLD" + struct.pack("<ii", 1, 2)
    for names in (STONE, GRASS):
        for name in names:
            data += struct.pack("<i", len(name)) + name.encode()
        data += bytes([1, 1, 1, 1])
    data += struct.pack("<3i", *origin) + struct.pack("<3i", *size)
    for x in range(size[0]):
        for y in range(size[1]):
            for z in range(size[2]):
                records = zones.get((x, y, z), [])
                data += struct.pack("<ii", len(records), 0) + b"".join(records)
                objs = objects.get((x, y, z), [])
                data += struct.pack("<ii", len(objs), 0)
                for position, type_number in objs:
                    data += struct.pack("<3fi", *position, type_number)
    return data


def landscape_world():
    """The demo world with the 8 x 8 landscape of the height map, dirt under
    grass around the cursor (0, -6, 0), at the editor's default settings, and
    its shadows, made by the tools."""
    with tempfile.TemporaryDirectory() as folder:
        for name in ("world.dat", "world_heightmap.png"):
            shutil.copy(os.path.join(DEMO_DIR, name), folder)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        for command in (["make_landscape", "world.dat", "world.dat", "0", "-6", "0", "0", "8"],
                        ["world_shadows", "world.dat"]):
            run = subprocess.run([os.path.join(TOOLS_DIR, command[0])] + command[1:], cwd=folder, env=env,
                                 capture_output=True, timeout=600)
            check(run.returncode == 0, "%s failed:\n%s" % (command[0], run.stderr.decode(errors="replace")))
        with open(os.path.join(folder, "world.dat"), "rb") as f:
            return f.read()


def hills_world():
    """The frame benchmark's world, made by make_world."""
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        run = subprocess.run([os.path.join(TOOLS_DIR, "make_world"), "frame_bench", "world.dat"], cwd=folder,
                             env=env, capture_output=True, timeout=600)
        check(run.returncode == 0, "make_world failed:\n%s" % run.stderr.decode(errors="replace"))
        with open(os.path.join(folder, "world.dat"), "rb") as f:
            return f.read()


def show_every_view(env, world, views, objects, files=DATA_FILES, sight_lines=None):
    """Screenshots of the views in order, and the region and script lines."""
    shots = []
    game_env = dict(env)
    with Game(files=files, write={"world.dat": world, "world.lua": view_script(views, objects)},
              env=game_env, time_limit=110) as game:
        game.wait_ready()
        # The pointer rests on the window centre: the mouse look then turns
        # the camera by nothing when the pointer is moved there for a key.
        game.move(400, 300)
        for number in range(1, len(views) + 1):
            game.wait_for_line("view %d shown" % number)
            shots.append(game.screenshot())
            game.key_down("n")
            game.wait_for_line("view %d done" % number)
            game.key_up("n")
        game.expect_exit(0)
        lines = [line for line in game.lines()
                 if line.startswith(("Loaded ", "Removed ", "lua print: "))]
        if sight_lines is not None:
            sight_lines.extend(line for line in game.lines("stderr") if line.startswith("Region sight: "))
    return shots, lines


def compare_configurations(name, world, views, objects, files=DATA_FILES, configurations=CONFIGURATIONS,
                           sight_lines=None):
    """Shows the views in each configuration; the shots and lines of the
    first, after checking they equal the others'. sight_lines receives the
    region sight reports of a configuration that asks for them."""
    results = [(label, show_every_view(env, world, views, objects, files, sight_lines))
               for label, env in configurations]
    first_label, (first_shots, first_lines) = results[0]
    differing = []
    for label, (shots, lines) in results[1:]:
        check(lines == first_lines, "%s: the logs of %s and %s differ:\n%s\n---\n%s" % (
            name, first_label, label, "\n".join(first_lines), "\n".join(lines)))
        for number, (a, b) in enumerate(zip(first_shots, shots), start=1):
            keep_screenshot(a, "%s-view-%d-%s.png" % (name, number, first_label))
            keep_screenshot(b, "%s-view-%d-%s.png" % (name, number, label))
            check((a.captured_width, a.captured_height) == (b.captured_width, b.captured_height),
                  "%s view %d: screenshots of different sizes" % (name, number))
            if a.data != b.data:
                differing.append("%s view %d, %s against %s: %d pixels differ" % (
                    name, number, first_label, label, a.changed_pixels(b, 0, 0, a.width, a.height, threshold=0)))
    check(not differing, "; ".join(differing))
    # The views show different pictures (the camera really moved).
    check(len({shot.data for shot in first_shots}) == len(views), "%s: some views show the same picture" % name)
    return first_shots, first_lines


def test_pictures_with_and_without_culling_are_identical():
    culled, culled_lines = compare_configurations("small", culling_world(), VIEWS, COUNTED_OBJECTS)
    # Every object is drawn in every view, the ones in regions out of view too.
    check(any(line.startswith("Loaded 9 regions") for line in culled_lines) and
          all(line.endswith("drawn in the frame 9") for line in culled_lines if "shown" in line),
          "lines: %r" % culled_lines)


def test_landscape_pictures_with_and_without_culling_are_identical():
    # Culled against plain covers both changes; the slow world file leaves
    # no time for the middle one.
    shots, lines = compare_configurations("landscape", landscape_world(), LANDSCAPE_VIEWS, COIN_OBJECTS,
                                          DATA_FILES + ["models"], [CONFIGURATIONS[0], CONFIGURATIONS[2]])
    check(any(line.startswith("Loaded ") for line in lines), "lines: %r" % lines)


def test_hills_pictures_with_and_without_culling_are_identical():
    shots, lines = compare_configurations("hills", hills_world(), HILLS_VIEWS, COUNTED_OBJECTS,
                                          configurations=[CONFIGURATIONS[0], CONFIGURATIONS[2]])
    check(any(line.startswith("Loaded ") for line in lines), "lines: %r" % lines)


GLASS = ["water_block.png"] * 6

# Absolute region index -> table cell of the sight world's table.
SIGHT_ORIGIN, SIGHT_SIZE = (-1, -6, -2), (8, 9, 7)


def cube_box(lo, hi, type_index):
    """A zone over the cubes lo up to but not including hi (cube units)."""
    center = tuple((a + b) * 5.0 for a, b in zip(lo, hi))
    size = tuple((b - a) * 10.0 for a, b in zip(lo, hi))
    return (center, size, type_index)


def box_minus_hole(lo, hi, hole_lo, hole_hi, type_index):
    """The zones of a box with a box-shaped hole (cube units), split along x, then y, then z."""
    zones = []
    lo, hi = list(lo), list(hi)
    for axis in range(3):
        if lo[axis] < hole_lo[axis]:
            part_hi = list(hi)
            part_hi[axis] = hole_lo[axis]
            zones.append(cube_box(tuple(lo), tuple(part_hi), type_index))
            lo[axis] = hole_lo[axis]
        if hole_hi[axis] < hi[axis]:
            part_lo = list(lo)
            part_lo[axis] = hole_hi[axis]
            zones.append(cube_box(tuple(part_lo), tuple(hi), type_index))
            hi[axis] = hole_hi[axis]
    return zones


def sight_world():
    """A stone block of 6 x 5 x 5 regions under y = 0 with a tunnel along x
    through its middle, an overhang on its top, and two walls of a region's
    height and depth with aligned glass windows (a solid type with alpha),
    a grass block behind the second: seen through both windows only."""
    zones = {}

    def add(region, records):
        cell = tuple(r - o for r, o in zip(region, SIGHT_ORIGIN))
        zones.setdefault(cell, []).extend(records)

    for rx in range(0, 6):
        for ry in range(-5, 0):
            for rz in range(-1, 4):
                lo = (rx * 32, ry * 32, rz * 32)
                hi = (lo[0] + 32, lo[1] + 32, lo[2] + 32)
                if (ry, rz) == (-3, 1):
                    add((rx, ry, rz), box_minus_hole(lo, hi, (lo[0], lo[1] + 14, lo[2] + 14),
                                                     (hi[0], lo[1] + 18, lo[2] + 18), 0))
                else:
                    add((rx, ry, rz), [cube_box(lo, hi, 0)])
    # The overhang: a slab on a pillar, over the block's top at region (1, 0, 0).
    add((1, 0, 0), [cube_box((42, 6, 10), (62, 8, 30), 0), cube_box((58, 0, 26), (62, 6, 30), 0)])
    # The walls across x at x = 480 and 800 (cubes 48 and 80), windows at
    # y 10..14, z 78..82 (cubes), and the grass block behind.
    for region, x in (((1, 0, 2), 48), ((2, 0, 2), 80)):
        add(region, box_minus_hole((x, 0, 64), (x + 1, 32, 96), (x, 10, 78), (x + 1, 14, 82), 0))
        add(region, [cube_box((x, 10, 78), (x + 1, 14, 82), 2)])
    add((3, 0, 2), [cube_box((100, 0, 70), (110, 30, 90), 1)])
    # Script objects of type 1 in regions the walk leaves out (deep in the
    # stone), in the tunnel and behind the windows: all are drawn.
    objects = {}
    for region in ((3, -5, -1), (4, -1, 3), (1, -3, 1), (3, 0, 2), (5, -5, 3)):
        cell = tuple(r - o for r, o in zip(region, SIGHT_ORIGIN))
        objects[cell] = [(tuple(r * 320.0 + 100.0 for r in region), 1)]
    return world_file([STONE, GRASS, (GLASS, 1, 1, 1, 1)], zones, objects, origin=SIGHT_ORIGIN, size=SIGHT_SIZE)


# Feet positions (the eye is 10 units higher), pitch and yaw.
SIGHT_VIEWS = [
    (330.0, -850.0, 480.0, 0.0, -90.0),     # inside the cave tunnel, along +x
    (600.0, -850.0, 470.0, -10.0, -60.0),   # inside the cave, across its wall
    (500.0, 0.0, 200.0, 15.0, 90.0),        # under the overhang, looking out along -x and up
    (200.0, 110.0, 800.0, 0.0, -90.0),      # through both windows at the grass block
    (800.0, 690.0, 500.0, -60.0, -90.0),    # above the world, looking down
    (1100.0, -700.0, 700.0, 0.0, -90.0),    # inside the stone, along +x
]

SIGHT_REPORT = {"CUBEWORLD_TEST_SIGHT_REPORT": "1"}


def left_out(sight_lines):
    """The numbers of regions left out in the region sight reports."""
    return [int(line.split(", ")[1].split()[0]) for line in sight_lines]


def test_sight_pictures_with_and_without_culling_are_identical():
    """Regions open space cannot show are left out (inside the cave), the
    pictures stay the same; test faults that leave out regions that do show
    change the pictures."""
    world = sight_world()
    sight_lines = []
    shots, lines = compare_configurations("sight", world, SIGHT_VIEWS, COUNTED_OBJECTS,
                                          configurations=[("culled", SIGHT_REPORT), CONFIGURATIONS[2]],
                                          sight_lines=sight_lines)
    check(max(left_out(sight_lines)) > 0, "no region was left out: %r" % sight_lines)
    # Inside the tunnel every object in range is drawn, those in regions left out too.
    check("lua print: view 1 shown, objects drawn in the frame 5" in lines, "lines: %r" % lines)
    # Each fault leaves out a region that shows: counting the glass as
    # opaque, the grass block seen through both windows; letting no line of
    # sight pass between two faces, stone of the next regions seen between
    # the tunnel's faces (29 pixels).
    for fault, view in (("opaque-blended", SIGHT_VIEWS[3]), ("gaps-ignored", SIGHT_VIEWS[1])):
        try:
            compare_configurations("sight-" + fault, world, [view], COUNTED_OBJECTS, configurations=[
                (fault, {"CUBEWORLD_TEST_SIGHT_FAULT": fault}), CONFIGURATIONS[2]])
        except CaseFailure as failure:
            check("pixels differ" in str(failure), "unexpected failure: %s" % failure)
        else:
            check(False, "with the fault %s the view did not change" % fault)
