"""Landscape generation from the editor's keys and menus: what the game saves
equals what the generators make from the same point of the random sequence."""

import os
import subprocess
import tempfile

from harness import DEFAULT_BIN, Game, check
from test_editor import ENTRY_HEIGHT, MENU_X, MENU_Y, EDITOR_SCRIPT, TITLE_HEIGHT, enter_editor, read_world, save
from test_world import DATA_FILES
from worlds import two_region_world

GAME_BIN = os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN
GENERATION_DRIVER = os.path.join(os.path.dirname(GAME_BIN), "generation_driver")

# Two cube types with fixed texture offsets and a zone of each in view.
# Building a region draws from the random sequence only for types with
# random offsets, so nothing draws before the first generation: the game's
# sequence is where a fresh program's starts, as in the driver.
WORLD = two_region_world()

GENERATE_LINE = "Generate random at BasicVector<3,?(sizeof=4)> (%d;%d;%d;) (type %d)="


def entry(x, y, index):
    return x + 30, y + TITLE_HEIGHT + ENTRY_HEIGHT * index + 20


def expected_world(steps):
    """The world file the generation driver makes from WORLD with the steps."""
    with tempfile.TemporaryDirectory() as folder:
        before, after = os.path.join(folder, "before.dat"), os.path.join(folder, "after.dat")
        with open(before, "wb") as f:
            f.write(WORLD)
        run = subprocess.run([GENERATION_DRIVER, before, after] + steps, capture_output=True, timeout=60,
                             env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        check(run.returncode == 0, "generation_driver failed:\n%s" % run.stderr.decode(errors="replace"))
        with open(after, "rb") as f:
            return f.read()


def test_generated_regions_saved_by_the_game_equal_the_generators_run():
    with Game(files=DATA_FILES, write={"world.dat": WORLD, "world.lua": EDITOR_SCRIPT}) as game:
        enter_editor(game)
        # "Menu", "Generate landscapes" (replacing "Menu" at its position +
        # (50, 50), moved up to y = 70 to fit the window's 600 pixels, and to
        # x = 0, as wide as the window), "Configure number of additional
        # random cubes" (at home), "From 0 to 1000".
        game.click(750, 15)
        game.click(*entry(MENU_X, MENU_Y, 3))
        game.click(*entry(0, 70, 0))
        game.click(*entry(MENU_X, MENU_Y, 6))
        # A frame handles its keys before its clicks: the setting must be
        # taken before the 'g' is sent.
        game.wait_handled()
        game.key("g")
        game.wait_for_line(GENERATE_LINE % (0, 0, 0, 0))
        # Two steps of half a region along +x with F2 released without
        # waiting, then hillside 3 (rising along +z) with '3' held.
        game.key_down("F2")
        game.key("Left", "Left")
        game.key_up("F2")
        game.key_down("3")
        game.key("g")
        game.key_up("3")
        game.wait_for_line(GENERATE_LINE % (32, 0, 0, 3))
        # Without "world_heightmap.png" F2 + g changes nothing.
        game.key_down("F2")
        game.key("g")
        game.key_up("F2")
        game.wait_for_line("Generate random full world ...")
        saved = save(game)
        game.key("Escape", "q")
        game.expect_exit(0)
    check(not any("Generate random full world done" in line for line in game.lines()),
          "a heightmap landscape without its picture")
    regions = ["region=0,0,0,0,0", "region=32,0,0,0,3"]
    expected = expected_world(["settings=2,1000,2"] + regions)
    # The setting chosen in the menu matters: with the one at start the
    # same steps make another world.
    check(expected_world(regions) != expected, "the number of random cubes changes nothing")
    saved_types, saved_zones, saved_objects = read_world(saved)
    expected_types, expected_zones, expected_objects = read_world(expected)
    # The world's two zones, the slab's four, the 32 steps split at x = 32
    # and random blocks.
    check(len(saved_zones) > 2 + 4 + 64, "only %d zones saved" % len(saved_zones))
    check((saved_types, saved_objects) == (expected_types, expected_objects), "cube types or objects differ")
    for i, (got, want) in enumerate(zip(saved_zones, expected_zones)):
        check(got == want, "zone %d of %d: saved %s, generated %s" % (i, len(expected_zones), got, want))
    check(len(saved_zones) == len(expected_zones),
          "%d zones saved, %d generated" % (len(saved_zones), len(expected_zones)))
    check(saved == expected, "the saved file differs from the generated one beyond its zones")
