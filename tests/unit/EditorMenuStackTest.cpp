// Which of the editor's stacked menus a mouse event reaches: the one drawn
// on top at the pointer, and nothing else.
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

MouseEvent press(int x, int y, int button = 0) { return MouseEvent{x, y, button, MOUSE_PRESSED}; }
MouseEvent drag(int x, int y) { return MouseEvent{x, y, MOUSE_BUTTON_MOTION, MOUSE_DRAGGED}; }
MouseEvent release(int x, int y) { return MouseEvent{x, y, 0, MOUSE_RELEASED}; }

struct Placed {
  const char* title;
  int x, y, width;
};

// Widths near what the game's font gives: "Menu" 300, "Delete cubes and
// objects" 500 (the tests have no font to measure with).
const Placed MAIN_AT_HOME{"Menu", 100, 50, 300};
const Placed DELETE_BELOW{"Delete cubes and objects", 150, 100, 500};
// A "Menu" dragged to the top right: its close box lies on the "Menu" button.
const Placed MAIN_AT_BUTTON{"Menu", 500, 0, 300};

class MenuStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int type = h.addType();
    createZones(*h.world, Int3(0, 0, 0), Int3(3, 1, 3), type);
    editor.windowSize = Int2(800, 600);
  }
  void stack(const std::vector<Placed>& menus) {
    for (const Placed& p : menus) {
      EditorMenu& menu = editor.openMenu(nullptr, p.title);
      menu.x = p.x;
      menu.y = p.y;
      menu.width = p.width;
    }
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> open;
    for (const auto& menu : editor.openMenus) open.push_back(menu->title);
    return open;
  }
  size_t zones() {
    size_t n = 0;
    for (const auto& region : h.indexator().regions())
      if (region != nullptr) n += region->zones().size();
    return n;
  }

  HeadlessWorld h;
  Editor3D editor{nullptr, h.world.get()};
};

