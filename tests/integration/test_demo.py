"""The demo game played through its window: help picture, a coin, save, load."""

import time

from harness import SHELL_FILES, Game, check


def hold(game, key, seconds):
    """Scripts read held keys each frame: a key must stay down for frames."""
    game.key_down(key)
    time.sleep(seconds)
    game.key_up(key)


def hold_until(game, key, line):
    """Holds a key until the game logs what it does (frames may be slow)."""
    game.key_down(key)
    game.wait_for_line(line, timeout=30)
    game.key_up(key)


def test_walk_to_a_coin_save_load_and_quit():
    with Game(files=SHELL_FILES) as game:
        game.wait_ready()
        game.move(400, 300)
        hold(game, "Return", 2.0)          # past the help picture
        game.key_down("e")                 # the first coin lies ahead on the path
        game.wait_for_line("lua print: coin 1", timeout=30)
        game.key_up("e")
        hold_until(game, "k", "Saving game into file coin_island.sav")
        hold(game, "d", 1.0)               # walk back a little
        hold_until(game, "l", "Loading game from file coin_island.sav")
        game.key("Escape", "q")
        game.expect_exit(0)
        check(game.stdout.count("lua print: coin") == 1, "coins counted:\n" + game.stdout)
