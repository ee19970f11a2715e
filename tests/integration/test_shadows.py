"""Static shadows computed by the engine's own tool, on screen with cube shadows on and gone with them off."""

import os
import subprocess
import tempfile

import harness
from harness import Game, check, shown_fraction
from test_world import DATA_FILES, keep_screenshot
from worlds import GRASS, STONE, world_file

# The camera looks down on the floor from above the player; the tower's
# shadow runs from its foot towards the camera and to the right.
SCRIPT = """
function lua_onInitGame() setFogColor(160, 190, 230) end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  setPlayerMovementNone()
  setPlayerPosition(75, 0, 75)
  setCameraAngleAndDistance(-50, 0, 110)
  clearBackground()
  draw3DWorld()
  draw2DWorld()
end
"""

# Window pixels: inside the shadow strip, and on the open floor.
IN_SHADOW = (399, 319, 411, 331)
OPEN_FLOOR = (574, 494, 586, 506)


# The menu pictures are 1024 x 1024; the options picture is opaque beyond
# the 800 x 600 window too, so only about a third of it can be on screen.
MENU_SHOWN = {"main_menu": 0.9, "options_menu": 0.3}


def menu_shown(image, picture):
    return shown_fraction(image, "menus/%s.png" % picture) >= MENU_SHOWN[picture]


def wait_for_menu(game, picture):
    game.wait_for_screen(lambda image: menu_shown(image, picture), "the %s picture" % picture)


def tower_world():
    """A 200 x 10 x 200 grass floor under the origin and a stone tower 200 high on it."""
    return world_file([STONE, GRASS], {
        (1, 0, 1): [((100.0, -5.0, 100.0), (200.0, 10.0, 200.0), 1)],   # region (0, -1, 0)
        (1, 1, 1): [((45.0, 100.0, 45.0), (10.0, 200.0, 10.0), 0)],     # region (0, 0, 0)
    })


def baked(world):
    """The world file after the world_shadows tool (built beside the game)."""
    binary = os.environ.get("CUBEWORLD_BIN") or harness.DEFAULT_BIN
    tool = os.path.join(os.path.dirname(binary), "world_shadows")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "world.dat")
        with open(path, "wb") as f:
            f.write(world)
        run = subprocess.run([tool, path], capture_output=True, timeout=60)
        log = run.stdout.decode(errors="replace")
        check(run.returncode == 0, "world_shadows failed:\n%s\n%s" % (log, run.stderr.decode(errors="replace")))
        for line in ("Calculating shadows ... please wait ...", "Region 1x0x1 =", "Region 1x1x1 =",
                     "... calculating shadows done."):
            check(line in log.splitlines(), "no line %r in the tool's log:\n%s" % (line, log))
        with open(path, "rb") as f:
            return f.read()


def test_tower_shadow_shows_with_cube_shadows_on_and_not_off():
    with Game(files=DATA_FILES, write={"world.dat": baked(tower_world()), "world.lua": SCRIPT}) as game:
        game.wait_ready()
        game.wait_for_line("Loaded 2 regions (7 VBO, ")

        def shadowed(image):
            return image.mean_brightness(*IN_SHADOW) < 0.7 * image.mean_brightness(*OPEN_FLOOR)

        on = game.wait_for_screen(shadowed, "the tower's shadow on the floor")
        keep_screenshot(on, "cube-shadows-on.png")
        # Options menu: "cube shadows off", back to the main menu, resume;
        # each step waits for its menu on screen.
        game.key("Escape")
        wait_for_menu(game, "main_menu")
        game.click(100, 280)
        wait_for_menu(game, "options_menu")
        game.click(100, 475)
        # A frame handles its keys before its clicks: the click must be
        # taken before the Escape is sent.
        game.wait_handled()
        game.key("Escape")
        wait_for_menu(game, "main_menu")
        game.click(100, 180)
        # The regions are built again without shadow triangles.
        game.wait_for_line("Loaded 2 regions (6 VBO, 48 vertices)")
        off = game.wait_for_screen(lambda image: not menu_shown(image, "main_menu") and not shadowed(image),
                                   "the floor without the shadow")
        keep_screenshot(off, "cube-shadows-off.png")
        shadow_on, shadow_off = on.mean_brightness(*IN_SHADOW), off.mean_brightness(*IN_SHADOW)
        floor_on, floor_off = on.mean_brightness(*OPEN_FLOOR), off.mean_brightness(*OPEN_FLOOR)
        check(shadow_off > 1.5 * shadow_on, "shadow patch %.1f with shadows, %.1f without" % (shadow_on, shadow_off))
        check(abs(floor_on - floor_off) < 3, "open floor %.1f with shadows, %.1f without" % (floor_on, floor_off))
        game.key("Escape", "q")
        game.expect_exit(0)
