"""--watch: a change of world.lua reloads it in the running game; a script
error is shown over the last picture and pauses the game until the next
change; the menus still work."""

import os

from harness import Game, check
from worlds import GRASS, STONE, world_file
from test_world import DATA_FILES

# A script that clears the screen with its own colour and names itself on
# the console at its start, its end and (once) in its loop.
COLOURED = """
function lua_onInitGame() print("%(name)s starts") end
function lua_onUninitGame() print("%(name)s ends") end
function lua_getNbObjects() return 1 end
looped = false
function lua_loop()
  if not looped then print("%(name)s loops") looped = true end
  setFogColor(%(rgb)s) clearBackground()
  %(error)s
end
function lua_load_0() print("%(name)s loads type 0") end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() print("%(name)s unloads type 0") end
"""

FIRST = {"name": "first", "rgb": "200, 40, 40", "error": ""}
SECOND = {"name": "second", "rgb": "40, 40, 200", "error": ""}
# Line 9 of the loop fails at every call.
BROKEN = {"name": "broken", "rgb": "40, 200, 40", "error": "local t = nil t.x = 1"}
BROKEN_MESSAGE = "lua ('calling function lua_loop'): world.lua:9: attempt to index local 't' (a nil value)"
FIXED = {"name": "fixed", "rgb": "200, 120, 200", "error": ""}

# The first line of the error screen is drawn in this yellow, the error
# text in white, over the darkened last picture.
TITLE_AREA = (12, 12, 300, 30)
TEXT_AREA = (12, 56, 500, 70)


# The two regions of the test world and one script object near the start.
WORLD = world_file([STONE, GRASS], {(1, 0, 1): [((50.0, -5.0, 50.0), (100.0, 10.0, 100.0), 1)]},
                   {(1, 1, 1): [((20.0, 5.0, 20.0), 0)]})


FAILING_DRAW = """
function lua_onInitGame() end
function lua_onUninitGame() end
function lua_getNbObjects() return 1 end
function lua_loop() clearBackground() draw3DWorld() print("after the draw") end
function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() local t = nil t.x = 1 end
function lua_unload_0() end
"""


def coloured(fields):
    return COLOURED % fields


def replace_script(game, source, step):
    """Writes the new world.lua next to it and moves it into place in one
    step, with a modification time of its own, as an editor saving it."""
    path = os.path.join(game.dir, "world.lua")
    temporary = path + ".new"
    with open(temporary, "w") as f:
        f.write(source)
    stamp = os.stat(path).st_mtime_ns + step * 1000000000
    os.utime(temporary, ns=(stamp, stamp))
    os.replace(temporary, path)


def count_in(image, area, test):
    x0, y0, x1, y1 = area
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(image.pixel(x, y)))


def yellow(p):
    return p[0] > 170 and p[1] > 150 and p[0] - p[2] > 90


def white(p):
    return min(p) > 180


def error_shown(image):
    return count_in(image, TITLE_AREA, yellow) > 60 and count_in(image, TEXT_AREA, white) > 60


def cleared_with(rgb):
    wanted = [int(c) for c in rgb.split(",")]
    return lambda image: all(abs(a - b) < 8 for a, b in zip(image.pixel(400, 500), wanted))


def test_a_change_reloads_an_error_pauses_and_the_fix_reloads():
    write = {"world.dat": WORLD, "world.lua": coloured(FIRST)}
    with Game(files=DATA_FILES, write=write, args=["--watch"]) as game:
        game.wait_ready()
        game.wait_for_line("lua print: first loads type 0")
        game.wait_for_line("lua print: first loops")
        game.wait_for_screen(cleared_with(FIRST["rgb"]), "the first script's colour")

        replace_script(game, coloured(SECOND), 1)
        # The old script's end and unloads, then the new one's start; its
        # object type is loaded again at its next use.
        for line in ("==== Reload script file", "lua print: first ends", "lua print: first unloads type 0",
                     "Loading script 'world.lua' ... done.", "lua print: second starts", "==== Script file reloaded",
                     "lua print: second loads type 0", "lua print: second loops"):
            game.wait_for_line(line)
        game.wait_for_screen(cleared_with(SECOND["rgb"]), "the second script's colour")

        replace_script(game, coloured(BROKEN), 2)
        game.wait_for_line("lua print: broken starts")
        game.wait_for_line(BROKEN_MESSAGE, stream="stderr")
        game.wait_for_line("  world.lua:9: in function <world.lua:6>", stream="stderr")
        game.wait_for_screen(error_shown, "the error over the last picture")
        # Paused: the loop ran once, and keys reach no script and no player.
        game.key("e", "Left")
        game.screen_holds(error_shown, "the error while paused")
        check(game.stdout.count("lua print: broken loops") == 1, "the broken loop ran again:\n" + game.stdout)
        check(game.running(), "the error ended the program")

        replace_script(game, coloured(FIXED), 3)
        for line in ("==== Reload script file", "lua print: broken ends", "lua print: broken unloads type 0",
                     "lua print: fixed starts", "==== Script file reloaded", "lua print: fixed loads type 0",
                     "lua print: fixed loops"):
            game.wait_for_line(line)
        game.wait_for_screen(lambda image: cleared_with(FIXED["rgb"])(image) and not error_shown(image),
                             "the fixed script's colour without the error")
        game.key("Escape")
        game.wait_handled()
        game.key("q")
        game.expect_exit(0)
        check(game.stdout.count("==== Reload script file") == 4, "not one reload per change:\n" + game.stdout)


