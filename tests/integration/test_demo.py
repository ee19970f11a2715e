"""The demo game played through its window: help picture, a coin, save, load.

The script reads held keys each frame, so every key stays down until the
game has shown what it does."""

from harness import SHELL_FILES, Game, check


def past_the_help_picture(game):
    """Waits for the demo's help picture and holds Return until the world shows instead."""
    game.wait_ready()
    game.move(400, 300)
    title = game.screenshot()
    game.hold("Return", lambda: game.wait_for_screen(
        lambda i: i.difference(title, 0, 0, 800, 600, step=8) > 30, "the world instead of the help picture"))


def test_walk_to_a_coin_save_load_and_quit():
    with Game(files=SHELL_FILES) as game:
        past_the_help_picture(game)
        # The first coin lies ahead on the path.
        game.hold("e", lambda: game.wait_for_line("lua print: coin 1"))
        game.hold("k", lambda: game.wait_for_line("Saving game into file coin_island.sav"))
        game.hold("d", lambda: game.wait_frames(10))  # walk back a little
        game.hold("l", lambda: game.wait_for_line("Loading game from file coin_island.sav"))
        game.key("Escape", "q")
        game.expect_exit(0)
        check(game.stdout.count("lua print: coin") == 1, "coins counted:\n" + game.stdout)
