"""Script errors end the game with the exact report and status 1."""

import os
import stat
import tempfile

from harness import Game, check
from worlds import two_region_world
from test_world import DATA_FILES

CALLBACKS = """
function lua_onInitGame() %s end
function lua_onUninitGame() end
function lua_getNbObjects() %s end
function lua_loop() %s end
"""


def script(init="", nb_objects="return 0", loop=""):
    return CALLBACKS % (init, nb_objects, loop)


CASES = [
    # (what, world.lua contents or None for a missing file, text the report must hold,
    #  the line before the report that names the engine call, or None for none)
    ("missing file", None, "Message: lua ('in file world.lua'): cannot open world.lua", None),
    ("syntax error", "function lua_loop(", "Message: lua ('in file world.lua'): world.lua:1:", None),
    ("runtime error at top level", "local x = nil\nx.y = 1",
     "Message: lua ('in file world.lua'): world.lua:2: attempt to index local 'x'", None),
    ("precompiled chunk", "\033Lua\x51\x00", "Message: lua ('in file world.lua'): world.lua: precompiled", None),
    ("no start callback", "function lua_loop() end",
     "Message: lua ('calling function lua_onInitGame'): attempt to call a nil value", None),
    ("failing loop", script(loop="local t = nil t()"),
     "Message: lua ('calling function lua_loop'): world.lua:5: attempt to call local 't'", None),
    ("a library kept out", script(init='local t = os.time()'),
     "Message: lua ('calling function lua_onInitGame'): world.lua:2: attempt to index global 'os'", None),
    # Input events ask for the count outside any engine call: only the one
    # that draw2DWorld asks for is nil.
    ("number of objects is nil",
     script(nb_objects="if drawing then return nil end return 0", loop="drawing = true draw2DWorld()"),
     "Condition: lua_isnumber(lua, -1)", "lua: world.lua:5: in draw2DWorld: lua_isnumber(lua, -1)"),
    ("wrong argument count", script(loop="drawText(1, 2)"), "Condition: argc == 3",
     "lua: world.lua:5: in drawText: argc == 3"),
    ("wrong count through a local name, three lines down", script(loop="\n  local write = drawText\n  write(1)"),
     "Condition: argc == 3", "lua: world.lua:7: in drawText: argc == 3"),
    ("wrong count at the top level", "local x = 1\nsetColor(1, 2)", "Condition: argc == 4",
     "lua: world.lua:2: in setColor: argc == 4"),
    ("red above 255", script(loop="setColor(255.6, 0, 0, 0)"),
     "Condition: r < 256 && g < 256 && b < 256 && a < 256",
     "lua: world.lua:5: in setColor: r < 256 && g < 256 && b < 256 && a < 256"),
    ("negative alpha", script(loop="setColor(0, 0, 0, -1)"), "Condition: r >= 0 && g >= 0 && b >= 0 && a >= 0",
     "lua: world.lua:5: in setColor: r >= 0 && g >= 0 && b >= 0 && a >= 0"),
    ("text argument nil", script(loop="drawText(nil, 1, 2)"), "Condition: lua_isstring(lua, 1)",
     "lua: world.lua:5: in drawText: lua_isstring(lua, 1)"),
    ("stale sprite handle", script(loop='local s = load2DSprite("loading.png") unload2DSprite(s) '
                                        'draw2DSprite(s, 0, 0)'), "Condition: spritep != 0",
     "lua: world.lua:5: in draw2DSprite: spritep != 0"),
    ("missing sprite picture", script(init='load2DSprite("absent.png")'), "absent.png",
     "lua: world.lua:2: in load2DSprite: "),
    ("false assert", script(init="assert(0.4)"), "Message: An assert condition into lua script was false.",
     "lua: world.lua:2: in assert: lua_tointeger(lua, 1)"),
    ("boolean assert", script(init="assert(1 == 1)"), "Condition: lua_tointeger(lua, 1)",
     "lua: world.lua:2: in assert: lua_tointeger(lua, 1)"),
    ("getKey of two letters", script(loop='getKey("ab")'), "Condition: chars.size() == 1",
     "lua: world.lua:5: in getKey: chars.size() == 1"),
    ("no current object", script(loop="getCurrentObjectPosition()"), "Condition: currentObject != NULL",
     "lua: world.lua:5: in getCurrentObjectPosition: currentObject != NULL"),
]

REPORT_START = "ERROR : The program aborted unexpectedly."


def test_script_errors_end_with_their_report():
    for what, source, expected, position in CASES:
        write = {"world.dat": two_region_world()}
        if source is not None:
            write["world.lua"] = source
        with Game(files=DATA_FILES, write=write, window_size=None) as game:
            game.expect_exit(1)
            err = game.stderr
            check(expected in err, "%s: the report lacks %r:\n%s" % (what, expected, err))
            before = err[:err.find(REPORT_START)] if REPORT_START in err else err
            if position is None:
                check(before == "", "%s: stderr does not start with the report:\n%s" % (what, err))
            else:
                check(before.startswith(position) and before.count("\n") == 1,
                      "%s: not one line %r before the report:\n%s" % (what, position, err))


