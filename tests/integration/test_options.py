"""The options menu."""

from harness import SHELL_FILES, Game, check

# Inside the main menu's options item (50 < x < 150, 250 < y < 315).
OPTIONS_ITEM = (100, 280)


def open_options(game):
    game.key("Escape")
    game.click(*OPTIONS_ITEM)


def test_options_items_take_effect():
    with Game(files=SHELL_FILES) as game:
        game.wait_ready()
        game.move(700, 500)
        open_options(game)
        # The mouse rows: reversed, then normal (350 < x < 450).
        game.click(400, 425)
        game.wait_for_line("isReverseMouseYCamera: 1")
        game.click(400, 375)
        game.wait_for_line("isReverseMouseYCamera: 0")
        # A full-screen mode, then the windowed item, which no longer acts.
        game.click(260, 175)
        game.wait_for_line("Set to fullscreen mode 640x480")
        game.wait_for_line("Rescaling to (640,480)")
        game.click(100, 175)
        # A frame handles its keys before its clicks: the click must be
        # taken in the options menu before the Escape is sent.
        game.wait_handled()
        game.key("Escape")  # any key: back to the main menu
        game.key("q")
        game.expect_exit(0)
        check("Set to windowed mode 800x600" not in game.lines(), "windowed item acted after full screen")

