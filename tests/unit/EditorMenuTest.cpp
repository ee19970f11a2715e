/*
 * Tests a single editor menu and the tree of menus behind it, without a window or a real font. The
 * menu tests feed mouse events to handleEvent and read back its result and the menu's position,
 * drag state and size; a FontMetrics with no glyphs makes text widths simple multiples of 16. The
 * tree tests hold the rows of treeRows() against menuEntries, which lists a menu's texts by title,
 * and menuChoice, which turns title and index into an action. The last test compares such actions
 * with those editorKeyCommand gives for the hinted keys.
 */
#include "editor/EditorKeyMap.h"
#include "editor/EditorMenu.h"
#include "editor/EditorMenuTree.h"
#include "generation/Editor3DWorldGeneration.h"
#include "text/FontMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Button 0 is the left one, 1 the middle, 2 the right, and 3 a turn of the wheel.
MouseEvent press(int x, int y, int button = 0) { return MouseEvent{x, y, button, MOUSE_PRESSED}; }

// A menu at (100, 50), 200 pixels wide, with three entries.
struct ThreeEntryMenu {
  ThreeEntryMenu() : menu(nullptr, "Menu") {
    // Set by hand, as no font measures the menu here. The position (100, 50) is where a menu
    // without a parent starts.
    menu.width = 200;
    for (const char* text : {"one", "two", "three"}) menu.addEntry(text);
  }
  EditorMenu menu;
};

// The outer bounds are excluded, but a line between two rows belongs to the row below it: y = 129
// gives (129 - 80) / 50 = 0, y = 130 gives 1 and y = 180 gives 2. A press on the title bar off the
// close box, such as (150, 60), returns NOTHING although it can start a drag.
TEST(EditorMenuHit, PressesAtTheStrictBounds) {
  struct Case {
    int x, y;
    int expected;
  };
  // Title bar (100, 50) .. (300, 80), close box (280, 50) .. (300, 70),
  // entries from y = 80 in rows of 50 up to 230; every bound excluded.
  const Case cases[] = {
      {101, 81, 0},
      {299, 129, 0},
      {150, 130, 1},
      {150, 179, 1},
      {150, 180, 2},
      {150, 229, 2},
      {100, 100, EditorMenu::NOTHING},
      {300, 100, EditorMenu::NOTHING},
      {150, 80, EditorMenu::NOTHING},
      {150, 230, EditorMenu::NOTHING},
      {281, 51, EditorMenu::CLOSED},
      {299, 69, EditorMenu::CLOSED},
      {280, 60, EditorMenu::NOTHING},
      {290, 70, EditorMenu::NOTHING},
      {290, 50, EditorMenu::NOTHING},
      {150, 60, EditorMenu::NOTHING},
  };
  for (const Case& c : cases) {
    // A new menu for each case, because a press leaves state behind: selectedEntry after a hit on
    // an entry, isDragged after one on the title bar.
    ThreeEntryMenu m;
    EXPECT_EQ(m.menu.handleEvent(press(c.x, c.y)), c.expected) << c.x << ", " << c.y;
    // CLOSED and NOTHING name no entry, so selectedEntry is compared just for the cases that hit
    // one.
    if (c.expected >= 0) {
      EXPECT_EQ(m.menu.selectedEntry, c.expected);
    }
  }
}

// The point (150, 100) lies on entry 0, so NOTHING here comes from the kind of event and not from
// a miss. The right button chooses an entry as the left one does; the middle button, the wheel and
// a motion with no button held do not.
TEST(EditorMenuHit, OnlyLeftAndRightButtonPressesCount) {
  ThreeEntryMenu m;
  EXPECT_EQ(m.menu.handleEvent(press(150, 100, 1)), EditorMenu::NOTHING);
  EXPECT_EQ(m.menu.handleEvent(press(150, 100, 3)), EditorMenu::NOTHING);
  EXPECT_EQ(m.menu.handleEvent(press(150, 100, 2)), 0);
  EXPECT_EQ(m.menu.handleEvent(MouseEvent{150, 100, MOUSE_BUTTON_MOTION, MOUSE_MOVED}), EditorMenu::NOTHING);
}