def test_errors_at_load_at_the_start_and_past_the_time_limit_pause_and_the_menus_still_quit():
    # A syntax error at the start, then a loop that never ends: both are
    # shown, neither ends the program.
    write = {"world.dat": WORLD, "world.lua": "function lua_loop("}
    with Game(files=DATA_FILES, write=write, args=["--watch", "--script-time-limit", "0.5"]) as game:
        game.wait_ready()
        game.wait_for_line("lua ('in file world.lua'): world.lua:1:", stream="stderr")
        game.wait_for_screen(error_shown, "the syntax error")
        # A start that fails after loading a sprite: the script is not ended,
        # the engine gives the sprite back at the next reload (else the end
        # of the run would report it).
        replace_script(game, coloured(FIRST).replace(
            'print("first starts")', 'kept = load2DSprite("loading.png") error("after the sprite")'), 1)
        game.wait_for_line("lua ('calling function lua_onInitGame'): world.lua:2: after the sprite", stream="stderr")
        replace_script(game, coloured(dict(FIRST, error="while true do end")), 2)
        game.wait_for_line("==== Gave back 1 models and sprites the old script still held")
        game.wait_for_line("lua ('calling function lua_loop'): world.lua:9: the call ran longer than the script time "
                           "limit of 0.5 s", stream="stderr")
        game.wait_for_screen(error_shown, "the stopped loop")
        # An engine function called with the wrong number of arguments.
        replace_script(game, coloured(dict(FIRST, error="drawText(1, 2)")), 3)
        game.wait_for_line("lua ('calling function lua_loop'): world.lua:9: drawText: wrong number of arguments "
                           "(argc == 3)", stream="stderr")
        # An object's draw function fails inside draw3DWorld: the rest of
        # lua_loop does not run.
        replace_script(game, FAILING_DRAW, 4)
        game.wait_for_line("lua ('calling function lua_draw_0'): world.lua:8: attempt to index local 't'",
                           stream="stderr")
        game.wait_for_screen(error_shown, "the failed draw")
        check("after the draw" not in game.stdout, "lua_loop went on after the failed draw:\n" + game.stdout)
        game.key("Escape")
        game.wait_handled()
        game.key("q")
        game.expect_exit(0)


# Mistakes an engine function finds in what the script gives it, each on
# line 9 of the loop, with the error they are kept as.
ENGINE_CHECKS = [
    ("setColor(0, 0, 0, 256)", "world.lua:9: setColor: r < 256 && g < 256 && b < 256 && a < 256"),
    ('local s = load2DSprite("loading.png") unload2DSprite(s) draw2DSprite(s, 0, 0)',
     "world.lua:9: draw2DSprite: spritep != 0"),
    ("assert(0)", "world.lua:9: assert: An assert condition into lua script was false. (lua_tointeger(lua, 1))"),
    ("drawText(nil, 10, 10)", "world.lua:9: drawText: lua_isstring(lua, 1)"),
]


def test_mistakes_found_by_engine_functions_are_shown_and_each_fix_reloads():
    write = {"world.dat": WORLD, "world.lua": coloured(FIRST)}
    with Game(files=DATA_FILES, write=write, args=["--watch"]) as game:
        game.wait_ready()
        game.wait_for_screen(cleared_with(FIRST["rgb"]), "the first script's colour")
        step = 0
        for number, (mistake, message) in enumerate(ENGINE_CHECKS):
            step += 1
            replace_script(game, coloured(dict(FIRST, name="broken%d" % number, error=mistake)), step)
            game.wait_for_line("lua ('calling function lua_loop'): " + message, stream="stderr")
            game.wait_for_line("  world.lua:9: in function <world.lua:6>", stream="stderr")
            # The screen showed the last fix without an error: this one is new.
            game.wait_for_screen(error_shown, "the error of %r" % mistake)
            check(game.running(), "%r ended the program" % mistake)
            fixed = dict(SECOND, name="fixed%d" % number)
            step += 1
            replace_script(game, coloured(fixed), step)
            game.wait_for_line("lua print: fixed%d loops" % number)
            game.wait_for_screen(lambda image: cleared_with(SECOND["rgb"])(image) and not error_shown(image),
                                 "the fix of %r without the error" % mistake)
        game.key("Escape")
        game.wait_handled()
        game.key("q")
        game.expect_exit(0)