def test_a_sprite_left_loaded_names_its_file():
    source = script(init='kept = load2DSprite("loading.png") other = load2DSprite("")', loop="quitGame()")
    with Game(files=DATA_FILES, write={"world.dat": two_region_world(), "world.lua": source},
              window_size=None) as game:
        game.expect_exit(1)
        err = game.stderr
        before = err[:err.find(REPORT_START)]
        check(before == "sprite still loaded at the end: 'loading.png'\n"
                        "sprite still loaded at the end: 'whiteTexture.png'\n",
              "the sprites left loaded are not named before the report:\n" + err)
        check("Condition: sprites.size() == 0\n" in err, err)


# A top level that keeps every table it makes: memory runs out in small
# blocks, so nothing is left when the error is reported.
MEMORY_EATER = "local list = nil\nwhile true do list = {list} end\n"
# What the address-space limit leaves the script beyond what the program
# holds when its script starts.
SCRIPT_MEMORY_BYTES = 256 << 20


def plain_binary():
    """The program without AddressSanitizer (which cannot run under an
    address-space limit)."""
    binary = os.environ.get("CUBEWORLD_PLAIN_BIN")
    check(binary and os.access(binary, os.X_OK), "CUBEWORLD_PLAIN_BIN is not set (run through ctest)")
    return binary


def address_space_at_script_start(binary, write):
    """The program's peak address space (bytes) while world.lua's top level runs."""
    write = dict(write, **{"world.lua": 'print("top level") while true do end'})
    with Game(files=DATA_FILES, write=write, window_size=None, binary=binary) as game:
        game.wait_for_line("lua print: top level")
        with open("/proc/%d/status" % game.process.pid) as status:
            peak = [int(line.split()[1]) for line in status if line.startswith("VmPeak:")]
        game.kill()
    check(len(peak) == 1, "no VmPeak line")
    return peak[0] * 1024


def test_script_out_of_memory_ends_with_the_report():
    binary = plain_binary()
    write = {"world.dat": two_region_world()}
    limit = address_space_at_script_start(binary, write) + SCRIPT_MEMORY_BYTES
    with tempfile.TemporaryDirectory(prefix="cubeworld-limit-") as folder:
        wrapper = os.path.join(folder, "limited")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\nexec prlimit --as=%d -- "%s" "$@"\n' % (limit, os.path.abspath(binary)))
        os.chmod(wrapper, stat.S_IRWXU)
        write["world.lua"] = MEMORY_EATER
        with Game(files=DATA_FILES, write=write, window_size=None, binary=wrapper) as game:
            game.expect_exit(1)
            expected = "Message: lua ('in file world.lua'): not enough memory\n"
            check(game.stderr.startswith("ERROR : The program aborted unexpectedly.") and expected in game.stderr,
                  "no report of the memory error:\n" + game.stderr)


def test_script_api_rounding_and_values():
    source = script(init="""
      assert(0.6)
      print(2.5)
      print(2.7)
      print("abc")
      setGlobalVar("g", -2.7) print(getGlobalVar("g"))
      print(addToGlobalVar("new", 5.9))
      print(getGlobalVar("missing"))
      setPlayerSpeed(100, 0, 0) local f = getPlayerSpeed() print(f)
      startCubeCreation(-5, 25, 19) local done, sx, sy, sz = manageCubeCreation() print(sx + sy * 10 + sz * 100)
      quitGame()""")
    with Game(files=DATA_FILES, write={"world.dat": two_region_world(), "world.lua": source}) as game:
        game.expect_exit(0)
        printed = [line[len("lua print: "):] for line in game.lines() if line.startswith("lua print: ")]
        check(printed == ["2", "3", "abc", "-2", "5", "0", "100", "120"], "printed: %r" % printed)


# Scripts past their limits, without any address-space limit: each ends with
# the report and status 1. (what, world.lua, switches, the report's message,
# run on the program without sanitizers)
LIMIT_CASES = [
    ("endless loop, the default limit", script(loop="while true do end"), [],
     "Message: lua ('calling function lua_loop'): world.lua:5: the call ran longer than the script time limit "
     "of 10 s\n", False),
    ("endless loop at the start", script(init="while true do end"), ["--script-time-limit", "1"],
     "Message: lua ('calling function lua_onInitGame'): world.lua:2: the call ran longer than the script time "
     "limit of 1 s\n", False),
    ("endless loop that catches its stop", script(loop="while true do pcall(function() while true do end end) end"),
     ["--script-time-limit=0.5"],
     "Message: lua ('calling function lua_loop'): world.lua:5: the call ran longer than the script time limit "
     "of 0.5 s\n", False),
    ("string doubling", script(loop="local s = 'x' while true do s = s .. s end"), ["--script-memory-limit", "64"],
     "Message: lua ('calling function lua_loop'): not enough memory\n", False),
    ("string doubling, the default budget", script(loop="local s = 'x' while true do s = s .. s end"), [],
     "Message: lua ('calling function lua_loop'): not enough memory\n", True),
]


def test_scripts_past_their_limits_end_with_the_report():
    for what, source, args, expected, plain in LIMIT_CASES:
        write = {"world.dat": two_region_world(), "world.lua": source}
        binary = plain_binary() if plain else None
        with Game(files=DATA_FILES, write=write, args=args, binary=binary, time_limit=90) as game:
            game.expect_exit(1, timeout=80)
            err = game.stderr
            check(err.startswith(REPORT_START) and expected in err, "%s: no report of the limit:\n%s" % (what, err))