TEST(EditorMenuDrag, TitleBarDragsUntilRelease) {
  ThreeEntryMenu m;
  // The press grabs the title bar but is not an entry.
  EXPECT_EQ(m.menu.handleEvent(press(110, 60)), EditorMenu::NOTHING);
  EXPECT_TRUE(m.menu.isDragged);
  // The distance from the menu's corner to the pointer at the press: (110 - 100, 60 - 50).
  EXPECT_EQ(m.menu.dragOffset, Int2(10, 10));
  // The corner becomes the pointer minus the offset, 210 - 10 and 160 - 10, so the menu does not
  // jump to put its corner at the pointer.
  EXPECT_EQ(m.menu.handleEvent(MouseEvent{210, 160, MOUSE_BUTTON_MOTION, MOUSE_DRAGGED}), EditorMenu::DRAGGED);
  EXPECT_EQ(m.menu.x, 200);
  EXPECT_EQ(m.menu.y, 150);
  EXPECT_EQ(m.menu.handleEvent(MouseEvent{210, 160, 0, MOUSE_RELEASED}), EditorMenu::NOTHING);
  EXPECT_FALSE(m.menu.isDragged);
  // Neither the grab nor the drag counts as choosing an entry, so the index still says none.
  EXPECT_EQ(m.menu.selectedEntry, -1);
  // With isDragged cleared, the same kind of motion moves nothing and x stays 200.
  EXPECT_EQ(m.menu.handleEvent(MouseEvent{400, 400, MOUSE_BUTTON_MOTION, MOUSE_DRAGGED}), EditorMenu::NOTHING);
  EXPECT_EQ(m.menu.x, 200);
}

TEST(EditorMenuDrag, SubmenuOpensBelowAndRightOfItsParent) {
  ThreeEntryMenu m;
  // Moved before the child is built, because the child takes its place from the parent in its
  // constructor: 130 + 50 = 180 and 70 + 50 = 120.
  m.menu.x = 130;
  m.menu.y = 70;
  EditorMenu child(&m.menu, "Help");
  EXPECT_EQ(child.x, 180);
  EXPECT_EQ(child.y, 120);
  // With no entries yet, the height is the title bar alone.
  EXPECT_EQ(child.height(), 30);
}

// The width is the larger of title + 20 and the widest entry, with 20 added: 52 + 20 = 72 with the
// title alone, then 96 + 20 = 116 once the entry outgrows 52. addEntry gets no font to measure
// with, so updateWidth runs again after it.
TEST(EditorMenuWidth, TitleAndEntriesAsTheFontMeasures) {
  FontMetrics noGlyphs;  // only spaces have a width: 16 each
  EditorMenu menu(nullptr, "  ");
  menu.updateWidth(noGlyphs);
  EXPECT_EQ(menu.width, 32 + 20 + 20);
  menu.addEntry("      ");  // 96, wider than the title + 20
  menu.updateWidth(noGlyphs);
  EXPECT_EQ(menu.width, 96 + 20);
}

