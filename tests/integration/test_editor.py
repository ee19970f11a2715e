"""The world editor through the real window: mode switch, boxes of cubes,
the cursor, floating menus, the cube type dialog, saving, loading, undo."""

import math
import os
import re
import struct

from collections import Counter

from harness import Game, Picture, check, shown_fraction, DEMO_DIR, SHELL_FILES
from test_demo import past_the_help_picture
from test_world import DATA_FILES, keep_screenshot
from worlds import STONE, world_file

# One cube type and no zones: everything in the saved file was made here.
EMPTY_WORLD = world_file([STONE], {})

# Draws the world and its 2D layer (where the editor's overlay goes) and
# reports every change of the editor mode.
EDITOR_SCRIPT = """
mode = -1
function lua_onInitGame() setFogColor(160, 190, 230) end
function lua_onUninitGame() end
function lua_getNbObjects() return 2 end
function lua_loop()
  local now = isEditorMode()
  if now ~= mode then
    mode = now
    print("editor " .. mode)
  end
  clearBackground()
  draw3DWorld()
  draw2DWorld()
end
"""

MENU_X, MENU_Y = 100, 50   # where a "Menu" menu opens
TITLE_HEIGHT, ENTRY_HEIGHT = 30, 50


def editor_game(world=EMPTY_WORLD):
    return Game(files=DATA_FILES, write={"world.dat": world, "world.lua": EDITOR_SCRIPT})


def enter_editor(game):
    game.wait_ready()
    game.wait_for_line("lua print: editor 0")
    game.key("a")
    game.wait_for_line("lua print: editor 1")


def save(game):
    game.key("s")
    game.wait_for_line("==== World saved to file")
    with open(os.path.join(game.dir, "world.dat"), "rb") as f:
        return f.read()


def dialog_shown(image):
    """The dialog's prompt: white text along the bottom line, where the
    editor shows nothing else."""
    white = sum(1 for y in range(572, 592) for x in range(300, 600, 2) if min(image.pixel(x, y)) >= 230)
    return white >= 30


def notice_shown(image):
    """White text at the start of the bottom line: a command's result (or
    the dialog's prompt)."""
    white = sum(1 for y in range(572, 592) for x in range(10, 200, 2) if min(image.pixel(x, y)) >= 200)
    return white >= 20


def menu_button_shown(image):
    """The white "Menu" at the top right: the editor's overlay is on screen."""
    white = sum(1 for y in range(4, 26) for x in range(702, 790) if min(image.pixel(x, y)) >= 230)
    return white >= 20


def open_dialog(game):
    """F3 + q, sent without waiting: the 'q' counts with the F3 held when it
    was pressed, even when the release reaches the same frame."""
    game.key_down("F3")
    game.key("q")
    game.key_up("F3")
    game.wait_for_screen(dialog_shown, "the cube type dialog")


# ------------------------------------------------------------- world file

def read_world(data, shadow_points=None):
    """(cube type names, [(centre, size, type index)], [(position, type number)]);
    appends each zone's number of shadow points to shadow_points when given."""
    pos = 0

    def take(fmt):
        nonlocal pos
        values = struct.unpack_from("<" + fmt, data, pos)
        pos += struct.calcsize("<" + fmt)
        return values

    check(data[:5] == b"WORLD", "no world file magic")
    pos = 5
    _version, nb_types = take("ii")
    types = []
    for _ in range(nb_types):
        names = []
        for _ in range(6):
            (length,) = take("i")
            names.append(data[pos:pos + length].decode())
            pos += length
        take("4B")
        types.append(names)
    take("3i")
    size = take("3i")
    zones, objects = [], []
    for _ in range(size[0] * size[1] * size[2]):
        count, _extra = take("ii")
        for _ in range(count):
            values = take("3f3fii")
            zone_points = 0
            for _ in range(6):
                (points,) = take("i")
                if points > 0:
                    take("%df" % (3 * points))
                    zone_points += points
            zones.append((values[0:3], values[3:6], values[6]))
            if shadow_points is not None:
                shadow_points.append(zone_points)
        count, _extra = take("ii")
        for _ in range(count):
            values = take("3fi")
            objects.append((values[0:3], values[3]))
    check(pos == len(data), "bytes after the last region")
    return types, zones, objects


# ------------------------------------------------------------------ font

_glyph_widths = None


def text_width(text):
    """Width of a text as the game's font measures it: a cell per glyph from
    one column before its ink to three columns past it, 16 per space."""
    global _glyph_widths
    if _glyph_widths is None:
        font = Picture(os.path.join(DEMO_DIR, "default_font.png"))
        empty = [all(font.pixel(x, y)[3] == 0 for y in range(font.height)) for x in range(font.width)]
        _glyph_widths = {}
        c = 0
        for code in range(33, 127):
            while c < font.width and empty[c]:
                c += 1
            first = c
            while c < font.width and not empty[c]:
                c += 1
            _glyph_widths[chr(code)] = c - first + 4
    return sum(16 if ch == " " else _glyph_widths.get(ch, 0) for ch in text)


