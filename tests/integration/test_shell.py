"""The application shell in a real window: start, main menu, quit, fatal start.

Whether a menu is open is read from the screen by what only a menu draws: its
picture, and the menu cursor under the pointer.  Both are compared with their
source pictures, so the checks do not depend on what the world draws behind."""

from harness import (FATAL_REPORT_START, FIRST_DRAW_LINE, INITIALIZING_LINE, SHELL_FILES, Game,
                     check, demo_files, shown_fraction)

# Free spots of the menu pictures, away from the items and the banner text.
SPOT_A = (300, 440)
SPOT_B = (360, 470)


def cursor_at(image, spot):
    # The cursor's hot spot is its picture's top-left corner.
    return shown_fraction(image, "menus/menu_mouse.png", *spot) >= 0.9


def main_menu_shown(image):
    return shown_fraction(image, "menus/main_menu.png") >= 0.9


def main_menu_with_cursor_at(spot):
    return lambda image: main_menu_shown(image) and cursor_at(image, spot)


def open_main_menu(game):
    """Escape while playing; waits for the main menu with its cursor following the pointer."""
    game.key("Escape")
    game.move(*SPOT_A)
    game.wait_for_screen(main_menu_with_cursor_at(SPOT_A), "the main menu, cursor at %s" % (SPOT_A,))


def quit_from_main_menu(key):
    with Game(files=SHELL_FILES) as game:
        game.wait_ready()
        open_main_menu(game)
        game.key(key)
        game.expect_exit(0)
        lines = game.lines()
        check(INITIALIZING_LINE in lines and FIRST_DRAW_LINE in lines
              and lines.index(INITIALIZING_LINE) < lines.index(FIRST_DRAW_LINE),
              "start log lines missing or out of order:\n" + game.stdout)


def test_escape_then_q_quits():
    quit_from_main_menu("q")


def test_escape_then_shift_q_quits():
    quit_from_main_menu("Q")


def test_click_just_inside_resume_item_resumes():
    with Game(files=SHELL_FILES) as game:
        game.wait_ready()
        open_main_menu(game)
        game.click(100, 214)
        game.move(*SPOT_B)
        # Playing: no cursor follows the pointer...
        game.screen_holds(lambda image: not cursor_at(image, SPOT_B), "no menu cursor after the resume click")
        # ...and Escape opens the menu again (had it stayed open, Escape would
        # close it). While playing, the mouse look warps the pointer back to
        # the window centre, so the pointer is moved again.
        game.key("Escape")
        game.move(*SPOT_A)
        game.move(*SPOT_B)
        game.wait_for_screen(main_menu_with_cursor_at(SPOT_B), "the main menu again after Escape")
        game.key("q")
        game.expect_exit(0)


def test_click_on_resume_item_bottom_edge_does_nothing():
    with Game(files=SHELL_FILES) as game:
        game.wait_ready()
        open_main_menu(game)
        game.click(100, 215)
        # The pointer motion after the click is drawn with the menu cursor only
        # if the menu is still open.
        game.move(*SPOT_B)
        game.wait_for_screen(main_menu_with_cursor_at(SPOT_B), "the main menu still open after the click")
        game.key("q")
        game.expect_exit(0)


def test_missing_font_ends_with_fatal_report():
    with Game(files=demo_files(exclude=["default_font.png"]), window_size=None) as game:
        game.expect_exit(1)
        err = game.stderr
        check(err.startswith(FATAL_REPORT_START), "stderr does not start with the report:\n" + err)
        check("\nProgram version: (unknown)\n" in err, "report without the version line:\n" + err)
        check("\nMessage: loadImage: can't open 'default_font.png'\n" in err,
              "report does not name the missing picture:\n" + err)
        check(INITIALIZING_LINE in game.lines(), "no start log line:\n" + game.stdout)