// In a window of 800 x 600 every entry of every menu lies inside the window
// where it can be clicked: a tall menu moves up, a taller one shows columns
// (entries counted down each column), a wide one draws its texts smaller.
TEST(EditorMenuWidth, MenusFitTheWindowInColumnsAndSmallerText) {
  FontMetrics noGlyphs;  // only spaces have a width: 16 each
  const Int2 window(800, 600);
  struct Case {
    int entries;
    int entrySpaces;
    int rows, columns, width;
    bool smaller;
  };
  // A window 600 high has room for (600 - 30) / 50 = 11 rows under the title bar, so 12 entries
  // take two columns and 23 take three. The last case meets both limits: 30 entries need three
  // columns, whose texts alone are 3 * 320 = 960 wide, so the width stops at 800 and the text
  // shrinks.
  const Case cases[] = {
      {11, 2, 11, 1, 32 + 20 + 20, false},   // 580 high: one column, moved up
      {12, 2, 11, 2, 2 * (32 + 40), false},  // one too many: a second column
      {23, 2, 11, 3, 3 * (32 + 40), false},  // three columns, the last with one entry
      {3, 60, 3, 1, 800, true},              // 960 + 20 wide: smaller text
      {30, 20, 11, 3, 800, true},            // both
  };
  for (const Case& c : cases) {
    EditorMenu menu(nullptr, "  ");
    // Starts away from the window's corner, so that keepInside has to move the larger menus: 11
    // entries are 580 high and would reach down to 730 from y = 150.
    menu.x = 200;
    menu.y = 150;
    for (int i = 0; i < c.entries; ++i) menu.addEntry(std::string(static_cast<size_t>(c.entrySpaces), ' '));
    // First the size, then the place: keepInside depends on the width and height that updateWidth
    // settles for this window.
    menu.updateWidth(noGlyphs, window);
    menu.keepInside(window);
    const std::string what = std::to_string(c.entries) + " x " + std::to_string(c.entrySpaces);
    EXPECT_EQ(menu.rows, c.rows) << what;
    EXPECT_EQ(menu.columns, c.columns) << what;
    EXPECT_EQ(menu.width, c.width) << what;
    // The exact scale is left open here; whether the text shrank enough shows in the textEnd check
    // below.
    EXPECT_EQ(menu.textScale < 1.f, c.smaller) << what;
    EXPECT_GE(menu.x, 0) << what;
    EXPECT_LE(menu.x + menu.width, 800) << what;
    EXPECT_GE(menu.y, 0) << what;
    EXPECT_LE(menu.y + menu.height(), 600) << what;
    // Each entry is hit in the middle of its row, and the texts fit it.
    for (int i = 0; i < c.entries; ++i) {
      // Entries run down a column first: with 12 entries and 11 rows, entry 11 stands in the top
      // row of the second column. The point pressed below is 25 down from the corner, halfway
      // through a row 50 high.
      const Int2 corner = menu.entryCorner(i);
      EXPECT_EQ(menu.handleEvent(press(corner.x() + 20, corner.y() + 25)), i) << what;
      // Lets go of the button before the next press, so that the presses do not run into each
      // other.
      menu.handleEvent(MouseEvent{0, 0, 0, MOUSE_RELEASED});
      // A text starts 15 pixels into its column and must end 10 before the column does. For 60
      // spaces in a menu 800 wide that means 15 + 960 * scale <= 790, a scale of about 0.807 at
      // most.
      const float textEnd = static_cast<float>(corner.x() + 15) + 16.f * c.entrySpaces * menu.textScale;
      EXPECT_LE(textEnd, static_cast<float>(corner.x() + menu.width / menu.columns - 10)) << what;
    }
    // Below the last entry of a shorter last column nothing is hit.
    if (c.entries % c.rows != 0) {
      // The remainder is the number of entries in the last column: 12 % 11 = 1, 23 % 11 = 1, 30 %
      // 11 = 8. From the last entry's corner, 75 down is the middle of the next row, which is
      // empty but still inside the menu's box.
      const Int2 corner = menu.entryCorner(c.entries - 1);
      EXPECT_EQ(menu.handleEvent(press(corner.x() + 20, corner.y() + 75)), EditorMenu::NOTHING) << what;
    }
  }
  // Without a window size the menu keeps its one column at full size.
  EditorMenu menu(nullptr, "  ");
  for (int i = 0; i < 30; ++i) menu.addEntry("  ");
  // No window is passed, so nothing limits the rows and the menu grows to 1530 pixels, far past
  // the 600 used above.
  menu.updateWidth(noGlyphs);
  EXPECT_EQ(menu.columns, 1);
  EXPECT_EQ(menu.height(), 30 + 50 * 30);
}

// The menu tree: every menu's entries, byte for byte, and what each does.
struct TreeRow {
  // Title and entry text are the keys by which the tests look a row up, so they must match the
  // tree's strings exactly.
  const char* title;
  const char* entry;
  EditorCommand action;
  // Its meaning depends on the command: a setting's new value, a hillside variant or a size in
  // regions.
  int value;
  bool closesMenu;
  // Compared for OpenSubmenu rows alone; in the other rows BELOW is a filler.
  SubmenuPlacement placement;
};

// For submenus that take their parent's place, offset from it, as opposed to HOME, which the
// settings menus under "Generate landscapes" use.
constexpr SubmenuPlacement BELOW = SubmenuPlacement::BelowReplacingParent;
constexpr SubmenuPlacement HOME = SubmenuPlacement::AtHome;
using A = EditorCommand;

