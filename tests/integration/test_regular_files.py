"""Only regular files are read: a named pipe in place of a game file is refused
at once (an ordinary open would wait for a writer for ever)."""

import os

from harness import DEMO_DIR, FATAL_REPORT_START, SHELL_FILES, Game, check
from test_world import DATA_FILES
from worlds import two_region_world


class PipeGame(Game):
    """A run whose named files are named pipes nobody writes to."""

    def __init__(self, pipes, **kwargs):
        super().__init__(**kwargs)
        self.pipes = list(pipes)

    def _populate(self):
        super()._populate()
        for name in self.pipes:
            path = os.path.join(self.dir, name)
            if os.path.lexists(path):
                os.remove(path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            os.mkfifo(path)


def test_a_pipe_where_a_needed_file_belongs_ends_with_the_refusal():
    cases = [
        ("world.dat", "\nMessage: the world file is not a regular file\n"),
        ("menus/main_menu.png", "\nMessage: loadImage: 'menus/main_menu.png' is not a regular file\n"),
        ("world.lua", "cannot open world.lua: not a regular file"),
    ]
    for pipe, refusal in cases:
        with PipeGame([pipe], files=SHELL_FILES, window_size=None) as game:
            game.expect_exit(1)
            check(FATAL_REPORT_START in game.stderr and refusal in game.stderr,
                  "%s: no refusal %r\n%s" % (pipe, refusal, game.stderr[-3000:]))
    # Named as the game folder on the command line: the same refusal.
    files = [(os.path.join(DEMO_DIR, name), os.path.join("game", name)) for name in SHELL_FILES]
    with PipeGame(["game/world.dat"], files=files, args=["game"], window_size=None) as game:
        game.expect_exit(1)
        check("\nMessage: the world file is not a regular file\n" in game.stderr, game.stderr[-3000:])


PIPE_SAVE_SCRIPT = """
frames = 0
function lua_onInitGame() setPlayerMovementNone() end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frames = frames + 1
  if frames == 2 then loadGame("slot.sav") end
  if frames == 4 then print("after the load") quitGame() end
end
"""


def test_a_pipe_where_a_skipped_file_belongs_is_skipped():
    # The player's walk sound becomes silent; the game load is dropped.
    write = {"world.dat": two_region_world(), "world.lua": PIPE_SAVE_SCRIPT}
    with PipeGame(["sound/walk.wav", "slot.sav"], files=DATA_FILES, write=write) as game:
        game.wait_for_line("after the load")
        game.expect_exit(0)
        check(not any(line.startswith("Loading game from file") for line in game.lines()),
              "the pipe was loaded as a game:\n%s" % game.stdout)
