"""A world file and a game script on screen: regions, sky, fog, water."""

import os

from harness import Game, check
from worlds import STONE, two_region_world, world_file

# Everything the engine reads at start, except the world and the script.
DATA_FILES = ["default_font.png", "menus", "whiteTexture.png", "loading.png", "skybox", "water.png",
              "black_semi_transparent.png", "cube_textures", "cube_shadowed_textures", "obj_player", "sound"]

DRAWING_SCRIPT = """
frames = 0
function lua_onInitGame() setFogColor(160, 190, 230) end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frames = frames + 1
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  %s
end
"""


def keep_screenshot(image, name):
    """Screenshots a person may want to look at go with the case's artifacts."""
    folder = os.environ.get("CUBEWORLD_ARTIFACTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        image.save(os.path.join(folder, name))


def world_game(extra_loop="", world=None):
    return Game(files=DATA_FILES,
                write={"world.dat": world or two_region_world(), "world.lua": DRAWING_SCRIPT % extra_loop})


def test_first_draw_loads_the_regions_of_the_world():
    with world_game() as game:
        game.wait_ready()
        game.wait_for_line("Loaded 2 regions (4 VBO, 48 vertices)")
        # The line is written while the first frame is drawn, before it shows.
        # The sky box at the top of the picture is blue; the grass slab below the
        # player differs from it.

        def sky_at_top(image):
            r, g, b = image.pixel(400, 20)
            return b > r + 30

        image = game.wait_for_screen(sky_at_top, "blue sky at the top")
        r, g, b = image.pixel(400, 20)
        keep_screenshot(image, "two-region-world.png")
        low = image.pixel(400, 560)
        check(low != (r, g, b), "the lower half shows only sky")
        # Left of the slab the water shows its own colour, not the fog's.
        wr, wg, wb = image.pixel(150, 520)
        check(wg > wr + 40 and wb > wr + 40, "no water colour at (150, 520): %s" % ((wr, wg, wb),))
        game.key("Escape")
        game.key("q")
        game.expect_exit(0)


def test_moving_away_frees_the_region_buffers():
    # After 20 frames the player is carried far away: both regions lose their
    # buffers in the next management pass.
    script = "if frames == 20 then setPlayerMovementNone() setPlayerPosition(9000, 0, 9000) end"
    with world_game(script) as game:
        game.wait_ready()
        game.wait_for_line("Loaded 2 regions (4 VBO, 48 vertices)")
        game.wait_for_line("Removed 2 regions")
        game.key("Escape")
        game.key("q")
        game.expect_exit(0)


def test_fullscreen_picture_hides_the_world_from_the_next_frame():
    script = 'if frames == 10 then shown = load2DSprite("loading.png") end\n' \
             '  if shown then drawSpriteFullscreen(shown) end\n' \
             '  if frames == 40 then print(isCollidingPoint(50, -5, 50)) quitGame() end'
    with world_game(script) as game:
        game.wait_ready()
        game.wait_for_line("lua print: 1")
        # The world script never unloads its sprite: the end-of-run check stops it.
        game.expect_exit(1)
        check("Condition: sprites.size() == 0" in game.stderr, "no sprite check at the end:\n" + game.stderr)


def test_fog_colour_then_clear_background_uses_the_new_colour():
    script = "setFogColor(250, 20, 10) clearBackground()"
    source = DRAWING_SCRIPT.replace("  clearBackground()\n  draw3DWorld()\n  draw2DWorld()\n", "") % script
    with Game(files=DATA_FILES, write={"world.dat": two_region_world(), "world.lua": source}) as game:
        game.wait_ready()
        image = game.wait_for_screen(lambda i: i.pixel(400, 300) == (250, 20, 10), "the new clear colour")
        keep_screenshot(image, "clear-colour.png")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_under_water_the_screen_is_tinted_blue():
    # The player stands on a slab far below the water surface (y = -1 .. -3).
    world = world_file([STONE], {(1, 0, 1): [((50.0, -205.0, 50.0), (100.0, 10.0, 100.0), 0)]})
    with world_game("setCameraAngleAndDistance(0, 0, 1)", world=world) as game:
        game.wait_ready()
        game.wait_for_line("Loaded 1 regions (1 VBO, 24 vertices)")
        # The tint (0, 104, 255, 128) over the stone slab and the sky box below.
        image = game.wait_for_screen(lambda i: i.pixel(400, 450)[2] > i.pixel(400, 450)[0] + 60,
                                     "a blue tint below the water")
        keep_screenshot(image, "under-water.png")
        game.key("Escape", "q")
        game.expect_exit(0)
