"""The player in a small world: standing, walking into a wall, jumping, zooming."""

import re
import time

from harness import Game, check, scaled
from test_world import DATA_FILES, keep_screenshot
from worlds import GRASS, STONE, world_file

# A grass floor of four slabs around the origin (one per region) and a stone
# wall across z = -60 .. -70, 30 units high.
PLAYER_WORLD = world_file(
    [STONE, GRASS],
    {
        (1, 0, 1): [((50.0, -5.0, 50.0), (100.0, 10.0, 100.0), 1)],
        (0, 0, 1): [((-50.0, -5.0, 50.0), (100.0, 10.0, 100.0), 1)],
        (1, 0, 0): [((50.0, -5.0, -50.0), (100.0, 10.0, 100.0), 1)],
        (0, 0, 0): [((-50.0, -5.0, -50.0), (100.0, 10.0, 100.0), 1)],
        (1, 1, 0): [((50.0, 15.0, -65.0), (100.0, 30.0, 10.0), 0)],
        (0, 1, 0): [((-50.0, 15.0, -65.0), (100.0, 30.0, 10.0), 0)],
    })

# Prints the position as "x y z" (integers) and the camera distance every
# 10 frames; the camera looks along -z, so 'e' walks towards the wall.
PLAYER_SCRIPT = """
frames = 0
function lua_onInitGame() setPlayerPosition(10, 0, 10) end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frames = frames + 1
  local ax, ay, distance = getCameraAngleAndDistance()
  setCameraAngleAndDistance(-10, 0, distance)
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  if frames % 10 == 0 then
    local x, y, z = getPlayerPosition()
    print("pos " .. x .. " " .. y .. " " .. z .. " " .. distance)
  end
end
"""

POSITION = re.compile(r"^lua print: pos (\S+) (\S+) (\S+) (\S+)$")


def last_state(game):
    """The last printed (x, y, z, camera distance)."""
    for line in reversed(game.lines()):
        m = POSITION.match(line)
        if m:
            return tuple(float(v) for v in m.groups())
    return None


def wait_for_state(game, predicate, what, timeout=20):
    deadline = time.monotonic() + scaled(timeout)
    while time.monotonic() < deadline:
        game.wait_for_line(POSITION, timeout=timeout)
        state = last_state(game)
        if predicate(state):
            return state
    check(False, "%s: last state %s" % (what, last_state(game)))


def player_game(**kwargs):
    return Game(files=DATA_FILES, write={"world.dat": PLAYER_WORLD, "world.lua": PLAYER_SCRIPT}, **kwargs)


def test_player_stands_walks_to_the_wall_and_stops():
    with player_game() as game:
        game.wait_ready()
        game.move(400, 300)  # the window centre: the mouse look turns nothing
        standing = wait_for_state(game, lambda s: s[1] == 0.0, "the player lands on the floor")
        check(abs(standing[0] - 10) < 1 and abs(standing[2] - 10) < 1, "moved without keys: %s" % (standing,))
        keep_screenshot(game.screenshot(), "standing.png")
        # 'e' stays down until two states in a row (ten frames apart) show
        # the player standing at the wall, or it has walked through it.
        previous = [None]

        def stopped_at_the_wall(state):
            still = previous[0] is not None and state[2] == previous[0][2]
            previous[0] = state
            return (still and state[2] < -40) or state[2] < -61

        stopped = game.hold("e", lambda: wait_for_state(game, stopped_at_the_wall, "the player stops at the wall",
                                                        timeout=40))
        keep_screenshot(game.screenshot(), "at-the-wall.png")
        check(-60 <= stopped[2] <= -55, "not stopped by the wall: %s" % (stopped,))
        check(stopped[1] == 0.0, "left the floor: %s" % (stopped,))
        game.key("Escape", "q")
        game.expect_exit(0)


def test_o_and_p_change_the_camera_distance():
    with player_game() as game:
        game.wait_ready()
        game.move(400, 300)
        wait_for_state(game, lambda s: s[3] == 30.0, "the start distance")
        game.key("p", "p")
        wait_for_state(game, lambda s: s[3] == 40.0, "two steps out")
        game.key("o")
        wait_for_state(game, lambda s: s[3] == 35.0, "one step in")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_jump_plays_the_jump_sound():
    with player_game(sound_capture=True) as game:
        game.wait_ready()
        game.move(400, 300)
        wait_for_state(game, lambda s: s[1] == 0.0, "the player lands on the floor")
        # The jump reads the held key: it must stay down for a few frames.
        game.key_down("space")
        wait_for_state(game, lambda s: s[1] > 10, "the player rises")
        game.key_up("space")
        # A frame's fall that would reach into the floor is not taken, so the
        # player comes to rest up to one frame's fall above it: about 1.5 units
        # at the longest frame step (0.1 s), as on a slow test machine.
        wait_for_state(game, lambda s: 0.0 <= s[1] < 2.0, "the player lands again")
        game.key("Escape", "q")
        game.expect_exit(0)
        stats = game.sound_stats()
        check(stats.get("Maximum amplitude", 0) > 0.1, "the jump was not heard: %s" % stats)
