"""scripts/new-game: a new game folder that the engine starts in."""

import os
import shutil
import subprocess
import tempfile

from harness import DEFAULT_BIN, SOURCE_DIR, Game, check
from worlds import GRASS, world_file

NEW_GAME = os.path.join(SOURCE_DIR, "scripts", "new-game")


def build_dir():
    """The build whose program the case runs; its make_world writes the world."""
    return os.path.dirname(os.path.abspath(os.environ.get("CUBEWORLD_BIN") or DEFAULT_BIN))


def new_game(folder):
    env = dict(os.environ, CUBEWORLD_BUILD=build_dir())
    return subprocess.run([NEW_GAME, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                          timeout=120, check=False)


def white_text_pixels(image, x0, y0, x1, y1):
    """Pixels of the rectangle that are the text's pure white."""
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if min(image.pixel(x, y)) >= 245)


def test_new_game_starts_on_its_floor_with_its_text():
    root = tempfile.mkdtemp(prefix="cubeworld-newgame-")
    try:
        folder = os.path.join(root, "my game")
        made = new_game(folder)
        check(made.returncode == 0, "new-game failed:\n" + made.stderr.decode(errors="replace"))
        for name in ("world.dat", "world.lua", "default_font.png", "menus/editor_box.png", "menus/menu_mouse.png",
                     "whiteTexture.png", "loading.png", "skybox/top.png", "water.png", "cube_textures/grass_top.png",
                     "cube_shadowed_textures/grass_top.png", "obj_player/player_frame1.obj", "sound/walk.wav",
                     # What the guide's examples load.
                     "models/coin.obj", "models/coin.mtl", "models/coin.png", "sound/pickup.wav"):
            check(os.path.isfile(os.path.join(folder, name)), "the new game lacks " + name)
        check(not os.path.exists(os.path.join(folder, "title.png")), "the demo game's own files were copied")

        with Game(files=[(folder, ".")]) as game:
            game.wait_ready()
            game.wait_for_line("==== Loading world done", from_start=True)

            def floor_and_text(image):
                r, g, b = image.pixel(400, 450)
                grass = g > r + 20 and g > b + 20
                return grass and white_text_pixels(image, 12, 566, 400, 586) > 40

            game.wait_for_screen(floor_and_text, "the grass floor and the help line")
            game.key("Escape")
            game.key("q")
            game.expect_exit(0)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_new_game_refuses_a_folder_that_is_not_empty():
    root = tempfile.mkdtemp(prefix="cubeworld-newgame-")
    try:
        full = os.path.join(root, "full")
        os.mkdir(full)
        with open(os.path.join(full, "notes.txt"), "w") as f:
            f.write("mine")
        refused = new_game(full)
        check(refused.returncode == 1, "status %d for a folder that is not empty" % refused.returncode)
        check(b"is not empty" in refused.stderr, refused.stderr.decode(errors="replace"))
        check(os.listdir(full) == ["notes.txt"], "the folder was changed: %s" % os.listdir(full))
        # A file in the way is refused too; an empty folder is taken.
        refused = new_game(os.path.join(full, "notes.txt"))
        check(refused.returncode == 1 and b"is not a folder" in refused.stderr, refused.stderr.decode(errors="replace"))
        empty = os.path.join(root, "empty")
        os.mkdir(empty)
        made = new_game(empty)
        check(made.returncode == 0, "an empty folder was refused:\n" + made.stderr.decode(errors="replace"))
        check(os.path.isfile(os.path.join(empty, "world.dat")), "no world in the empty folder")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_the_starter_script_object_type_loads_and_gives_its_model_back():
    # One figure (script object type 0) beside the player on a floor: its
    # load runs, and at the end its unload gives the textured model back, so
    # the end-of-run sprite check passes.
    root = tempfile.mkdtemp(prefix="cubeworld-newgame-")
    try:
        folder = os.path.join(root, "game")
        made = new_game(folder)
        check(made.returncode == 0, "new-game failed:\n" + made.stderr.decode(errors="replace"))
        world = world_file([GRASS], {(1, 0, 1): [((150.0, -5.0, 150.0), (300.0, 10.0, 300.0), 0)]},
                           {(1, 1, 1): [((30.0, 0.0, 30.0), 0)]})
        with open(os.path.join(folder, "world.dat"), "wb") as f:
            f.write(world)
        with Game(files=[(folder, ".")]) as game:
            game.wait_ready()
            game.wait_for_line("Getting model 'obj_player/player_frame1.obj'", from_start=True)
            game.key("Escape")
            game.key("q")
            game.expect_exit(0)
            check("Ungetting model 'obj_player/player_frame1.obj'" in game.stdout,
                  "the figure's model was not given back:\n" + game.stdout[-2000:])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_the_player_starts_looking_where_the_editor_builds():
    # A stone pillar 4 cubes along +z from the start, where the editor's up
    # arrow takes the cursor (and the guide's house goes): it stands in the
    # middle of the first picture, above the player.
    root = tempfile.mkdtemp(prefix="cubeworld-newgame-")
    try:
        folder = os.path.join(root, "game")
        made = new_game(folder)
        check(made.returncode == 0, "new-game failed:\n" + made.stderr.decode(errors="replace"))
        floor = ((0.0, -5.0, 0.0), (480.0, 10.0, 480.0), 0)
        world = world_file([GRASS, ["stone.png"] * 6],
                           {(1, 0, 1): [floor], (1, 1, 1): [((5.0, 30.0, 45.0), (10.0, 60.0, 10.0), 1)]})
        with open(os.path.join(folder, "world.dat"), "wb") as f:
            f.write(world)
        with Game(files=[(folder, ".")]) as game:
            game.wait_ready()

            def stone(pixel):
                return max(pixel) < 200 and max(pixel) - min(pixel) < 20

            def pillar_ahead(image):
                # Above the player's head, where the sky (blue, its clouds
                # bluish white) shows when nothing stands ahead.
                points = [(x, y) for y in range(60, 200, 5) for x in range(364, 394, 5)]
                return sum(1 for x, y in points if stone(image.pixel(x, y))) >= 0.9 * len(points)

            game.wait_for_screen(pillar_ahead, "the pillar ahead of the player")
            game.key("Escape")
            game.key("q")
            game.expect_exit(0)
    finally:
        shutil.rmtree(root, ignore_errors=True)