TEST_F(MenuStackTest, APressReachesOnlyTheMenuOnTop) {
  const std::vector<Placed> mainDeleteMain = {MAIN_AT_HOME, DELETE_BELOW, MAIN_AT_HOME};
  struct Case {
    const char* what;
    std::vector<Placed> menus;
    MouseEvent event;
    bool forMenus;
    std::vector<std::string> titlesAfter;
    size_t zonesAfter;
  };
  const std::vector<Case> cases = {
      // Entry 6 of the top "Menu" lies over entry 5 of the submenu below,
      // "Clear all cubes and objects in all regions".
      {"Save and load of the top menu",
       mainDeleteMain,
       press(130, 420),
       true,
       {"Menu", "Delete cubes and objects", "Save and load"},
       1},
      {"the submenu where it shows",
       mainDeleteMain,
       press(500, 420),
       true,
       {"Menu", "Delete cubes and objects", "Menu"},
       0},
      {"the close box of the top menu", mainDeleteMain, press(390, 60), true, {"Menu", "Delete cubes and objects"}, 1},
      {"an entry of the newer of two menus at home",
       {MAIN_AT_HOME, MAIN_AT_HOME},
       press(130, 150),
       true,
       {"Menu", "Cube aggregate types"},
       1},
      {"the right button runs an entry too",
       {MAIN_AT_HOME, MAIN_AT_HOME},
       press(130, 150, 2),
       true,
       {"Menu", "Cube aggregate types"},
       1},
      // The left edge belongs to the top menu's box but to no entry; the
      // submenu's last entry lies under it.
      {"the left edge of the top menu",
       {DELETE_BELOW, {"Menu", 200, 50, 300}},
       press(200, 420),
       true,
       {"Delete cubes and objects", "Menu"},
       1},
      {"the middle button over a menu",
       mainDeleteMain,
       press(500, 420, 1),
       true,
       {"Menu", "Delete cubes and objects", "Menu"},
       1},
      {"the wheel over a menu",
       mainDeleteMain,
       press(500, 420, 3),
       true,
       {"Menu", "Delete cubes and objects", "Menu"},
       1},
      {"a close box lying on the Menu button", {MAIN_AT_BUTTON}, press(790, 10), true, {}, 1},
      {"the Menu button where no menu lies", {MAIN_AT_HOME}, press(750, 15), false, {"Menu", "Menu"}, 1},
      {"the Menu button by the wheel", {}, press(750, 15, 4), false, {"Menu"}, 1},
      {"nothing under the pointer",
       mainDeleteMain,
       press(700, 500),
       false,
       {"Menu", "Delete cubes and objects", "Menu"},
       1},
      {"a release", mainDeleteMain, release(130, 420), false, {"Menu", "Delete cubes and objects", "Menu"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.openMenus.clear();
    editor.menuHoldsPointer = false;
    if (zones() == 0) createZones(*h.world, Int3(0, 0, 0), Int3(3, 1, 3), 0);
    stack(c.menus);
    EXPECT_EQ(editor.routeMouseToMenus(c.event, 2), c.forMenus);
    EXPECT_EQ(titles(), c.titlesAfter);
    EXPECT_EQ(zones(), c.zonesAfter);
    editor.routeMouseToMenus(release(c.event.x, c.event.y), 2);
  }
}

TEST_F(MenuStackTest, ADragStaysWithTheMenuThatTookThePress) {
  stack({MAIN_AT_HOME, MAIN_AT_HOME});
  EditorMenu& older = *editor.openMenus[0];
  EditorMenu& newer = *editor.openMenus[1];
  ASSERT_TRUE(editor.routeMouseToMenus(press(110, 60), 2));
  EXPECT_TRUE(newer.isDragged);
  EXPECT_FALSE(older.isDragged);
  // Every motion until the release belongs to the menus: the camera stays.
  EXPECT_TRUE(editor.routeMouseToMenus(drag(160, 110), 2));
  EXPECT_EQ(newer.x, 150);
  EXPECT_EQ(newer.y, 100);
  EXPECT_EQ(older.x, 100);
  // Dragged past the window's corner, the title bar stays inside.
  EXPECT_TRUE(editor.routeMouseToMenus(drag(900, 700), 2));
  EXPECT_EQ(newer.x, 800 - 300);
  EXPECT_EQ(newer.y, 600 - EditorMenu::TITLE_HEIGHT);
  EXPECT_TRUE(editor.routeMouseToMenus(drag(-50, -50), 2));
  EXPECT_EQ(newer.x, 0);
  EXPECT_EQ(newer.y, 0);
  EXPECT_TRUE(editor.routeMouseToMenus(release(-50, -50), 2));
  EXPECT_FALSE(newer.isDragged);
  EXPECT_FALSE(editor.routeMouseToMenus(drag(300, 300), 2));
  EXPECT_EQ(newer.x, 0);
}

TEST_F(MenuStackTest, APressOnAnEntryHoldsThePointerUntilRelease) {
  stack({DELETE_BELOW});
  // "Delete cube or object below cursor [del]": the cursor holds no zone.
  ASSERT_TRUE(editor.routeMouseToMenus(press(300, 150), 2));
  EXPECT_TRUE(editor.menuHoldsPointer);
  EXPECT_TRUE(editor.routeMouseToMenus(drag(320, 150), 2));
  EXPECT_TRUE(editor.routeMouseToMenus(release(320, 150), 2));
  EXPECT_FALSE(editor.menuHoldsPointer);
  // A press outside every menu turns the camera as before, even when the
  // release of a press on a menu never came (it went to the game).
  ASSERT_TRUE(editor.routeMouseToMenus(press(300, 150), 2));
  EXPECT_FALSE(editor.routeMouseToMenus(press(700, 500), 2));
  EXPECT_FALSE(editor.routeMouseToMenus(drag(720, 500), 2));
}

TEST_F(MenuStackTest, ASubmenuOpensInsideTheWindow) {
  // Opened below a menu near the bottom: all of it is moved inside, the
  // title bar 30 pixels and the two entries 100 above the bottom.
  stack({{"Menu", 100, 560, 300}});
  editor.runMenuEntry(*editor.openMenus[0], 6, 2);
  ASSERT_EQ(titles(), std::vector<std::string>{"Save and load"});
  EXPECT_EQ(editor.openMenus[0]->x, 150);
  EXPECT_EQ(editor.openMenus[0]->y, 600 - EditorMenu::TITLE_HEIGHT - 2 * EditorMenu::ENTRY_HEIGHT);
}

TEST(EditorMenuInside, TitleBarKeptInsideOrCoveringTheWindow) {
  struct Case {
    int x, y, width;
    Int2 window;
    int expectedX, expectedY;
  };
  const Case cases[] = {
      {100, 50, 300, Int2(800, 600), 100, 50},    // inside already
      {600, 50, 300, Int2(800, 600), 500, 50},    // close box past the right
      {-40, -10, 300, Int2(800, 600), 0, 0},      // past the left and the top
      {100, 590, 300, Int2(800, 600), 100, 570},  // title bar past the bottom
      // Too narrow: the bar covers the whole width, either end can be
      // dragged into view.
      {600, 50, 300, Int2(250, 600), 0, 50},
      {-80, 50, 300, Int2(250, 600), -50, 50},
      {-20, 50, 300, Int2(250, 600), -20, 50},
      {100, 50, 300, Int2(800, 20), 100, 0},  // too low: covers it
      {100, 50, 300, Int2(0, 0), 100, 50},    // no window known yet
  };
  for (const Case& c : cases) {
    EditorMenu menu(nullptr, "Menu");
    menu.x = c.x;
    menu.y = c.y;
    menu.width = c.width;
    menu.keepTitleBarInside(c.window);
    EXPECT_EQ(menu.x, c.expectedX) << c.x << ", " << c.y;
    EXPECT_EQ(menu.y, c.expectedY) << c.x << ", " << c.y;
  }
}

TEST(EditorMenuInside, TopmostIsTheLastThatCovers) {
  std::vector<std::unique_ptr<EditorMenu>> menus;
  for (int i = 0; i < 3; ++i) {
    menus.push_back(std::make_unique<EditorMenu>(nullptr, "Menu"));
    menus.back()->x = 100 + 100 * i;
    menus.back()->width = 150;
    menus.back()->addEntry("e");
  }
  // Boxes x 100..250, 200..350, 300..450; y 50..130; right edges excluded.
  EXPECT_EQ(topmostMenuAt(menus, Int2(150, 60)), 0);
  EXPECT_EQ(topmostMenuAt(menus, Int2(220, 60)), 1);
  EXPECT_EQ(topmostMenuAt(menus, Int2(300, 129)), 2);
  EXPECT_EQ(topmostMenuAt(menus, Int2(450, 60)), -1);
  EXPECT_EQ(topmostMenuAt(menus, Int2(150, 130)), -1);
  EXPECT_EQ(topmostMenuAt(menus, Int2(100, 50)), 0);
}

}  // namespace