// Rows of one menu stand in the order of its entries, because whole lists are compared; a new
// entry goes in at its own position. Sizes do not share one unit: GenerateHeightmap carries the
// full edge in regions (8 for 8x8), ClearRegionsAround half of it (4 for 8x8x8, 16 for 32x32x32).
// The static list is built on the first call, and the returned reference stays valid for later
// ones.
const std::vector<TreeRow>& treeRows() {
  static const std::vector<TreeRow> rows = {
      {"Menu", "Help", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Cube aggregate types", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Script object types", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Generate landscapes", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Delete cubes and objects", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Shadows calculation", A::OpenSubmenu, 0, false, BELOW},
      {"Menu", "Save and load", A::OpenSubmenu, 0, false, BELOW},
      {"Cube aggregate types", "Select a cube type", A::OpenSubmenu, 0, false, BELOW},
      {"Cube aggregate types", "Previous cube type [F3+PgUp]", A::PreviousCubeType, 0, false, BELOW},
      {"Cube aggregate types", "Next cube type [F3+PgDown]", A::NextCubeType, 0, false, BELOW},
      {"Cube aggregate types", "Remove last cube type [F3+r]", A::RemoveLastCubeType, 0, false, BELOW},
      {"Cube aggregate types", "Modify current cube type [F3+m]", A::ModifyCubeType, 0, false, BELOW},
      {"Cube aggregate types", "Add a new cube type [F3+q]", A::AddCubeType, 0, false, BELOW},
      {"Script object types", "Previous script object type [t+PgUp]", A::PreviousScriptObjectType, 0, false, BELOW},
      {"Script object types", "Next script object type [t+PgDown]", A::NextScriptObjectType, 0, false, BELOW},
      {"Generate landscapes", "Configure number of additional random cubes", A::OpenSubmenu, 0, false, HOME},
      {"Generate landscapes", "Configure heightmap accuracy", A::OpenSubmenu, 0, false, HOME},
      {"Generate landscapes", "Configure heightmap height factor", A::OpenSubmenu, 0, false, HOME},
      {"Generate landscapes", "Generate one region (32x32 cubes) [g]", A::GenerateRegion, 0, false, BELOW},
      {"Generate landscapes", "Generate one region hillside 1 [Shift+1+g]", A::GenerateRegion, 1, false, BELOW},
      {"Generate landscapes", "Generate one region hillside 2 [Shift+2+g]", A::GenerateRegion, 2, false, BELOW},
      {"Generate landscapes", "Generate one region hillside 3 [Shift+3+g]", A::GenerateRegion, 3, false, BELOW},
      {"Generate landscapes", "Generate one region hillside 4 [Shift+4+g]", A::GenerateRegion, 4, false, BELOW},
      {"Generate landscapes", "Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 meters) [F2+g]",
       A::GenerateHeightmap, 8, false, BELOW},
      {"Generate landscapes", "Generate 32x32 regions, using 'world_heightmap.png' (1024x1024 cubes, almost 2 km)",
       A::GenerateHeightmap, 32, false, BELOW},
      {"Configure number of additional random cubes", "None", A::SetAdditionalRandomCubes, 0, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 20", A::SetAdditionalRandomCubes, 20, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 50", A::SetAdditionalRandomCubes, 50, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 100", A::SetAdditionalRandomCubes, 100, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 250", A::SetAdditionalRandomCubes, 250, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 600", A::SetAdditionalRandomCubes, 600, true, BELOW},
      {"Configure number of additional random cubes", "From 0 to 1000", A::SetAdditionalRandomCubes, 1000, true, BELOW},
      {"Configure heightmap accuracy", "Subdivision 1 cube: very accurate", A::SetHeightmapSubdivision, 1, true, BELOW},
      {"Configure heightmap accuracy", "Subdivision 2 cubes", A::SetHeightmapSubdivision, 2, true, BELOW},
      {"Configure heightmap accuracy", "Subdivision 4 cubes", A::SetHeightmapSubdivision, 4, true, BELOW},
      {"Configure heightmap accuracy", "Subdivision 8 cubes", A::SetHeightmapSubdivision, 8, true, BELOW},
      {"Configure heightmap height factor", "x1 (small)", A::SetHeightFactor, 1, true, BELOW},
      {"Configure heightmap height factor", "x2 (medium)", A::SetHeightFactor, 2, true, BELOW},
      {"Configure heightmap height factor", "x4 (big)", A::SetHeightFactor, 4, true, BELOW},
      {"Missing heightmap file!", "Ok", A::CloseMenu, 0, true, BELOW},
      {"Delete cubes and objects", "Delete cube or object below cursor [del]", A::DeleteAtCursor, 0, false, BELOW},
      {"Delete cubes and objects", "Delete the nearest cube or object in region [d]", A::DeleteNearest, 0, false,
       BELOW},
      {"Delete cubes and objects", "Clear all cubes and objects in current region [F2+d]", A::ClearRegion, 0, false,
       BELOW},
      {"Delete cubes and objects", "Clear all cubes and objects in 8x8x8 regions around cursor", A::ClearRegionsAround,
       4, false, BELOW},
      {"Delete cubes and objects", "Clear all cubes and objects in 32x32x32 regions around cursor",
       A::ClearRegionsAround, 16, false, BELOW},
      {"Delete cubes and objects", "Clear all cubes and objects in all regions [F2+del]", A::ClearAllRegions, 0, false,
       BELOW},
      {"Shadows calculation", "calculate shadows current region [h]", A::ShadowsRegion, 0, false, BELOW},
      {"Shadows calculation", "calculate shadows all regions [F2+h]", A::ShadowsAll, 0, false, BELOW},
      {"Save and load", "Save world into world.dat [s]", A::SaveWorld, 0, false, BELOW},
      {"Save and load", "Load world from world.dat [l]", A::LoadWorld, 0, false, BELOW},
  };
  return rows;
}

TEST(EditorMenuTree, EveryMenuHasItsEntriesInOrderWithTheirActions) {
  std::vector<std::string> titles;
  // Takes a title where it differs from the one before, so the rows of a menu that stand together
  // yield it once.
  for (const TreeRow& row : treeRows())
    if (titles.empty() || titles.back() != row.title) titles.push_back(row.title);
  for (const std::string& title : titles) {
    std::vector<std::string> expected;
    for (const TreeRow& row : treeRows())
      if (title == row.title) expected.push_back(row.entry);
    // Compares the whole list, so a missing, extra or moved entry fails here even if its action is
    // right.
    EXPECT_EQ(menuEntries(title), expected) << title;
  }
  for (const TreeRow& row : treeRows()) {
    const std::vector<std::string> entries = menuEntries(row.title);
    // The index comes from the text, so the rows need not state it. A text that is not found gives
    // entries.size(), an index that belongs to no entry.
    const int index = static_cast<int>(std::find(entries.begin(), entries.end(), row.entry) - entries.begin());
    const MenuChoice choice = menuChoice(row.title, index);
    EXPECT_EQ(choice.action.command, row.action) << row.title << " / " << row.entry;
    EXPECT_EQ(choice.action.value, row.value) << row.entry;
    EXPECT_EQ(choice.closesMenu, row.closesMenu) << row.entry;
    if (row.action == A::OpenSubmenu) {
      EXPECT_EQ(choice.placement, row.placement) << row.entry;
    }
  }
}

// "Help" and the cube type list have no fixed texts in the tree. For the cube type list the index
// itself becomes the value, 7 in and 7 out. "Menu" has entries 0 to 6, so 7 is the first index
// past its end; like -1 and an unknown title it gives None.
TEST(EditorMenuTree, MenusWithoutFixedEntriesAndUnknownChoices) {
  EXPECT_TRUE(menuEntries("Help").empty());
  EXPECT_TRUE(menuEntries("Select a cube type").empty());
  EXPECT_EQ(menuChoice("Select a cube type", 7).action.command, A::SelectCubeType);
  EXPECT_EQ(menuChoice("Select a cube type", 7).action.value, 7);
  EXPECT_EQ(menuChoice("Help", 0).action.command, A::None);
  EXPECT_EQ(menuChoice("Menu", 7).action.command, A::None);
  EXPECT_EQ(menuChoice("Menu", -1).action.command, A::None);
  EXPECT_EQ(menuChoice("No such menu", 0).action.command, A::None);
}

// The mark is " <= " with its trailing space, appended to the entry whose value in the tree equals
// the setting: 50 marks "From 0 to 50".
TEST(EditorMenuTree, SettingsMenusMarkTheSettingInForce) {
  GenerationSettings settings;  // 2, 50, 2 at start
  EXPECT_EQ(settingMenuEntries("Configure number of additional random cubes", settings),
            (std::vector<std::string>{"None", "From 0 to 20", "From 0 to 50 <= ", "From 0 to 100", "From 0 to 250",
                                      "From 0 to 600", "From 0 to 1000"}));
  EXPECT_EQ(settingMenuEntries("Configure heightmap accuracy", settings),
            (std::vector<std::string>{"Subdivision 1 cube: very accurate",
                                      "Subdivision 2 cubes <= ", "Subdivision 4 cubes", "Subdivision 8 cubes"}));
  // The marks follow the settings passed in: a height factor of 4 marks the third entry, and 0
  // cubes is a setting like the others and marks "None".
  settings.heightFactor = 4;
  settings.additionalRandomCubes = 0;
  EXPECT_EQ(settingMenuEntries("Configure heightmap height factor", settings),
            (std::vector<std::string>{"x1 (small)", "x2 (medium)", "x4 (big) <= "}));
  EXPECT_EQ(settingMenuEntries("Configure number of additional random cubes", settings)[0], "None <= ");
  // A menu that holds no setting gives an empty list, not its plain entries.
  EXPECT_TRUE(settingMenuEntries("Menu", settings).empty());
}

// An entry whose label names a key runs the key's command with the key's
// value; they differ only in the options named for it.
TEST(EditorMenuTree, EntriesWithAKeyHintRunTheKeysCommand) {
  struct HintRow {
    const char* title;
    // Counted from 0 within the menu: 3 under "Cube aggregate types" is the entry labelled [F3+r].
    // Inserting an entry before it shifts this number.
    int entry;
    int key;
    bool f2, f3;
    int digit;  // 1 to 4 held, 0 none
  };
  const HintRow rows[] = {
      {"Cube aggregate types", 3, 'r', false, true, 0},
      {"Cube aggregate types", 4, 'm', false, true, 0},
      {"Cube aggregate types", 5, 'q', false, true, 0},
      {"Generate landscapes", 3, 'g', false, false, 0},
      {"Generate landscapes", 6, 'g', false, false, 3},
      {"Generate landscapes", 9, 'g', true, false, 0},
      {"Delete cubes and objects", 0, 127, false, false, 0},
      {"Delete cubes and objects", 1, 'd', false, false, 0},
      {"Delete cubes and objects", 2, 'd', true, false, 0},
      {"Delete cubes and objects", 5, 127, true, false, 0},
      {"Shadows calculation", 0, 'h', false, false, 0},
      {"Shadows calculation", 1, 'h', true, false, 0},
      {"Save and load", 0, 's', false, false, 0},
      {"Save and load", 1, 'l', false, false, 0},
  };
  for (const HintRow& row : rows) {
    EditorHeldKeys held;
    held.f2 = row.f2;
    held.f3 = row.f3;
    // Digit 3 sets digit[2], and editorKeyCommand turns it back into the value 3 that the entry
    // for hillside 3 carries.
    if (row.digit > 0) held.digit[row.digit - 1] = true;
    // The two routes to one command, through the key map and through the menu tree. Both calls
    // just return an action, so nothing is generated, deleted or saved here.
    const EditorAction key = editorKeyCommand(row.key, held);
    const EditorAction entry = menuChoice(row.title, row.entry).action;
    const std::string where = std::string(row.title) + " / " + std::to_string(row.entry);
    EXPECT_EQ(entry.command, key.command) << where;
    // F2 + g is the 8 x 8 entry's generation, told by no value.
    if (key.command != EditorCommand::GenerateHeightmap) {
      // Left out for the heightmap because the key gives 0 where the entry gives 8.
      EXPECT_EQ(entry.value, key.value) << where;
    }
    // The flags are where the routes part: in these rows compactTable is set by the entry and not
    // by the key, and reportMissingHeightmap by the entry that generates from the heightmap.
    EXPECT_FALSE(key.compactTable) << where;
    EXPECT_TRUE(entry.compactTable) << where;
    EXPECT_FALSE(key.reportMissingHeightmap) << where;
    EXPECT_EQ(entry.reportMissingHeightmap, entry.command == EditorCommand::GenerateHeightmap) << where;
    // Among these rows F3 + r alone sets this flag; the menu entry for the same command leaves it
    // off.
    EXPECT_EQ(key.selectLastButOne, key.command == EditorCommand::RemoveLastCubeType) << where;
    EXPECT_FALSE(entry.selectLastButOne) << where;
  }
}

}  // namespace
