"""The command line: switches in any position, the game folder, help and refusals."""

import os

from harness import DEMO_DIR, SHELL_FILES, Game, check

USAGE_START = "usage: cubeworld [switches] [GAME_FOLDER]"


def game_in_folder(folder, args, **kwargs):
    """The demo game copied into `folder` below the run directory, started there."""
    files = [(os.path.join(DEMO_DIR, name), os.path.join(folder, name)) for name in SHELL_FILES]
    return Game(files=files, args=args, **kwargs)


def test_help_prints_the_usage_and_exits_0():
    for args in (["--help"], ["--watch", "missing-folder", "--help"]):
        with Game(args=args) as game:
            game.expect_exit(0)
            check(game.stdout.startswith(USAGE_START), "%r printed:\n%s" % (args, game.stdout))
            for switch in ("--fullscreen", "--watch", "--script-time-limit SECONDS",
                           "--script-memory-limit MB", "--no-multisample", "--help"):
                check(switch in game.stdout, "the usage does not name %s:\n%s" % (switch, game.stdout))
            check(game.stderr == "", "%r wrote on stderr:\n%s" % (args, game.stderr))


def test_unknown_switches_and_bad_values_are_refused_with_status_2():
    cases = [
        (["--Fullscreen"], "cubeworld: unknown switch '--Fullscreen'"),
        (["game", "--verbose"], "cubeworld: unknown switch '--verbose'"),
        (["--script-time-limit", "-3"], "cubeworld: --script-time-limit needs a number of seconds"),
        (["--script-time-limit"], "cubeworld: switch '--script-time-limit' needs a value"),
        (["--script-memory-limit", "lots"], "cubeworld: --script-memory-limit needs a number of megabytes"),
        (["one", "two"], "cubeworld: more than one game folder ('one', 'two')"),
    ]
    for args, first_line in cases:
        with Game(args=args) as game:
            game.expect_exit(2)
            lines = game.stderr.splitlines()
            check(lines and lines[0].startswith(first_line), "%r: stderr was:\n%s" % (args, game.stderr))
            check(len(lines) > 1 and lines[1] == USAGE_START, "%r: no usage after the refusal:\n%s" % (
                args, game.stderr))
            check(game.stdout == "", "%r started the program:\n%s" % (args, game.stdout))


def test_a_folder_that_cannot_be_played_ends_with_one_line_and_status_1():
    cases = [
        ("nowhere", {}, "cubeworld: no game folder 'nowhere'"),
        ("a-file", {"a-file": "not a folder"}, "cubeworld: no game folder 'a-file'"),
        ("empty", {"empty/world.lua": "-- no world"}, "cubeworld: the game folder 'empty' holds no world.dat"),
    ]
    for folder, write, line in cases:
        with Game(write=write, args=[folder]) as game:
            game.expect_exit(1)
            check(game.stderr.splitlines() == [line], "%s: stderr was:\n%s" % (folder, game.stderr))
            check(game.stdout == "", "%s started the program:\n%s" % (folder, game.stdout))


def test_game_folder_and_fullscreen_in_any_position():
    # Started from the folder above the game; the folder before and after the switch.
    for args in (["game", "--fullscreen"], ["--fullscreen", "game"]):
        with game_in_folder("game", args, window_size=None) as game:
            game.wait_ready()
            game.wait_for_line("Rescaling to (1024,768)")
            game.key("Escape", "q")
            game.expect_exit(0)
    with game_in_folder("game", ["game"]) as game:
        game.wait_ready()
        game.key("Escape", "q")
        game.expect_exit(0)
        check(not any(line.startswith("Rescaling") for line in game.lines()),
              "the window changed without --fullscreen:\n%s" % game.stdout)