def menu_width(title, entries):
    return max([text_width(title) + 20] + [text_width(e) for e in entries]) + 20


MAIN_ENTRIES = ["Help", "Cube aggregate types", "Script object types", "Generate landscapes",
                "Delete cubes and objects", "Shadows calculation", "Save and load"]


DELETE_ENTRIES = ["Delete cube or object below cursor [del]", "Delete the nearest cube or object in region [d]",
                  "Clear all cubes and objects in current region [F2+d]",
                  "Clear all cubes and objects in 8x8x8 regions around cursor",
                  "Clear all cubes and objects in 32x32x32 regions around cursor",
                  "Clear all cubes and objects in all regions [F2+del]"]


def kept_inside(start, size, room):
    """Where the editor moves a menu's title bar on one axis: inside the
    window, or covering all of it when the bar is longer."""
    slack = room - size
    return max(min(0, slack), min(start, max(0, slack)))


def entry_point(x, y, index):
    """A point well inside entry `index` of a menu at (x, y)."""
    return x + 30, y + TITLE_HEIGHT + ENTRY_HEIGHT * index + 20


# ------------------------------------------------------------------ cases

def test_a_switches_the_editor_on_and_off_but_not_inside_the_dialog():
    with editor_game() as game:
        enter_editor(game)
        # The dialog takes every key, 'a' included.
        open_dialog(game)
        game.type("a")
        game.key("Escape")
        game.key("a")
        game.wait_for_line("lua print: editor 0")
        # Back in the game 'a' goes to the editor again.
        game.key("a")
        game.wait_for_line("lua print: editor 1")
        lines = [l for l in game.lines() if l.startswith("lua print: editor")]
        check(lines == ["lua print: editor 0", "lua print: editor 1", "lua print: editor 0",
                        "lua print: editor 1"], "mode changes: %s" % lines)
        game.key("Escape", "q")
        game.expect_exit(0)


def test_marked_boxes_are_saved_split_at_region_borders():
    with editor_game() as game:
        enter_editor(game)
        # The first view: the left arrow is +x, the up arrow +z, page up +y.
        game.key("space", "Left", "Left", "Left", "Prior", "Prior", "Up", "space")
        # From the origin with F2: two steps of 16 cubes to x = 32, then
        # eight cubes to x = 40, one down and one forward: across the border
        # at x = 32.
        game.key("i", "space")
        # F2 goes up without waiting: the two steps count with it held.
        game.key_down("F2")
        game.key("Left", "Left")
        game.key_up("F2")
        game.key(*(["Left"] * 8 + ["Next", "Up", "space"]))
        types, zones, _ = read_world(save(game))
        check(types == [STONE], "cube types: %s" % types)
        expected = [((15.0, 10.0, 5.0), (30.0, 20.0, 10.0), 0),
                    ((160.0, -5.0, 5.0), (320.0, 10.0, 10.0), 0),
                    ((360.0, -5.0, 5.0), (80.0, 10.0, 10.0), 0)]
        check(sorted(zones) == sorted(expected), "zones in world.dat: %s" % zones)
        game.key("Escape", "q")
        game.expect_exit(0)


def test_the_dialog_adds_a_type_from_typed_names_and_refuses_a_missing_picture():
    with editor_game() as game:
        enter_editor(game)
        open_dialog(game)
        game.type("grass_top.png")
        game.key(*(["Return"] * 6))
        game.key("y", "y", "n", "y")
        game.wait_for_line("Add cube type with grass_top.png, etc. and collidable = 1")
        game.wait_handled()
        keep_screenshot(game.screenshot(), "editor-overlay.png")

        open_dialog(game)
        game.type("stone.png")
        game.key("Return", "Return")
        game.type("_none")
        game.key(*(["Return"] * 4))
        game.wait_handled()
        keep_screenshot(game.screenshot(), "editor-dialog.png")
        game.key("n", "n", "n", "n")
        game.wait_for_line("Could not create new cube aggregate type, missing file : stone.png_none")
        types, _, _ = read_world(save(game))
        check(types == [STONE, ["grass_top.png"] * 6], "cube types: %s" % types)
        game.key("Escape", "q")
        game.expect_exit(0)


