"""While the camera moves, regions about to come into range are built ahead,
in frames whose region pass built nothing; the first frame that draws such a
region then only finishes it. Nothing shown or logged may change: the camera
flies across the frame benchmark's hills (whose stone, dirt and sand take
random texture offsets) with and without the test switch
CUBEWORLD_NO_BUILD_AHEAD, and the region lines in their order among the
frames' lines and the screenshots taken where the camera stops must be
identical.
"""

from harness import Game, check
from test_culling import hills_world
from test_world import DATA_FILES, keep_screenshot

# Legs of the flight: frames, x step per frame, camera pitch. The camera
# starts at the benchmark's still view, looks along +x and stops after each
# leg until the screenshot is taken.
LEGS = [(48, 20.0, -20.0), (48, 20.0, -20.0), (24, -20.0, -8.0)]

FLIGHT_SCRIPT = """
LEGS = {%s}
leg, frame, x, settled, announced, released, placed = 1, 0, 1600, 0, false, true, 0
function lua_onInitGame()
  setFogColor(160, 190, 230)
  setWaterEnable(0)
  setPlayerMovementNone()
end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  local l = LEGS[leg]
  -- The angle is set once per leg: setting it undoes the old one by a
  -- rotation, so the orientation would depend on the number of frames.
  if l and placed ~= leg then
    setCameraAngleAndDistance(l[3], -90, 0.5)
    placed = leg
  end
  if l and frame < l[1] then
    frame = frame + 1
    x = x + l[2]
  end
  setPlayerPosition(x, 300, 3200)
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  print("frame " .. leg .. " " .. frame .. " at " .. x)
  local down = getKey("n") == 1
  if not down then released = true end
  if leg > #LEGS then
    if released then quitGame() end
    return
  end
  if frame < l[1] then return end
  -- Each stop is announced once drawn a few times (the screen shows the
  -- previous frame); a held "n" moves on once it was released.
  if released then settled = settled + 1 end
  if settled >= 4 and not announced then
    print("stop " .. leg .. " shown")
    announced = true
  elseif announced and down then
    print("stop " .. leg .. " done")
    leg, frame, settled, announced, released = leg + 1, 0, 0, false, false
  end
end
"""


def flight_script():
    return FLIGHT_SCRIPT % ", ".join("{%d, %r, %r}" % leg for leg in LEGS)


def fly(world, env):
    """Screenshots at the stops, and the frame and region lines in order."""
    shots = []
    with Game(files=DATA_FILES, write={"world.dat": world, "world.lua": flight_script()}, env=env,
              time_limit=110) as game:
        game.wait_ready()
        game.move(400, 300)
        for number in range(1, len(LEGS) + 1):
            game.wait_for_line("stop %d shown" % number)
            shots.append(game.screenshot())
            game.key_down("n")
            game.wait_for_line("stop %d done" % number)
            game.key_up("n")
        game.expect_exit(0)
        # Frames repeat at a stop until the key arrives: their count depends
        # on the machine, so repeated frame lines are kept once.
        lines = []
        for line in game.lines():
            if not line.startswith(("Loaded ", "Removed ", "lua print: frame ")):
                continue
            if not lines or line != lines[-1]:
                lines.append(line)
    return shots, lines


def test_regions_built_ahead_show_and_log_as_built_when_first_drawn():
    world = hills_world()
    ahead_shots, ahead_lines = fly(world, {})
    plain_shots, plain_lines = fly(world, {"CUBEWORLD_NO_BUILD_AHEAD": "1"})
    check(ahead_lines == plain_lines, "the logs differ with and without building ahead:\n%s\n---\n%s" % (
        "\n".join(ahead_lines), "\n".join(plain_lines)))
    # The flight crosses region borders: regions come and go on the way.
    check(sum(line.startswith("Loaded ") for line in plain_lines) >= 4 and
          any(line.startswith("Removed ") for line in plain_lines), "lines: %r" % plain_lines)
    differing = []
    for number, (a, b) in enumerate(zip(ahead_shots, plain_shots), start=1):
        keep_screenshot(a, "build-ahead-stop-%d.png" % number)
        keep_screenshot(b, "build-ahead-stop-%d-plain.png" % number)
        if a.data != b.data:
            differing.append("stop %d: %d pixels differ" % (number, a.changed_pixels(b, 0, 0, a.width, a.height,
                                                                                      threshold=0)))
    check(not differing, "; ".join(differing))
    check(len({shot.data for shot in ahead_shots}) == len(LEGS), "some stops show the same picture")
