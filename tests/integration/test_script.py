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
    # (what, world.lua contents or None for a missing file, text the report must hold)
    ("missing file", None, "Message: lua ('in file world.lua'): cannot open world.lua"),
    ("syntax error", "function lua_loop(", "Message: lua ('in file world.lua'): world.lua:1:"),
    ("runtime error at top level", "local x = nil\nx.y = 1",
     "Message: lua ('in file world.lua'): world.lua:2: attempt to index local 'x'"),
    ("precompiled chunk", "\033Lua\x51\x00", "Message: lua ('in file world.lua'): world.lua: precompiled"),
    ("no start callback", "function lua_loop() end",
     "Message: lua ('calling function lua_onInitGame'): attempt to call a nil value"),
    ("failing loop", script(loop="local t = nil t()"),
     "Message: lua ('calling function lua_loop'): world.lua:5: attempt to call local 't'"),
    ("string library", script(init='local s = string.format("%d", 1)'),
     "Message: lua ('calling function lua_onInitGame'): world.lua:2: attempt to index global 'string'"),
    ("number of objects is nil", script(nb_objects="return nil", loop="draw2DWorld()"),
     "Condition: lua_isnumber(lua, -1)"),
    ("wrong argument count", script(loop="drawText(1, 2)"), "Condition: argc == 3"),
    ("red above 255", script(loop="setColor(255.6, 0, 0, 0)"),
     "Condition: r < 256 && g < 256 && b < 256 && a < 256"),
    ("negative alpha", script(loop="setColor(0, 0, 0, -1)"), "Condition: r >= 0 && g >= 0 && b >= 0 && a >= 0"),
    ("text argument nil", script(loop="drawText(nil, 1, 2)"), "Condition: lua_isstring(lua, 1)"),
    ("stale sprite handle", script(loop='local s = load2DSprite("loading.png") unload2DSprite(s) '
                                        'draw2DSprite(s, 0, 0)'), "Condition: spritep != 0"),
    ("false assert", script(init="assert(0.4)"), "Message: An assert condition into lua script was false."),
    ("boolean assert", script(init="assert(1 == 1)"), "Condition: lua_tointeger(lua, 1)"),
    ("getKey of two letters", script(loop='getKey("ab")'), "Condition: chars.size() == 1"),
    ("no current object", script(loop="getCurrentObjectPosition()"), "Condition: currentObject != NULL"),
]


def test_script_errors_end_with_their_report():
    for what, source, expected in CASES:
        write = {"world.dat": two_region_world()}
        if source is not None:
            write["world.lua"] = source
        with Game(files=DATA_FILES, write=write, window_size=None) as game:
            game.expect_exit(1)
            check(expected in game.stderr, "%s: the report lacks %r:\n%s" % (what, expected, game.stderr))
            check(game.stderr.startswith("ERROR : The program aborted unexpectedly."),
                  "%s: stderr does not start with the report:\n%s" % (what, game.stderr))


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