def test_a_picture_that_cannot_be_read_is_refused_and_the_unsaved_box_survives():
    from harness import DEMO_DIR
    with open(os.path.join(DEMO_DIR, "cube_textures", "dirt.png"), "rb") as f:
        cut = f.read()[:200]
    broken = {"cube_textures/broken.png": cut, "cube_shadowed_textures/broken.png": cut}
    with Game(files=DATA_FILES, write=dict(broken, **{"world.dat": EMPTY_WORLD, "world.lua": EDITOR_SCRIPT})) as game:
        enter_editor(game)
        # A box not saved yet.
        game.key("space", "Left", "Prior", "Up", "space")
        refusals = [
            ("broken.png", "Could not create new cube aggregate type, picture broken.png in cube_textures/ "
                           "cannot be read (read_png_file : cannot load png file)"),
            ("../world.lua", "Could not create new cube aggregate type, picture ../world.lua in cube_textures/ "
                             "leaves the picture folder"),
        ]
        for name, line in refusals:
            open_dialog(game)
            game.type(name)
            game.key(*(["Return"] * 6))
            game.key("y", "y", "y", "y")
            game.wait_for_line(line)
            # The reason on the bottom line, where the dialog's prompt was.
            image = game.wait_for_screen(notice_shown, "the reason on the notice line")
        keep_screenshot(image, "editor-unreadable-picture.png")
        types, zones, _ = read_world(save(game))
        check(types == [STONE], "cube types: %s" % types)
        check(zones == [((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 0)], "zones in world.dat: %s" % zones)
        check(not any(l.startswith("Add cube type") for l in game.lines()), "a type was added")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_a_commands_result_shows_on_the_notice_line_until_the_next_key():
    with editor_game() as game:
        enter_editor(game)
        game.wait_for_screen(menu_button_shown, "the Menu button")
        check(not notice_shown(game.screenshot()), "the bottom line shows something before any command")
        game.key("ctrl+v")
        game.wait_for_line("Could not paste, nothing was copied")
        image = game.wait_for_screen(notice_shown, "the refused paste on the notice line")
        keep_screenshot(image, "editor-refused-paste.png")
        game.key("i")
        game.wait_for_screen(lambda i: not notice_shown(i), "the notice line cleared by a key")
        game.key("ctrl+z")
        game.wait_for_line("Nothing to undo")
        game.wait_for_screen(notice_shown, "the refused undo on the notice line")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_every_entry_of_the_largest_menus_is_inside_the_window_and_clickable():
    """Generate landscapes is wider than the window: its texts are drawn
    smaller at full width, and being taller than the room below its parent
    it moves up. Thirteen cube types do not fit one column: the second
    column holds 12 and 13."""
    from harness import DEMO_DIR
    names = sorted(os.listdir(os.path.join(DEMO_DIR, "cube_textures")))[:13]
    with editor_game(world_file([[n] * 6 for n in names], {})) as game:
        enter_editor(game)
        game.wait_for_screen(menu_button_shown, "the Menu button")
        # Generate landscapes: 800 wide at x = 0, 530 high moved up to y = 70.
        # Its last entry (32 x 32 regions) finds no height map.
        game.click(750, 15)
        game.click(*entry_point(MENU_X, MENU_Y, 3))
        game.wait_frames()
        keep_screenshot(game.screenshot(), "editor-largest-menu.png")
        game.click(30, 70 + TITLE_HEIGHT + 9 * ENTRY_HEIGHT + 20)
        # "Missing heightmap file!" opens 50 pixels right of and below it, in
        # its place: "Ok" closes it (a click that missed would leave a menu
        # under the next clicks, and the box below would get another type).
        game.click(*entry_point(50, 120, 0))
        # Select a cube type: 11 rows, 580 high, moved up from y = 150 to 20.
        game.click(750, 15)
        game.click(*entry_point(MENU_X, MENU_Y, 1))
        game.click(*entry_point(MENU_X + 50, MENU_Y + 50, 0))
        widest = max(text_width(str(i)) for i in range(1, 14))
        width = max(text_width("Select a cube type") + 40, 2 * (widest + 30 + 20 + 40))
        game.click(200 + width // 2 + 20, 20 + TITLE_HEIGHT + ENTRY_HEIGHT + 20)  # "13"
        game.wait_frames()
        keep_screenshot(game.screenshot(), "editor-cube-types-in-columns.png")
        # A box of the type chosen.
        game.key("space", "Left", "Prior", "Up", "space")
        types, zones, _ = read_world(save(game))
        check(zones == [((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 12)], "zones in world.dat: %s" % zones)
        check(not any("Free unused texture" in l for l in game.lines()), "a type lost its textures while editing")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_undo_redo_a_load_undone_and_the_backup_of_each_save():
    with editor_game() as game:
        enter_editor(game)
        backup = os.path.join(game.dir, "world.dat.bak")
        game.key("space", "Left", "Prior", "Up", "space")
        game.key("ctrl+z")
        game.wait_for_line("Undo: create cubes")
        first = save(game)
        check(read_world(first)[1] == [], "the undone box was saved")
        with open(backup, "rb") as f:
            check(f.read() == EMPTY_WORLD, "the first save did not keep the world it replaced")
        game.key("ctrl+y")
        game.wait_for_line("Redo: create cubes")
        saved = save(game)
        check(len(read_world(saved)[1]) == 1, "the redone box was not saved")
        with open(backup, "rb") as f:
            check(f.read() == first, "the second save did not keep the first")
        # A box made after the save is gone once the file is loaded again,
        # and back once the load is undone; the steps before it stay.
        game.key("space", "Left", "Prior", "Up", "space", "l")
        game.wait_for_line("==== Loading world done")
        check(save(game) == saved, "loading did not restore the saved world")
        game.key("ctrl+z")
        game.wait_for_line("Undo: load world")
        check(len(read_world(save(game))[1]) == 2, "undoing the load did not bring the unsaved box back")
        game.key("ctrl+z")
        game.wait_for_line("Undo: create cubes")
        check(save(game) == saved, "the box before the load was not undone")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_menu_button_submenus_dragging_and_the_close_box():
    with editor_game() as game:
        enter_editor(game)
        width = menu_width("Menu", MAIN_ENTRIES)
        # Two clicks on the button: two "Menu" menus, one over the other.
        before = game.wait_for_screen(menu_button_shown, "the Menu button")
        game.click(750, 15)
        game.click(750, 15)
        gap = (MENU_X + 20, MENU_Y + 72, MENU_X + 60, MENU_Y + 78)  # between two entry rows

        def shade(image):
            return image.mean_brightness(*gap) / max(1.0, before.mean_brightness(*gap))

        game.wait_for_screen(lambda i: shade(i) < 0.35, "two menus over the world")
        # The close box of the newer one, drawn on top: one menu remains.
        game.click(MENU_X + width - 10, MENU_Y + 10)
        game.wait_for_screen(lambda i: 0.4 < shade(i) < 0.65, "one menu left")

        # "Save and load", then its first entry saves the world.
        game.click(*entry_point(MENU_X, MENU_Y, 6))
        save_x, save_y = MENU_X + 50, MENU_Y + 50
        game.click(*entry_point(save_x, save_y, 0))
        game.wait_for_line("==== World saved to file")
        save_width = menu_width("Save and load", ["Save world into world.dat [s]", "Load world from world.dat [l]"])
        game.click(save_x + save_width - 10, save_y + 10)

        # "Help" shows the help picture under its title bar.
        game.click(750, 15)
        game.click(*entry_point(MENU_X, MENU_Y, 0))
        help_x, help_y = MENU_X + 50, MENU_Y + 50
        picture = "menus/editor_box.png"
        # The texture's filtering softens the edges of the picture's text:
        # about 3.5 % of its pixels differ at the right place, 12 % and more
        # one pixel off.
        shown = 0.95
        image = game.wait_for_screen(lambda i: shown_fraction(i, picture, help_x, help_y + TITLE_HEIGHT) > shown,
                                     "the help picture under the Help menu")
        keep_screenshot(image, "editor-help.png")
        # Dragged by its title bar 60 pixels left and 40 up.
        grab = (help_x + 10, help_y + 15)
        game.move(*grab)
        game.mouse_down()
        for step in range(1, 5):
            game.move(grab[0] - 15 * step, grab[1] - 10 * step)
        game.mouse_up()
        help_x, help_y = help_x - 60, help_y - 40
        game.wait_for_screen(lambda i: shown_fraction(i, picture, help_x, help_y + TITLE_HEIGHT) > shown,
                             "the help picture where its menu was dragged to")
        # Its close box takes it away.
        game.click(help_x + menu_width("Help", []) - 10, help_y + 10)
        game.wait_for_screen(lambda i: shown_fraction(i, picture, help_x, help_y + TITLE_HEIGHT) < 0.3,
                             "the help picture gone")
        game.key("Escape", "q")
        game.expect_exit(0)


def test_shadows_of_the_cursors_region_are_computed_saved_and_undone():
    from test_shadows import tower_world
    with editor_game(tower_world()) as game:
        enter_editor(game)
        # One cube down: the cursor is in the floor's region (0, -1, 0).
        game.key("Next", "h")
        game.wait_for_line("Calculating shadows for region 1x0x1:")
        game.wait_for_line("Calculating shadows done.")
        points = []
        read_world(save(game), points)
        # The floor is the first zone of the file (table cell (1, 0, 1)).
        check(points[0] > 0 and points[1] == 0, "shadow points per zone after 'h': %s" % points)
        game.key("ctrl+z")
        game.wait_for_line(re.compile(r"^Undo: "))
        points = []
        read_world(save(game), points)
        check(points == [0, 0], "shadow points per zone after the undo: %s" % points)
        game.key("Escape", "q")
        game.expect_exit(0)


# Two zones in two regions, away from the cursor's cell.
TWO_ZONE_WORLD = world_file([STONE], {
    (1, 0, 1): [((55.0, -5.0, 55.0), (30.0, 10.0, 30.0), 0)],
    (0, 0, 0): [((-55.0, -15.0, -55.0), (10.0, 10.0, 10.0), 0)],
})


def test_a_click_reaches_only_the_menu_on_top_and_a_menu_drag_keeps_the_camera():
    with editor_game(TWO_ZONE_WORLD) as game:
        enter_editor(game)
        game.wait_for_screen(menu_button_shown, "the Menu button")
        _, zones_before, _ = read_world(TWO_ZONE_WORLD)
        # "Menu", its "Delete cubes and objects" (at (150, 100)), "Menu" again.
        game.click(750, 15)
        game.click(*entry_point(MENU_X, MENU_Y, 4))
        game.click(750, 15)
        game.wait_handled()
        keep_screenshot(game.screenshot(), "editor-stacked-menus.png")
        # "Save and load" of the top menu, at a point where the submenu below
        # has "Clear all cubes and objects in all regions [F2+del]".
        main_width = menu_width("Menu", MAIN_ENTRIES)
        # The submenu opens at (150, 100); wider than the window, it is moved
        # to cover the window's whole width.
        delete_width = menu_width("Delete cubes and objects", DELETE_ENTRIES)
        delete_x, delete_y = kept_inside(MENU_X + 50, delete_width, 800), MENU_Y + 50
        x = (delete_x + MENU_X + main_width) // 2
        y = entry_point(MENU_X, MENU_Y, 6)[1]
        check(delete_x < x < min(MENU_X + main_width, delete_x + delete_width), "the point is not over both menus")
        check(5 == (y - delete_y - TITLE_HEIGHT) // ENTRY_HEIGHT, "the point is not over the clearing entry")
        game.click(x, y)
        # "Save and load" opened where the replaced "Menu" was, + (50, 50):
        # its first entry saves.
        game.click(*entry_point(MENU_X + 50, MENU_Y + 50, 0))
        game.wait_for_line("==== World saved to file")
        with open(os.path.join(game.dir, "world.dat"), "rb") as f:
            _, zones, _ = read_world(f.read())
        check(sorted(zones) == sorted(zones_before), "zones after the clicks: %s" % zones)
        check(not any("Clear" in line for line in game.lines()), "a clearing ran")

        # Dragging the top menu 60 pixels left by its title bar does not turn
        # the camera: the arrows still step as in the first view (left +x,
        # up +z), so the box from the origin lies at +x, +y, +z.
        save_x, save_y = MENU_X + 50, MENU_Y + 50
        grab = (save_x + 10, save_y + 15)
        game.move(*grab)
        game.mouse_down()
        for step in range(1, 5):
            game.move(grab[0] - 15 * step, grab[1] - 10 * step)
        game.mouse_up()
        game.wait_handled()
        game.key("space", "Left", "Prior", "Up", "space")
        _, zones, _ = read_world(save(game))
        new = [z for z in zones if z not in zones_before]
        check(new == [((5.0, 5.0, 5.0), (10.0, 10.0, 10.0), 0)], "the box after the drag: %s" % new)
        game.key("Escape", "q")
        game.expect_exit(0)


def test_the_modify_dialog_changes_nothing_when_its_type_was_removed_meanwhile():
    from worlds import GRASS
    with editor_game(world_file([STONE, GRASS], {})) as game:
        enter_editor(game)
        # Type 2 (grass) is the current one when the dialog opens for it.
        game.key_down("F3")
        game.key("Prior", "m")
        game.key_up("F3")
        game.wait_for_screen(dialog_shown, "the cube type dialog")
        # "Remove last cube type [F3+r]" from the menus while it asks.
        game.click(750, 15)
        game.click(*entry_point(MENU_X, MENU_Y, 1))
        game.click(*entry_point(MENU_X + 50, MENU_Y + 50, 3))
        game.wait_handled()
        game.type("stone.png")
        game.key(*(["Return"] * 6))
        game.key("y", "y", "y", "y")
        game.wait_for_line("Could not modify cube aggregate type 2, it no longer exists")
        check(game.lines().count("Could not modify cube aggregate type 2, it no longer exists") == 1,
              "the reason was not logged once")
        # The reason shows on the bottom line until the next key.
        image = game.wait_for_screen(dialog_shown, "the reason on the bottom line")
        keep_screenshot(image, "editor-dialog-notice.png")
        game.key("i")
        game.wait_for_screen(lambda i: not dialog_shown(i), "the bottom line cleared by a key")
        types, _, _ = read_world(save(game))
        check(types == [STONE], "cube types: %s" % types)
        check(not any(l.startswith("Add cube type") for l in game.lines()), "a type was added")
        game.key("Escape", "q")
        game.expect_exit(0)


# Type 0 objects move 400 units along x (into the next region) while the
# script sees 'p' held, once each.
MOVING_SCRIPT = EDITOR_SCRIPT + """
function lua_load_0() end
function lua_unload_0() end
function lua_draw_0() end
function lua_manage_0()
  if getKey("p") == 1 and getObjectLocalVariable1() == 0 then
    setObjectLocalVariable1(1)
    local x, y, z = getCurrentObjectPosition()
    setCurrentObjectPosition(x + 400, y, z)
    print("moved")
  end
end
"""


def test_undo_leaves_an_object_the_script_moved_after_the_step_where_it_went():
    world = world_file([STONE], {(1, 0, 1): [((55.0, -5.0, 55.0), (30.0, 10.0, 30.0), 0)]},
                       {(1, 1, 1): [((15.0, 5.0, 15.0), 0)]})
    with Game(files=DATA_FILES, write={"world.dat": world, "world.lua": MOVING_SCRIPT}) as game:
        enter_editor(game)
        # A box in the object's region, then the script moves the object.
        game.key("space", "Left", "Prior", "Up", "space")
        game.wait_handled()
        game.hold("p", lambda: game.wait_for_line("lua print: moved"))
        game.key("ctrl+z")
        game.wait_for_line("Undo: create cubes")
        _, zones, objects = read_world(save(game))
        check(zones == [((55.0, -5.0, 55.0), (30.0, 10.0, 30.0), 0)], "zones after the undo: %s" % zones)
        check(objects == [((415.0, 5.0, 15.0), 0)], "objects after the undo: %s" % objects)
        game.key("ctrl+y")
        game.wait_for_line("Redo: create cubes")
        _, zones, objects = read_world(save(game))
        check(len(zones) == 2, "zones after the redo: %s" % zones)
        check(objects == [((415.0, 5.0, 15.0), 0)], "objects after the redo: %s" % objects)
        game.key("Escape", "q")
        game.expect_exit(0)


# ------------------------------------------------------------- clipboard

def cells_in_box(zones, lo, hi):
    """{cell: type index} of the zones' cells inside the box lo..hi (hi not
    included); "overlap" where two zones share a cell."""
    cells = {}
    for centre, size, kind in zones:
        first = [max(lo[a], round((centre[a] - size[a] / 2) / 10)) for a in range(3)]
        last = [min(hi[a], round((centre[a] + size[a] / 2) / 10)) for a in range(3)]
        for x in range(first[0], last[0]):
            for y in range(first[1], last[1]):
                for z in range(first[2], last[2]):
                    cells[(x, y, z)] = "overlap" if (x, y, z) in cells else kind
    return cells


def test_the_demo_house_copied_and_pasted_across_a_border_is_saved_cell_for_cell():
    """The demo's house with its roof and the coin inside, copied and pasted
    across the region border at x = 32: the saved file holds the same cells
    with the same types, moved, filed per region, without shadow data."""
    with open(os.path.join(DEMO_DIR, "world.dat"), "rb") as f:
        _, demo_zones, demo_objects = read_world(f.read())
    house_lo, house_hi = (4, 0, -23), (15, 8, -12)   # walls, stepped roof, ridge
    target = (28, 0, -23)
    with Game(files=SHELL_FILES) as game:
        past_the_help_picture(game)
        game.key("a")
        game.wait_for_screen(menu_button_shown, "the editor's overlay")
        # The first view: the left arrow is +x, the up arrow +z, page up +y.
        game.key(*(["Left"] * 4))
        game.key_down("F2")
        game.key("Down")
        game.key_up("F2")
        game.key(*(["Down"] * 7 + ["space"] + ["Left"] * 11 + ["Prior"] * 8 + ["Up"] * 11))
        # F4 shares the low byte of Ctrl+C: it must not copy.
        game.key("F4", "ctrl+c")
        copied = game.wait_for_line(re.compile(r"^Copied (\d+) zones, (\d+) objects$"))
        game.wait_handled()
        check(sum(1 for l in game.lines() if l.startswith("Copied")) == 1, "F4 copied too:\n" + game.stdout)
        game.key(*(["Left"] * 13 + ["Next"] * 8 + ["Down"] * 11 + ["ctrl+v"]))
        game.wait_for_line("Pasted %s zones, %s objects at 28 0 -23" % (copied.group(1), copied.group(2)))
        points = []
        _, zones, objects = read_world(save(game), points)
        game.key("Escape", "q")
        game.expect_exit(0)

    house = cells_in_box(demo_zones, house_lo, house_hi)
    check(len(house) > 300 and "overlap" not in house.values(), "the demo house: %d cells" % len(house))
    moved = {(x + target[0] - house_lo[0], y, z): kind for (x, y, z), kind in house.items()}
    new_counts = Counter(zones) - Counter(demo_zones)
    new_zones = list(new_counts.elements())
    check(len(new_zones) == sum(new_counts.values()) and len(zones) == len(demo_zones) + len(new_zones),
          "zones of the demo world changed")
    pasted_hi = (target[0] + 11, 8, target[2] + 11)
    check(cells_in_box(new_zones, target, pasted_hi) == moved, "the pasted cells differ from the house's")
    check(int(copied.group(1)) <= len(new_zones), "fewer zones filed than copied")
    for centre, size, _ in new_zones:
        regions = {tuple((centre[a] + side * (size[a] / 2 - 0.01)) // 320 for a in range(3)) for side in (-1, 1)}
        check(len(regions) == 1, "a pasted zone straddles a region border: %s %s" % (centre, size))
    check(any(c[0] + s[0] / 2 == 320 for c, s, _ in new_zones), "nothing was split at the border")
    by_zone = dict(zip(zones, points))
    check(all(by_zone[z] == 0 for z in new_zones), "pasted zones carry shadow data")
    new_objects = list((Counter(objects) - Counter(demo_objects)).elements())
    coin = [o for o in demo_objects if all(house_lo[a] * 10 <= o[0][a] < house_hi[a] * 10 for a in range(3))]
    check(len(coin) == 1 and int(copied.group(2)) == 1, "the coin in the house: %s" % coin)
    expected_coin = ((coin[0][0][0] + 240.0, coin[0][0][1], coin[0][0][2]), coin[0][1])
    check(new_objects == [expected_coin], "pasted objects: %s" % new_objects)


def _select_demo_house(game):
    """Marks the demo house's box, (4, 0, -23) to (15, 8, -12), with the
    cursor ending on its far corner; the first view: left arrow +x, up +z."""
    game.key(*(["Left"] * 4))
    game.key_down("F2")
    game.key("Down")
    game.key_up("F2")
    game.key(*(["Down"] * 7 + ["space"] + ["Left"] * 11 + ["Prior"] * 8 + ["Up"] * 11))


def test_pastes_replace_turn_and_go_through_a_prefab_and_a_load():
    """The demo house copied, turned, saved as a prefab; pasted twice at one
    place (the world of one paste, no cell twice); Ctrl+R asks on the
    prompt line; after a load the prefab comes back into the clipboard and
    pastes with its types matched."""
    target = (28, 0, -23)
    with Game(files=SHELL_FILES) as game:
        past_the_help_picture(game)
        game.key("a")
        game.wait_for_screen(menu_button_shown, "the editor's overlay")
        _select_demo_house(game)
        game.key("ctrl+c")
        copied = game.wait_for_line(re.compile(r"^Copied (\d+) zones, (\d+) objects$"))
        game.key("ctrl+t")
        game.wait_for_line("Clipboard turned a quarter: size 11 8 11")
        game.key("ctrl+p")
        game.type("hut")
        game.key("Return")
        saved = game.wait_for_line(re.compile(r"^Saved prefab prefabs/hut\.dat: (\d+) zones, (\d+) objects, "
                                              r"size 11 8 11$"))
        check(saved.group(1) == copied.group(1) and saved.group(2) == copied.group(2), saved.group(0))
        check(os.path.isfile(os.path.join(game.dir, "prefabs", "hut.dat")), "no prefab file")

        game.key(*(["Left"] * 13 + ["Next"] * 8 + ["Down"] * 11 + ["ctrl+v"]))
        pasted = "Pasted %s zones, %s objects at 28 0 -23" % (copied.group(1), copied.group(2))
        game.wait_for_line(pasted)
        _, once_zones, once_objects = read_world(save(game))
        game.key("ctrl+v")
        game.wait_for_line(pasted)
        _, twice_zones, twice_objects = read_world(save(game))
        check(Counter(twice_zones) == Counter(once_zones), "a second paste at one place changed the world")
        check(Counter(twice_objects) == Counter(once_objects), "a second paste doubled objects")
        box = cells_in_box(twice_zones, target, (target[0] + 11, 8, target[2] + 11))
        check("overlap" not in box.values(), "a cell of the pasted box is covered twice")

        # A load keeps the clipboard; the prefab comes back into it.
        game.key("l")
        game.wait_for_line("==== Loading world done")
        game.key("ctrl+o", "Return")
        game.wait_for_line(re.compile(r"^Loaded prefab prefabs/hut\.dat into the clipboard: %s zones, %s objects, "
                                      r"size 11 \d+ 11$" % (copied.group(1), copied.group(2))))
        game.key_down("F2")
        game.key("Prior")
        game.key_up("F2")
        game.key("ctrl+v")
        game.wait_for_line("Pasted %s zones, %s objects at 28 16 -23" % (copied.group(1), copied.group(2)))
        game.wait_handled()
        keep_screenshot(game.screenshot(), "prefab_pasted.png")
        _, zones, _ = read_world(save(game))
        # Ctrl+R asks; the type at the cursor is offered, the answer typed
        # over it ('a' is text for the prompt, not the mode switch).
        game.key("ctrl+r")
        game.key("BackSpace", "BackSpace", "a", "BackSpace", "2")
        game.wait_handled()
        prompt = game.screenshot()
        keep_screenshot(prompt, "replace_prompt.png")
        game.key("Return")
        game.wait_for_line(re.compile(r"^(Replaced cube aggregate type 2 by 1 in \d+ zones|"
                                      r"Could not replace, cube aggregate type 2 is the current type)$"))

        game.key("Escape", "q")
        game.expect_exit(0)
    high = cells_in_box(zones, (28, 16, -23), (39, 24, -12))
    low = cells_in_box(zones, target, (39, 8, -12))
    check(len(high) > 300 and "overlap" not in high.values(), "the prefab's paste: %d cells" % len(high))
    check({(x, y - 16, z): k for (x, y, z), k in high.items()} == low, "the prefab pasted other cells than the copy")


# ------------------------------------------------------------ the pointer

def _quaternion_product(p, q):
    px, py, pz, pw = p
    qx, qy, qz, qw = q
    return (pw * qx + px * qw + py * qz - pz * qy, pw * qy + py * qw + pz * qx - px * qz,
            pw * qz + pz * qw + px * qy - py * qx, pw * qw - px * qx - py * qy - pz * qz)


def _axis_turn(axis, degrees):
    s, c = math.sin(math.radians(degrees) / 2), math.cos(math.radians(degrees) / 2)
    return tuple(a * s for a in axis) + (c,)


def editor_view(target, pitch=30.0, yaw=180.0, distance=30.0):
    """The editor's orbit camera around a world point, as (position,
    world-to-eye rotation rows): turned about x by -pitch, then about the
    world's y by -yaw, placed `distance` away on the sphere of its angles."""
    q = _quaternion_product((0.0, 0.0, 0.0, 1.0), _axis_turn((1, 0, 0), -pitch))
    q = _quaternion_product(_axis_turn((0, 1, 0), -yaw), q)
    theta = math.radians(-pitch) + math.pi / 2
    phi = math.pi / 2 - math.radians(-yaw)
    position = (target[0] + distance * math.sin(theta) * math.cos(phi), target[1] + distance * math.cos(theta),
                target[2] + distance * math.sin(theta) * math.sin(phi))
    x, y, z, w = -q[0], -q[1], -q[2], q[3]   # the view turns by the inverse
    rows = ((1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)),
            (2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)),
            (2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)))
    return position, rows


def project(view, point, size=(800, 600), fov=90.0):
    """The window pixel whose centre shows a world point (a perspective of
    the vertical angle fov over the whole window)."""
    position, rows = view
    rel = [point[i] - position[i] for i in range(3)]
    eye = [sum(rows[r][c] * rel[c] for c in range(3)) for r in range(3)]
    f = 1.0 / math.tan(math.radians(fov) / 2)
    ndc_x = f / (size[0] / size[1]) * eye[0] / -eye[2]
    ndc_y = f * eye[1] / -eye[2]
    return round((ndc_x + 1) / 2 * size[0] - 0.5), round((1 - ndc_y) / 2 * size[1] - 0.5)


# A floor of 16 x 16 cells with its top at y = 0, in one region.
FLOOR_WORLD = world_file([STONE], {(1, 0, 1): [((80.0, -5.0, 80.0), (160.0, 10.0, 160.0), 0)]})


# The editor's script with script objects of type 0 that do nothing.
OBJECTS_SCRIPT = EDITOR_SCRIPT + """
function lua_load_0() end
function lua_manage_0() end
function lua_draw_0() end
function lua_unload_0() end
"""


def test_clicks_on_a_floor_place_objects_on_its_top_at_the_cells_under_the_pointer():
    with Game(files=DATA_FILES, write={"world.dat": FLOOR_WORLD, "world.lua": OBJECTS_SCRIPT}) as game:
        enter_editor(game)
        game.wait_for_screen(menu_button_shown, "the Menu button")
        cursor = (0, 0, 0)
        placed = []
        for cell in [(3, 0, 4), (5, 0, 8), (2, 0, 11)]:
            # The camera orbits the cursor: the pixel over the middle of the
            # cell's top face in the view the last click left.
            view = editor_view(tuple(10.0 * c for c in cursor))
            x, y = project(view, (10 * cell[0] + 5.0, 0.0, 10 * cell[2] + 5.0))
            check(0 <= x < 700 and 40 <= y < 600, "cell %s is out of the picture at %s" % (cell, (x, y)))
            game.click(x, y)
            game.wait_for_line("Pointer chose cell %d %d %d, cursor %d %d %d" % (cell + cell))
            game.key("x")
            game.wait_handled()
            cursor = cell
            placed.append((10.0 * cell[0], 0.0, 10.0 * cell[2]))
        _, zones, objects = read_world(save(game))
        check(zones == [((80.0, -5.0, 80.0), (160.0, 10.0, 160.0), 0)], "zones after the clicks: %s" % zones)
        check(sorted(p for p, _ in objects) == sorted(placed), "objects: %s, not %s" % (objects, placed))

        # With Shift held, the floor's own cell under the pointer.
        x, y = project(editor_view(tuple(10.0 * c for c in cursor)), (45.0, 0.0, 135.0))
        game.move(x, y)
        game.hold("shift", lambda: game.click(x, y) or game.wait_for_line("Pointer chose cell 4 -1 13, cursor 4 -1 13"))

        # A click on the sky moves nothing; a drag turns the camera and
        # moves nothing either.
        game.click(400, 5)
        game.move(400, 300)
        game.mouse_down()
        for step in range(1, 4):
            game.move(400 + 20 * step, 300)
        game.mouse_up()
        game.key("x")
        game.wait_handled()
        _, _, objects = read_world(save(game))
        check(sorted(p for p, _ in objects) == sorted(placed + [(40.0, -10.0, 130.0)]), "objects: %s" % objects)
        check(sum("Pointer chose" in line for line in game.lines()) == 4, "a click off the floor or a drag chose a cell")
        game.key("Escape", "q")
        game.expect_exit(0)
