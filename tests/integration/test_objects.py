"""Script objects and game saves, driven by world scripts."""

import os
import struct

from harness import Game, check
from test_world import DATA_FILES
from worlds import GRASS, STONE, two_region_world, world_file

# Two objects of type 1 and one of type 3 on the grass slab (region (0, -1, 0)
# is table cell (1, 0, 1) only for zones; the objects at y >= 0 are in (0, 0, 0)).
OBJECT_WORLD = world_file(
    [STONE, GRASS],
    {(1, 0, 1): [((50.0, -5.0, 50.0), (100.0, 10.0, 100.0), 1)]},
    {(1, 1, 1): [((20.0, 5.0, 20.0), 1), ((40.0, 5.0, 20.0), 1), ((60.0, 5.0, 60.0), 3)]})

LIFE_CYCLE = """
frames = 0
function lua_onInitGame() end
function lua_onUninitGame() print(1000) end
function lua_getNbObjects() return 4 end
function lua_load_1() print(11) end
function lua_manage_1()
  local x, y, z = getCurrentObjectPosition()
  print(100 + x)
  setObjectLocalVariable1(getObjectLocalVariable1() + 1)
end
function lua_draw_1() end
function lua_unload_1() print(19) end
function lua_load_3() print(31) end
function lua_manage_3()
  -- Moves the object to another region at the second frame; it must stay
  -- the current object.
  if frames == 1 then setCurrentObjectPosition(700, 5, 700) end
  local x = getCurrentObjectPosition()
  print(300 + x)
end
function lua_draw_3() local x = getCurrentObjectPosition() end
function lua_unload_3() print(39) end
function lua_loop()
  frames = frames + 1
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  if frames == 3 then quitGame() end
end
"""


def printed(game):
    return [line[len("lua print: "):] for line in game.lines() if line.startswith("lua print: ")]


def test_object_types_load_once_manage_per_object_and_unload_at_the_end():
    with Game(files=DATA_FILES, write={"world.dat": OBJECT_WORLD, "world.lua": LIFE_CYCLE}) as game:
        game.expect_exit(0)
        # Frame 1 loads each type once and manages every object; the type 3
        # object moves to another region in frame 2 and stays the current
        # object (lua_draw_3 reads it); at the end both types are unloaded,
        # in type order, after lua_onUninitGame.
        expected = ["11", "120", "140", "31", "360",
                    "120", "140", "1000",
                    "120", "140", "1000",
                    "1000", "19", "39"]
        check(printed(game) == expected, "printed %r" % printed(game))


DRAWN_IN_INIT = """
frames = 0
function lua_onInitGame() draw3DWorld() end
function lua_onUninitGame() end
function lua_getNbObjects() return 4 end
function lua_load_1() print("load 1") end
function lua_manage_1() print("manage 1") end
function lua_draw_1() print("draw 1") end
function lua_unload_1() print("unload 1") end
function lua_load_3() print("load 3") end
function lua_manage_3() end
function lua_draw_3() end
function lua_unload_3() print("unload 3") end
function lua_loop()
  frames = frames + 1
  if frames == 2 then quitGame() end
end
"""


def test_a_type_drawn_before_the_first_update_is_loaded_at_its_first_manage():
    # The draw inside lua_onInitGame runs before any object script is
    # attached: no function of the type runs then, and the first manage
    # loads the type before managing it.
    with Game(files=DATA_FILES, write={"world.dat": OBJECT_WORLD, "world.lua": DRAWN_IN_INIT}) as game:
        game.expect_exit(0)
        lines = printed(game)
        check(lines[:4] == ["load 1", "manage 1", "manage 1", "load 3"], "printed %r" % lines)
        check(lines.count("load 1") == 1 and lines[-2:] == ["unload 1", "unload 3"], "printed %r" % lines)


SAVE_SCRIPT = """
frames = 0
function lua_onInitGame() setGlobalVar("coins", 3) setGlobalVar("b", 2) end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frames = frames + 1
  if frames == 2 then saveGame("slot.sav") end
  if frames == 3 then saveGame("../outside.sav") end
  if frames == 4 then setGlobalVar("coins", 99) setGlobalVar("late", 1) loadGame("slot.sav") end
  if frames == 5 then print(getGlobalVar("coins")) print(getGlobalVar("late")) quitGame() end
end
"""


def test_save_then_load_restores_the_variables_and_refuses_paths_outside():
    with Game(files=DATA_FILES, write={"world.dat": two_region_world(), "world.lua": SAVE_SCRIPT}) as game:
        game.expect_exit(0)
        check(printed(game) == ["3", "0"], "after loading: %r" % printed(game))
        check("Saving game into file slot.sav" in game.lines(), "no save line:\n" + game.stdout)
        check("Loading game from file slot.sav" in game.lines(), "no load line:\n" + game.stdout)
        check("ERROR : game file name refused" in game.stderr, "outside name not refused:\n" + game.stderr)
        check(not os.path.exists(os.path.join(os.path.dirname(game.dir), "outside.sav")), "wrote outside")
        with open(os.path.join(game.dir, "slot.sav"), "rb") as f:
            data = f.read()
        count, = struct.unpack_from("<i", data, 24)
        check(count == 2 and data[28:33] == struct.pack("<i", 1) + b"b", "variables not in name order")
