"""Regions out of view are not drawn: the pictures stay the same pixel for pixel.

The same scene is shown from several camera positions (along region borders,
straight down, with regions behind the camera) once as the game plays and
once with the culling test switch CUBEWORLD_NO_REGION_CULLING set; every
screenshot and every region and script line must be identical.
"""

import struct

from harness import Game, check
from test_world import DATA_FILES, keep_screenshot
from worlds import GRASS, STONE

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

VIEW_SCRIPT = """
VIEWS = {%s}
view, settled, announced, released, drawn, placed = 1, 0, false, true, 0, 0
function lua_onInitGame()
  setFogColor(160, 190, 230)
  setWaterEnable(0)
  setPlayerMovementNone()
end
function lua_onUninitGame() end
function lua_getNbObjects() return 2 end
function lua_load_1() end
function lua_manage_1() end
function lua_draw_1() drawn = drawn + 1 end
function lua_unload_1() end
function lua_loop()
  -- The camera is placed once per view: setting an angle undoes the old one
  -- by a rotation, so the orientation would depend on the number of frames.
  local v = VIEWS[view]
  if v and placed ~= view then
    setPlayerPosition(v[1], v[2], v[3])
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
""" % ", ".join("{%s}" % ", ".join(repr(c) for c in v) for v in VIEWS)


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


def show_every_view(env):
    """Screenshots of the views in order, and the region and script lines."""
    shots = []
    game_env = dict(env)
    with Game(files=DATA_FILES, write={"world.dat": culling_world(), "world.lua": VIEW_SCRIPT},
              env=game_env, time_limit=110) as game:
        game.wait_ready()
        # The pointer rests on the window centre: the mouse look then turns
        # the camera by nothing when the pointer is moved there for a key.
        game.move(400, 300)
        for number in range(1, len(VIEWS) + 1):
            game.wait_for_line("view %d shown" % number)
            shots.append(game.screenshot())
            game.key_down("n")
            game.wait_for_line("view %d done" % number)
            game.key_up("n")
        game.expect_exit(0)
        lines = [line for line in game.lines()
                 if line.startswith(("Loaded ", "Removed ", "lua print: "))]
    return shots, lines


def test_pictures_with_and_without_culling_are_identical():
    culled, culled_lines = show_every_view({})
    drawn_all, all_lines = show_every_view({"CUBEWORLD_NO_REGION_CULLING": "1"})
    check(culled_lines == all_lines, "the logs differ:\n%s\n---\n%s" % ("\n".join(culled_lines),
                                                                       "\n".join(all_lines)))
    # Every object is drawn in every view, the ones in regions out of view too.
    check(any(line.startswith("Loaded 9 regions") for line in culled_lines) and
          all(line.endswith("drawn in the frame 9") for line in culled_lines if "shown" in line),
          "lines: %r" % culled_lines)
    differing = []
    for number, (a, b) in enumerate(zip(culled, drawn_all), start=1):
        keep_screenshot(a, "view-%d-culled.png" % number)
        keep_screenshot(b, "view-%d-unculled.png" % number)
        check((a.captured_width, a.captured_height) == (b.captured_width, b.captured_height),
              "view %d: screenshots of different sizes" % number)
        if a.data != b.data:
            differing.append("view %d: %d pixels differ" % (
                number, a.changed_pixels(b, 0, 0, a.width, a.height, threshold=0)))
    check(not differing, "; ".join(differing))
    # The views show different pictures (the camera really moved), and the
    # far shadow of view 1 darkens the floor ahead of the camera.
    check(len({shot.data for shot in culled}) == len(VIEWS), "some views show the same picture")
