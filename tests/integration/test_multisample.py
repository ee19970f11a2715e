"""--no-multisample, in any position, asks for a window without multisampling:
the picture loses the smoothing of its edges and nothing else changes.
"""

from harness import Game, check
from test_culling import COUNTED_OBJECTS, culling_world, view_script
from test_world import DATA_FILES, keep_screenshot

# Along +x over the small culling world: block edges against the floor and
# the sky, from near to far.
VIEW = [(600.0, 50.0, 300.0, -20.0, -90.0)]


def shown(world, args):
    with Game(files=DATA_FILES, write={"world.dat": world, "world.lua": view_script(VIEW, COUNTED_OBJECTS)},
              args=args, time_limit=60) as game:
        game.wait_ready()
        game.move(400, 300)
        game.wait_for_line("view 1 shown")
        shot = game.screenshot()
        game.key_down("n")
        game.wait_for_line("view 1 done")
        game.key_up("n")
        game.expect_exit(0)
    return shot


def test_no_multisample_in_any_position_only_loses_the_smoothed_edges():
    world = culling_world()
    smooth = shown(world, [])
    first = shown(world, ["--no-multisample"])
    after_folder = shown(world, [".", "--no-multisample"])
    for name, shot in (("multisampled", smooth), ("first", first), ("after-folder", after_folder)):
        keep_screenshot(shot, "multisample-%s.png" % name)
    check(first.data == after_folder.data, "the switch gives another picture after the game folder")
    changed = smooth.changed_pixels(first, 0, 0, smooth.width, smooth.height, threshold=0)
    # Edge pixels only: some differ, most are the same.
    check(0 < changed < smooth.width * smooth.height // 10, "%d pixels differ" % changed)
