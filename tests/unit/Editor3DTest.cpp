// The editor's keys and menus on a world without a window.
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "generation/Editor3DWorldGeneration.h"
#include "GenerationTestSupport.h"
#include "ImageTestSupport.h"
#include "input/KeyboardManager.h"
#include "world/StdRand.h"
#include "WorldTestSupport.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

namespace {

// A copy of one zone's values, so a test can go on comparing it after the world is cleared or
// loaded again. Center and size are in world units, where one cursor step is 10 units.
struct Box {
  Float3 center, size;
  int32_t type;
};

// Walks the region table slot by slot and skips the empty slots. A box stored in two regions gives
// two entries, which is how the border tests count the pieces.
std::vector<Box> allZones(WorldIndexator& ix) {
  std::vector<Box> boxes;
  for (const auto& region : ix.regions())
    if (region != nullptr)
      for (const CubeZone& zone : region->zones()) boxes.push_back({zone.center, zone.size, zone.cubeTypeIndex});
  return boxes;
}

// Covers F2 and F3 only. Tests that need t or a digit held set that field themselves on a default
// EditorHeldKeys.
EditorHeldKeys holding(bool f2, bool f3 = false) {
  EditorHeldKeys held;
  held.f2 = f2;
  held.f3 = f3;
  return held;
}

// A scratch working folder holding face pictures (2 x 2 PNG pictures) in
// both picture folders, the current folder while it lives.
class ScratchFolderWithPictures {
 public:
  // The same picture goes into both folders, because the editor refuses a name found in only one
  // of them. The 12 pattern bytes are 2 x 2 pixels of 3 channels.
  explicit ScratchFolderWithPictures(const std::vector<std::string>& names) : current(scratch.path()) {
    const Bytes png = encodePng(pngFromPixels(2, 2, 3, patternBytes(12, 1)));
    for (const std::string pictures : {"cube_textures", "cube_shadowed_textures"}) {
      std::filesystem::create_directory(scratch.pathOf(pictures));
      for (const std::string& name : names) scratch.write(pictures + "/" + name, png);
    }
  }
  const std::string& path() const { return scratch.path(); }

 private:
  // Must be declared before `current`: members are built in order, so the folder exists when its
  // path is handed on, and it is destroyed only after `current` is.
  ScopedScratchFolder scratch{"editor"};
  CurrentFolder current;
};

// Gives each test a fresh world with one cube type (index 0) and an editor on it. The helpers
// below drive that editor by key codes or by menu titles and entry texts.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Space marks nothing while the world has no cube type, so most tests here rely on this one.
    h.addType();
    previousWorldFile = worldFileName;
  }
  // Both settings live outside the fixture, so a value left by one test would reach the next.
  // SetUp keeps the file name, while the generation settings simply go back to their defaults.
  void TearDown() override {
    worldFileName = previousWorldFile;
    generationSettings() = GenerationSettings();
  }

  // The same held keys apply to every code in the list. A test that changes the modifiers midway
  // calls this again.
  void keys(const std::vector<int>& codes, EditorHeldKeys held = EditorHeldKeys()) {
    for (int code : codes) editor.handleKey(static_cast<unsigned char>(code), 2, held);
  }
  // With several menus of the same title, the first in `openMenus` is returned. The reference
  // points at a menu the editor owns, so don't use it after running an entry that closes that
  // menu.
  EditorMenu& menu(const std::string& title) {
    for (auto& open : editor.openMenus)
      if (open->title == title) return *open;
    ADD_FAILURE() << "no open menu " << title;
    return *editor.openMenus.front();
  }
  // Records no failure when the menu is missing, unlike menu(), so tests can use it to check that
  // a menu has closed.
  bool isOpen(const std::string& title) const {
    for (auto& open : editor.openMenus)
      if (open->title == title) return true;
    return false;
  }
  // Clicks entry `text` of the open menu `title`.
  void choose(const std::string& title, const std::string& text) {
    // Finds the entry by its whole text, so a test doesn't depend on the entry's position, but it
    // does break when a label changes.
    EditorMenu& m = menu(title);
    for (size_t i = 0; i < m.entries.size(); ++i)
      if (m.entries[i] == text) {
        editor.runMenuEntry(m, static_cast<int>(i), 2);
        // Leave at once: the entry may have closed the menu that `m` refers to, so the loop must
        // not read its entries again.
        return;
      }
    ADD_FAILURE() << "no entry " << text << " in " << title;
  }

  // Declared before `editor`, whose initializer takes the raw world pointer. The reverse order of
  // destruction also keeps the world alive until the editor is gone.
  HeadlessWorld h;
  Editor3D editor{nullptr, h.world.get()};
  std::string previousWorldFile;
};

TEST_F(EditorTest, MarkingTwoCornersCreatesTheBoxBetweenThem) {
  // View quarter 0: the left arrow is +x, the up arrow +z, page up +y.
  keys({' ', KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_PAGE_UP, KEY_PAGE_UP, KEY_UP});
  EXPECT_EQ(editor.cursor, Int3(3, 2, 1));
  EXPECT_TRUE(editor.isMarking);
  keys({' '});
  EXPECT_FALSE(editor.isMarking);
  std::vector<Box> zones = allZones(h.indexator());
  ASSERT_EQ(zones.size(), 1u);
  // The corners (0, 0, 0) and (3, 2, 1) are grid points, not cubes, so the box is 3 x 2 x 1 cubes:
  // 30 x 20 x 10 units with its center at half of that.
  EXPECT_EQ(zones[0].center, Float3(15.f, 10.f, 5.f));
  EXPECT_EQ(zones[0].size, Float3(30.f, 20.f, 10.f));
  // A second corner sharing an axis with the first creates nothing.
  keys({' ', KEY_LEFT, KEY_PAGE_UP, ' '});
  // The second mark runs from (3, 2, 1) to (4, 3, 1). Both corners have z = 1, so the box would
  // have no depth; marking still ends, and the zone count stays at 1.
  EXPECT_FALSE(editor.isMarking);
  EXPECT_EQ(allZones(h.indexator()).size(), 1u);
}

TEST_F(EditorTest, ABoxAcrossARegionBorderBecomesTwoZones) {
  // The larger corner comes first here, so this also covers corners given in descending order.
  editor.cursor = Int3(40, 1, 1);
  keys({' '});
  editor.cursor = Int3(0, 0, 0);
  keys({' '});
  std::vector<Box> zones = allZones(h.indexator());
  ASSERT_EQ(zones.size(), 2u);
  // The box is 40 cubes long in x and a region holds 32, so the pieces are 320 and 80 units long.
  // Checking the sum leaves the order of the two zones open.
  EXPECT_EQ(zones[0].size.x() + zones[1].size.x(), 400.f);
}

TEST_F(EditorTest, WithoutCubeTypesSpaceMarksNothing) {
  // Takes away the type that SetUp added, leaving none.
  h.world->getCubeTypeManager().removeLastCubeType();
  keys({' '});
  EXPECT_FALSE(editor.isMarking);
}

TEST_F(EditorTest, CursorStepsFollowTheViewAndF2MakesThemHalfARegion) {
  // Half a region is 16 of its 32 cubes. Right is the opposite of left, so in view quarter 0 it
  // goes towards -x.
  keys({KEY_RIGHT}, holding(true));
  EXPECT_EQ(editor.cursor, Int3(-16, 0, 0));
  keys({KEY_PAGE_DOWN}, holding(true));
  EXPECT_EQ(editor.cursor, Int3(-16, -16, 0));
  // `i` brings the cursor back to the origin in one press, and F2 being held doesn't turn that
  // into a step.
  keys({'i'}, holding(true));
  EXPECT_EQ(editor.cursor, Int3(0, 0, 0));
  // A quarter turn changes which axis an arrow follows: up went along +z in quarter 0 and goes
  // along -x in quarter 1.
  editor.viewQuarter = 1;
  keys({KEY_UP});
  EXPECT_EQ(editor.cursor, Int3(-1, 0, 0));
  // None of these characters moves the cursor.
  keys({'z', '1', 'A'});
  EXPECT_EQ(editor.cursor, Int3(-1, 0, 0));
}

TEST_F(EditorTest, TypeSelectionKeysStayInRange) {
  h.addType();
  h.addType();
  EditorHeldKeys f3 = holding(false, true);
  // Three types have the indices 0 to 2. Starting from 0, the third press would reach 3 and is
  // held at 2 instead.
  keys({KEY_PAGE_UP, KEY_PAGE_UP, KEY_PAGE_UP}, f3);
  EXPECT_EQ(editor.currentCubeType, 2);
  keys({KEY_PAGE_DOWN}, f3);
  EXPECT_EQ(editor.currentCubeType, 1);
  EditorHeldKeys t;
  t.t = true;
  keys({KEY_PAGE_UP, KEY_PAGE_UP}, t);  // two script object types
  EXPECT_EQ(editor.currentScriptObjectType, 1);
  // Without F3, `r` must not remove a type: the selection stays at 1 and the count at 3.
  keys({'r'});
  EXPECT_EQ(editor.currentCubeType, 1);
  EXPECT_EQ(h.world->getNbCubeType(), 3);
}

// A removed type's zones stay in the world, inert, and are saved as they are.
TEST_F(EditorTest, RemovingATypeStillUsedKeepsItsZonesInertAndSaved) {
  h.addType();
  editor.currentCubeType = 1;
  // The corners (2, 2, 2) and (0, 0, 0) give a box from 0 to 20 units on each axis. The point (10,
  // 10, 10) probed below is its middle.
  editor.cursor = Int3(2, 2, 2);
  keys({' '});
  editor.cursor = Int3(0, 0, 0);
  keys({' '});
  ASSERT_TRUE(h.indexator().containsPoint(Float3(10.f, 10.f, 10.f)));
  // getRegion takes table slots, not region coordinates. The fresh table is 2 x 2 x 2 with its
  // origin at (-1, -1, -1), so slot (1, 1, 1) is the region that starts at the world's origin.
  WorldRegion* region = h.indexator().getRegion(Int3(1, 1, 1));
  VBOSet before;
  // Shows that the zone yields geometry while its type exists. Without this, the empty result
  // after the removal would prove nothing.
  WorldRegion::appendZonesGeometry(before, region->zones(), false);
  ASSERT_FALSE(before.groups.empty());
  // Stands for geometry built earlier. An empty set is enough, since the test only checks whether
  // the removal drops it.
  region->vboSet = std::make_unique<VBOSet>();
  keys({'r'}, holding(false, true));
  EXPECT_EQ(h.world->getNbCubeType(), 1);
  // Index 1 was selected and is gone, so the selection falls back to the last type left.
  EXPECT_EQ(editor.currentCubeType, 0);
  EXPECT_EQ(region->vboSet, nullptr);
  ASSERT_EQ(allZones(h.indexator()).size(), 1u);
  // The zone keeps index 1 although only type 0 is left. Code that reads a zone's type must
  // therefore expect an index past the end.
  EXPECT_EQ(allZones(h.indexator())[0].type, 1);
  EXPECT_FALSE(h.indexator().containsPoint(Float3(10.f, 10.f, 10.f)));
  VBOSet after;
  WorldRegion::appendZonesGeometry(after, region->zones(), false);
  EXPECT_TRUE(after.groups.empty());

  const ScopedScratchFolder folder;
  worldFileName = folder.pathOf("world.dat");
  keys({'s'});
  // Empties the world first, so the zone found after loading must have come from the file.
  h.world->clearAllRegions();
  h.world->loadWorldFrom(worldFileName);
  ASSERT_EQ(allZones(h.indexator()).size(), 1u);
  // The index without a type survives saving and loading unchanged, and loading doesn't invent a
  // type for it.
  EXPECT_EQ(allZones(h.indexator())[0].type, 1);
  EXPECT_EQ(h.world->getNbCubeType(), 1);
}

// The menu entry drops the regions' geometry as the key does.
TEST_F(EditorTest, RemovingTheLastTypeFromTheMenu) {
  h.addType();
  editor.currentCubeType = 1;
  WorldRegion* region = h.indexator().getRegion(Int3(1, 1, 1));
  region->vboSet = std::make_unique<VBOSet>();
  // Entry 1 of the main menu opens "Cube aggregate types", which choose() then looks up by title.
  editor.runMenuEntry(editor.openMainMenu(), 1, 2);
  choose("Cube aggregate types", "Remove last cube type [F3+r]");
  EXPECT_EQ(h.world->getNbCubeType(), 1);
  EXPECT_EQ(editor.currentCubeType, 0);
  EXPECT_EQ(region->vboSet, nullptr);
  // The first call removes the only type left and the second finds none. Count and selection must
  // both rest at 0 and not go negative. That choose() finds the menu again also shows that
  // removing leaves it open.
  choose("Cube aggregate types", "Remove last cube type [F3+r]");
  choose("Cube aggregate types", "Remove last cube type [F3+r]");
  EXPECT_EQ(h.world->getNbCubeType(), 0);
  EXPECT_EQ(editor.currentCubeType, 0);
}

// The menu entry clears every region as F2 + Delete does (and compacts).
TEST_F(EditorTest, ClearAllFromTheMenuDoesWhatF2DeleteDoes) {
  // Both passes use the same world, so the first must really bring the table back to its starting
  // size for the second to begin from the same state.
  for (bool fromMenu : {false, true}) {
    editor.cursor = Int3(0, 0, 0);
    keys({' '});
    // 70 cubes in x reach into the regions 0, 1 and 2. With the slot at -1 the table becomes 4
    // wide, while y and z stay at 2.
    editor.cursor = Int3(70, 3, 3);
    keys({' ', 'x'});
    ASSERT_EQ(h.indexator().tableRegionSize, Int3(4, 2, 2));
    if (fromMenu) {
      editor.runMenuEntry(editor.openMainMenu(), 4, 2);
      choose("Delete cubes and objects", "Clear all cubes and objects in all regions [F2+del]");
    } else {
      // 127 is the character code of the Delete key.
      keys({127}, holding(true));
    }
    EXPECT_TRUE(allZones(h.indexator()).empty()) << fromMenu;
    // A table cut to its content doesn't shrink to nothing: it returns to the 2 x 2 x 2 slots
    // around the origin.
    EXPECT_EQ(h.indexator().tableRegionSize, Int3(2, 2, 2)) << fromMenu;
    EXPECT_EQ(h.indexator().tableRegionOrigin, Int3(-1, -1, -1)) << fromMenu;
  }
}

TEST_F(EditorTest, DeletingAndClearingFromKeysAndMenus) {
  editor.cursor = Int3(5, 0, 0);
  keys({'x'});
  // 40 / 32 puts the cursor in region 1 along x, which is table slot 2 because the table starts at
  // -1.
  editor.cursor = Int3(40, 0, 0);
  keys({'x', 127});  // the object at the cursor
  EXPECT_TRUE(h.indexator().getRegion(Int3(2, 1, 1))->objects().empty());
  // Deleting a single object leaves the grown table alone, even though its region is now empty.
  // Only the clearing commands are checked for compacting.
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(3, 2, 2));
  editor.cursor = Int3(0, 0, 0);
  // `d` clears the cursor's whole region: the object is at (5, 0, 0) and the cursor at the origin,
  // both in region 0.
  keys({'d'});
  EXPECT_TRUE(h.indexator().getRegion(Int3(1, 1, 1))->objects().empty());
  editor.cursor = Int3(40, 0, 0);
  keys({'x'});
  editor.runMenuEntry(editor.openMainMenu(), 4, 2);
  choose("Delete cubes and objects", "Clear all cubes and objects in 8x8x8 regions around cursor");
  // Cleared, then the table is compacted to its content.
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(2, 2, 2));
}

TEST_F(EditorTest, ModifyingATypeTestsItsPicturesFirst) {
  ScratchFolderWithPictures folder({"s.png"});
  // Present in only one of the two folders, so it has to be refused as missing. Its content
  // doesn't matter for that.
  std::ofstream("cube_textures/only_plain.png").put('x');
  struct Case {
    const char* name;
    bool changes;
  };
  // The two refused names come first, so the type still has its first pictures and is collidable
  // when the accepted name is tried.
  for (const Case& c : {Case{"missing.png", false}, Case{"only_plain.png", false}, Case{"s.png", true}}) {
    CoutCapture out;
    keys({'m'}, holding(false, true));
    ASSERT_EQ(editor.getDialogStep(), 1);
    editor.dialog.textureNames.fill(c.name);
    // Skips typing the picture names. Steps 7 to 10 are the remaining questions, so four answers
    // finish the dialog.
    editor.dialog.step = 7;
    keys({'n', 'n', 'n', 'n'});
    EXPECT_EQ(editor.getDialogStep(), 0);
    const CubeType& type = h.world->getCubeTypeManager().peekCubeType(0);
    EXPECT_EQ(type.textureNames[0] == c.name, c.changes) << c.name;
    // An `n` among the answers turns collision off, which shows that the answers are applied
    // together with the pictures or not at all.
    EXPECT_EQ(!type.collidable, c.changes) << c.name;
    EXPECT_EQ(out.text().find(std::string("Could not modify cube aggregate type 1, missing file : ") + c.name) !=
                  std::string::npos,
              !c.changes)
        << out.text();
    EXPECT_EQ(editor.notice, c.changes ? "" : std::string("Missing picture ") + c.name + ": nothing changed");
  }
  // Adding works alike and selects the new type.
  keys({'q'}, holding(false, true));
  editor.dialog.textureNames.fill("s.png");
  // Step 10 is the last question, so a single `y` completes the dialog.
  editor.dialog.step = 10;
  keys({'y'});
  EXPECT_EQ(h.world->getNbCubeType(), 2);
  EXPECT_EQ(editor.currentCubeType, 1);
}

// A picture a cube type could not load is refused as a missing one is, for
// adding and modifying alike: one line naming the picture, the folder and
// the reason, the reason on the notice line, and nothing changes.
TEST_F(EditorTest, PicturesThatCannotBeLoadedAreRefusedAndNothingChanges) {
  ScratchFolderWithPictures folder({"s.png", "in_both.png"});
  const Bytes png = encodePng(pngFromPixels(2, 2, 3, patternBytes(12, 1)));
  Bytes corrupt = png;
  corrupt[40] ^= 0xFF;  // inside the header chunk: its check sum fails
  const std::string top = folder.path();
  std::filesystem::create_directory(top + "/cube_textures/sub");
  for (const std::string pictures : {"cube_textures/", "cube_shadowed_textures/"}) {
    // Keeps only the first 30 bytes, so the file exists and starts like a PNG but ends too early
    // to load.
    std::ofstream(pictures + "truncated.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 30);
    std::ofstream(pictures + "corrupt.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(corrupt.data()), static_cast<std::streamsize>(corrupt.size()));
    std::ofstream(pictures + "notes.txt") << "not a picture";
    // A link may be made before its target exists; outside.png is written after this loop.
    std::filesystem::create_symlink(top + "/outside.png", pictures + "link_out.png");
    std::filesystem::create_symlink(top + "/" + pictures + "s.png", pictures + "link_in.png");
  }
  std::ofstream("outside.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::filesystem::copy_file("outside.png", "cube_shadowed_textures/outside.png");
  const std::string unreadable = "cannot be read (";
  const std::string leaves = "leaves the picture folder";
  // `reason` is compared as a part of the text, so a case may give only its start. `folder` is
  // where the fault is expected to be reported.
  struct Case {
    std::string name;
    std::string reason;  // the start of it; empty: the picture is taken
    const char* folder = "cube_textures/";
  };
  // A link is judged by where it leads: link_in.png ends inside the folder and is taken,
  // link_out.png is not. A `..` in the name is refused even when the path would end inside, as
  // "sub/../in_both.png" shows against "sub/in_both.png".
  const std::vector<Case> cases = {
      {"truncated.png", unreadable + "read_png_file : cannot load png file)"},
      {"corrupt.png", unreadable + "read_png_file : cannot load png file)"},
      {"notes.txt", unreadable + "loadImage : File format not recognised"},
      {"shadow_cut.png", unreadable + "read_png_file : cannot load png file)", "cube_shadowed_textures/"},
      {"link_out.png", leaves},
      {"../outside.png", leaves},
      {"sub/../../outside.png", leaves},
      {top + "/outside.png", leaves, "cube_textures/"},
      {"link_in.png", ""},
      {"sub/../in_both.png", leaves},
      {"sub/in_both.png", ""},
  };
  // The plain copy is whole and the shadowed one is cut, so the message must name the second
  // folder. This shows that both copies are loaded, not just the first.
  std::filesystem::copy_file("outside.png", "cube_textures/shadow_cut.png");
  std::filesystem::copy_file("cube_textures/truncated.png", "cube_shadowed_textures/shadow_cut.png");
  std::filesystem::create_directory("cube_shadowed_textures/sub");
  for (const std::string pictures : {"cube_textures/", "cube_shadowed_textures/"})
    std::filesystem::copy_file("outside.png", pictures + "sub/in_both.png");
  // Adding runs first. Each accepted picture creates a type and selects it, so the modify pass
  // works on the last type added.
  for (const bool modify : {false, true}) {
    for (const Case& c : cases) {
      const int typesBefore = h.world->getNbCubeType();
      const CubeFaceNames namesBefore = h.world->getCubeTypeManager().peekCubeType(editor.currentCubeType).textureNames;
      CoutCapture out;
      keys({modify ? 'm' : 'q'}, holding(false, true));
      ASSERT_EQ(editor.getDialogStep(), 1);
      editor.dialog.textureNames.fill("s.png");
      // One bad face among five good ones must be enough to refuse the whole type.
      editor.dialog.textureNames[3] = c.name;  // Back
      editor.dialog.step = 10;
      keys({'y'});
      EXPECT_EQ(editor.getDialogStep(), 0);
      const bool taken = c.reason.empty();
      const int typesAfter = h.world->getNbCubeType();
      // When adding, this result isn't used, and index 0 is just one that exists. When modifying,
      // it holds the current type's names.
      const CubeFaceNames namesAfter =
          h.world->getCubeTypeManager().peekCubeType(modify ? editor.currentCubeType : 0).textureNames;
      // Only adding with an accepted picture raises the count. Modifying never does, whatever the
      // outcome.
      EXPECT_EQ(typesAfter, typesBefore + (!modify && taken ? 1 : 0)) << c.name;
      if (modify) {
        EXPECT_EQ(namesAfter[3] == c.name, taken) << c.name;
      }
      if (modify && !taken) {
        EXPECT_EQ(namesAfter, namesBefore) << c.name;
      }
      if (taken) {
        EXPECT_EQ(editor.notice, "") << c.name;
        continue;
      }
      const std::string failed =
          modify ? "Could not modify cube aggregate type " + std::to_string(editor.currentCubeType + 1)
                 : "Could not create new cube aggregate type";
      const std::string line = failed + ", picture " + c.name + " in " + c.folder + " " + c.reason;
      EXPECT_NE(out.text().find(line), std::string::npos) << out.text();
      // Searches again from just past the first match, so a second "Could not" line would be found
      // and fail the test.
      EXPECT_EQ(out.text().find("Could not", out.text().find("Could not") + 1), std::string::npos) << out.text();
      EXPECT_NE(editor.notice.find(c.reason), std::string::npos) << editor.notice;
    }
  }
}

// Filing an object where the table cannot grow would end the program: the
// editor places nothing there, as it creates no box there.
TEST_F(EditorTest, AnObjectBeyondTheTablesReachIsNotPlaced) {
  // As many regions from the origin as the table may have cells in total. A table reaching from -1
  // to there would exceed the limit along one axis alone.
  const int far = static_cast<int>(WorldIndexator::maxTableCells()) * 32;
  editor.cursor = Int3(far, far, far);
  keys({'x', ' '});
  editor.cursor = Int3(far + 1, far + 1, far + 1);
  keys({' '});
  EXPECT_TRUE(allZones(h.indexator()).empty());
  EXPECT_EQ(h.indexator().tableRegionSize, Int3(2, 2, 2));
  // A refused placement must not leave an empty undo step behind.
  EXPECT_EQ(editor.history.nbUndoSteps(), 0u);
  // The same key works again within reach, so the refusal leaves the editor usable.
  editor.cursor = Int3(3, 3, 3);
  keys({'x'});
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->objects().size(), 1u);
}

// The menus work while the dialog asks: the type it was opened for may be
// gone when the last answer comes, or no longer the current one. Only that
// type is ever modified; when it is gone nothing changes and the reason is
// logged once and shown until the next key.
TEST_F(EditorTest, TheModifyDialogChangesTheTypeItWasOpenedForOrNothing) {
  ScratchFolderWithPictures folder({"s.png"});
  const ScopedScratchFolder files;
  worldFileName = files.pathOf("world.dat");
  h.addType();  // types 0 and 1; the dialog opens for type 1 (shown as 2)
  // Writes the file that each case loads again, with both types still having their first pictures.
  keys({'s'});
  // `meanwhile` runs between opening the dialog and its last answer. `modifiedType` is the index
  // that must have the new picture afterwards.
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    int modifiedType;  // -1: none
  };
  // The load case brings back a type at index 1, yet nothing may change. Comparing the index alone
  // is thus not enough to recognise the type the dialog was opened for.
  const std::vector<Case> cases = {
      {"nothing", [] {}, 1},
      {"the last type removed from the menu",
       [&] {
         editor.runMenuEntry(editor.openMainMenu(), 1, 2);
         choose("Cube aggregate types", "Remove last cube type [F3+r]");
       },
       -1},
      {"the current type changed from the menu",
       [&] {
         editor.runMenuEntry(editor.openMainMenu(), 1, 2);
         choose("Cube aggregate types", "Previous cube type [F3+PgUp]");
       },
       1},
      // The loaded world has two types again, made anew.
      {"the world loaded from the menu",
       [&] {
         editor.runMenuEntry(editor.openMainMenu(), 6, 2);
         choose("Save and load", "Load world from world.dat [l]");
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the case before did to the types. The menus it left open are dropped next,
    // because menu() would find those first.
    h.world->loadWorld();
    editor.openMenus.clear();
    editor.currentCubeType = 1;
    keys({'m'}, holding(false, true));
    ASSERT_EQ(editor.getDialogStep(), 1);
    c.meanwhile();
    editor.dialog.textureNames.fill("s.png");
    editor.dialog.step = 10;
    // Starts after `meanwhile`, so that lines logged by the menu commands don't spoil the exact
    // comparison below.
    CoutCapture out;
    keys({'y'});
    EXPECT_EQ(editor.getDialogStep(), 0);
    CubeTypeManager& types = h.world->getCubeTypeManager();
    // Checks every type, so a change that landed on the wrong one, such as the newly selected
    // type, is caught as well.
    for (int i = 0; i < types.getNbCubeType(); ++i)
      EXPECT_EQ(types.peekCubeType(i).textureNames[0] == "s.png", i == c.modifiedType) << i;
    if (c.modifiedType < 0) {
      EXPECT_EQ(out.text(), "Could not modify cube aggregate type 2, it no longer exists\n");
      EXPECT_EQ(editor.notice, "Cube type 2 no longer exists: nothing changed");
    } else {
      EXPECT_EQ(out.text(), "");
    }
    keys({KEY_LEFT});
    EXPECT_EQ(editor.notice, "");
  }
}

TEST_F(EditorTest, TheDialogTakesEveryKeyWhileOpen) {
  keys({'q'}, holding(false, true));
  ASSERT_EQ(editor.getDialogStep(), 1);
  // Without the dialog, left would move the cursor to (1, 0, 0) and space would start marking. The
  // checks below show that the dialog got the keys first.
  keys({KEY_LEFT, ' ', 'x'});
  EXPECT_EQ(editor.cursor, Int3(0, 0, 0));
  EXPECT_FALSE(editor.isMarking);
  EXPECT_EQ(editor.dialog.text, " ");
  // 27 is Escape: it closes the dialog without creating a type, and the next arrow moves the
  // cursor again.
  keys({27});
  EXPECT_EQ(editor.getDialogStep(), 0);
  EXPECT_EQ(h.world->getNbCubeType(), 1);
  keys({KEY_LEFT});
  EXPECT_EQ(editor.cursor, Int3(1, 0, 0));
}

TEST_F(EditorTest, UndoAndRedoOfACreationAcrossABorder) {
  CoutCapture out;
  // 26 and 25 are the characters typed by Ctrl+Z and Ctrl+Y, undo and redo.
  keys({26});
  // From x = 30 to 34 the box crosses the border at 32 and is stored as two zones, which one undo
  // must remove together.
  editor.cursor = Int3(30, 0, 0);
  keys({' '});
  editor.cursor = Int3(34, 1, 1);
  keys({' '});
  ASSERT_EQ(allZones(h.indexator()).size(), 2u);
  keys({26});
  EXPECT_TRUE(allZones(h.indexator()).empty());
  keys({26, 25});
  EXPECT_EQ(allZones(h.indexator()).size(), 2u);
  keys({25});
  // One line for each of the five undo and redo presses, in order, including those that found
  // nothing to do.
  EXPECT_EQ(out.text(), "Nothing to undo\nUndo: create cubes\nNothing to undo\nRedo: create cubes\nNothing to redo\n");
}

TEST_F(EditorTest, LoadingResetsTheCubeTypeAndIsOneUndoStep) {
  h.addType();
  const ScopedScratchFolder folder;
  worldFileName = folder.pathOf("world.dat");
  // Saves before anything is built, so the file has two types and no zones. The box then runs from
  // (1, 0, 0) to (2, 1, 1), a single cube.
  keys({'s', KEY_LEFT, ' ', KEY_LEFT, KEY_UP, KEY_PAGE_UP, ' '});
  editor.currentCubeType = 1;
  ASSERT_EQ(editor.history.nbUndoSteps(), 1u);
  keys({'l'});
  EXPECT_EQ(editor.currentCubeType, 0);
  // Saving added no step, the box was the first, and loading adds exactly one more.
  EXPECT_EQ(editor.history.nbUndoSteps(), 2u);
  EXPECT_TRUE(allZones(h.indexator()).empty());
}

TEST_F(EditorTest, SubmenusReplaceTheirParentOrOpenAtHome) {
  EditorMenu& main = editor.openMainMenu();
  EXPECT_EQ(main.x, 100);
  EXPECT_EQ(main.y, 50);
  // Opens a second menu titled "Menu" beside the first, so that the next step can show which of
  // the two is replaced.
  editor.openMainMenu();
  ASSERT_EQ(editor.openMenus.size(), 2u);
  editor.runMenuEntry(*editor.openMenus[0], 3, 2);  // the older "Menu" goes
  ASSERT_EQ(editor.openMenus.size(), 2u);
  EXPECT_EQ(editor.openMenus[0]->title, "Menu");
  EditorMenu& generate = menu("Generate landscapes");
  // Its parent stood at (100, 50), so the submenu doesn't cover it exactly. The settings menu
  // opened below leaves its own parent open and starts at x = 100 again.
  EXPECT_EQ(generate.x, 150);
  EXPECT_EQ(generate.y, 100);
  EXPECT_EQ(generate.entries.size(), 10u);
  choose("Generate landscapes", "Configure heightmap height factor");
  EXPECT_TRUE(isOpen("Generate landscapes"));
  EditorMenu& factor = menu("Configure heightmap height factor");
  EXPECT_EQ(factor.x, 100);
  // The value in force is marked at the end of its text. choose() compares whole texts, so a test
  // picking the current value would have to include the mark.
  EXPECT_EQ(factor.entries[1], "x2 (medium) <= ");
  choose("Configure heightmap height factor", "x4 (big)");
  EXPECT_EQ(generationSettings().heightFactor, 4);
  EXPECT_FALSE(isOpen("Configure heightmap height factor"));
  choose("Generate landscapes", "Configure number of additional random cubes");
  choose("Configure number of additional random cubes", "None");
  EXPECT_EQ(generationSettings().additionalRandomCubes, 0);
  choose("Generate landscapes", "Configure heightmap accuracy");
  choose("Configure heightmap accuracy", "Subdivision 1 cube: very accurate");
  EXPECT_EQ(generationSettings().heightmapSubdivision, 1);
}

TEST_F(EditorTest, AMissingHeightmapOpensItsNoticeFromTheMenuOnly) {
  ScratchFolderWithPictures folder({});
  // The key finds no heightmap in the scratch folder either, but opens no menu for it.
  keys({'g'}, holding(true));
  EXPECT_TRUE(editor.openMenus.empty());
  editor.runMenuEntry(editor.openMainMenu(), 3, 2);
  choose("Generate landscapes",
         "Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 meters) [F2+g]");
  // The notice takes the place of the menu that asked for the landscape, so closing it leaves no
  // menu open. After a successful generation that menu stays.
  EXPECT_FALSE(isOpen("Generate landscapes"));
  EditorMenu& notice = menu("Missing heightmap file!");
  EXPECT_EQ(notice.x, 200);
  EXPECT_EQ(notice.entries, (std::vector<std::string>{"Ok"}));
  choose("Missing heightmap file!", "Ok");
  EXPECT_TRUE(editor.openMenus.empty());
}

// Every generation key and entry runs its generator at the cursor with the
// region's 32 cubes, the current cube type as body and the next one as top:
// the editor's zones and log equal those of the generator called so from the
// same state of the random sequence.
TEST_F(EditorTest, GenerationKeysAndEntriesPassCursorRegionCubesTypesAndVariant) {
  ScratchFolderWithPictures folder({});
  // 16 x 16 pixels of irregular heights; 4 x 4 samples per region.
  const Bytes pixels = patternBytes(16 * 16 * 3, 7);
  const Bytes png = encodePng(pngFromPixels(16, 16, 3, pixels));
  std::ofstream("world_heightmap.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Together with the type from SetUp there are three, so body type 1 and top type 2 both exist.
  h.addType();
  h.addType();
  generationSettings() = {8, 20, 4};
  const std::string GENERATE = "Generate landscapes";
  const std::string EIGHT = "Generate 8x8 regions, using 'world_heightmap.png' (256x256 cubes, ~400 meters) [F2+g]";
  const std::string THIRTY_TWO = "Generate 32x32 regions, using 'world_heightmap.png' (1024x1024 cubes, almost 2 km)";
  // Digits are given as on the keys, 1 and up, while the array starts at 0: digit(1) sets element
  // 0.
  auto digit = [](int d) {
    EditorHeldKeys held;
    held.digit[d - 1] = true;
    return held;
  };
  struct Case {
    std::string what;
    std::function<void()> run;
    int variant;  // -8, -32: the heightmap landscape of 8 x 8 or 32 x 32 regions
  };
  const std::vector<Case> cases = {
      {"g", [&] { keys({'g'}); }, 0},
      {"1 + g", [&] { keys({'g'}, digit(1)); }, 1},
      {"2 + G", [&] { keys({'G'}, digit(2)); }, 2},
      {"3 + g", [&] { keys({'g'}, digit(3)); }, 3},
      {"4 + g", [&] { keys({'g'}, digit(4)); }, 4},
      {"F2 + g", [&] { keys({'g'}, holding(true)); }, -8},
      {"one region", [&] { choose(GENERATE, "Generate one region (32x32 cubes) [g]"); }, 0},
      {"hillside 1", [&] { choose(GENERATE, "Generate one region hillside 1 [Shift+1+g]"); }, 1},
      {"hillside 2", [&] { choose(GENERATE, "Generate one region hillside 2 [Shift+2+g]"); }, 2},
      {"hillside 3", [&] { choose(GENERATE, "Generate one region hillside 3 [Shift+3+g]"); }, 3},
      {"hillside 4", [&] { choose(GENERATE, "Generate one region hillside 4 [Shift+4+g]"); }, 4},
      {"8 x 8 regions", [&] { choose(GENERATE, EIGHT); }, -8},
      {"32 x 32 regions", [&] { choose(GENERATE, THIRTY_TWO); }, -32},
  };
  editor.runMenuEntry(editor.openMainMenu(), 3, 2);
  // Three different values, one of them negative, so that swapped axes or a cursor not passed on
  // would change the zones.
  const Int3 cursor(5, -3, 40);
  for (const Case& c : cases) {
    h.world->clearAllRegions();
    editor.cursor = cursor;
    editor.currentCubeType = 1;
    // The generator draws from a shared random sequence. Its state is kept here and put back
    // before the direct call, so both runs draw the same numbers.
    const uint32_t state = stdRand().getState();
    std::string editorLog, generatorLog;
    {
      CoutCapture capture;
      c.run();
      editorLog = capture.text();
    }
    // Must be taken before the world is cleared for the second run.
    const std::vector<ZoneRecord> made = zonesInTableOrder(h.indexator());
    h.world->clearAllRegions();
    stdRand().setState(state);
    {
      CoutCapture capture;
      // The types 1 and 2 are the current one and the next. A negative variant gives the side
      // length in regions, so -8 asks for 8 x 8.
      if (c.variant >= 0)
        generateRandomAt(*h.world, cursor, 32, 1, 2, c.variant);
      else
        EXPECT_TRUE(generateHeightmapWorld(*h.world, cursor, 32, 1, 2, -c.variant));
      generatorLog = capture.text();
    }
    // Two runs that both made nothing would compare equal, so an empty result is ruled out first.
    EXPECT_FALSE(made.empty()) << c.what;
    EXPECT_EQ(made, zonesInTableOrder(h.indexator())) << c.what;
    EXPECT_EQ(editorLog, generatorLog) << c.what;
    // The menu stays open after a generation.
    EXPECT_TRUE(isOpen(GENERATE)) << c.what;
  }
}

TEST_F(EditorTest, SelectACubeTypeOpensEmptyWithoutTypes) {
  h.world->getCubeTypeManager().removeLastCubeType();
  editor.runMenuEntry(editor.openMainMenu(), 1, 2);
  choose("Cube aggregate types", "Select a cube type");
  // The parent closes although the list that replaces it has nothing to offer.
  EXPECT_FALSE(isOpen("Cube aggregate types"));
  EXPECT_TRUE(menu("Select a cube type").entries.empty());
}

// The quarter is (-180 - yaw) / 90, rounded and wrapped to 0..3. For -224 that is 0.49, giving 0;
// for -226 it is 0.51, giving 1; for -540 it is 4, giving 0. The tie at -135 is -0.5 and goes up
// to 0, while -134 falls to -1, which wraps to 3.
TEST(EditorViewQuarter, YawSnapsToTheNearestQuarter) {
  struct Case {
    float angleY;
    int quarter;
  };
  // The camera's yaw is minus the editor's: quarter q is yaw -180 - 90 q.
  const Case cases[] = {{-180.f, 0}, {-140.f, 0}, {-224.f, 0}, {-226.f, 1},        {-270.f, 1},
                        {-360.f, 2}, {0.f, 2},    {-450.f, 3}, {-540.f, 0},        {-134.f, 3},
                        {-90.f, 3},  {180.f, 0},  {-135.f, 0}, {3600.f - 180.f, 0}};
  for (const Case& c : cases) EXPECT_EQ(viewQuarterOfYaw(c.angleY), c.quarter) << c.angleY;
}

}  // namespace

namespace {

// Keys typed with a modifier held must do the same whether the frame keeps
// up with the typing or the whole sequence reaches one event pump, where
// the modifier's release arrives before the frame handles the presses.
struct KeyEvent {
  bool down;
  // Tells which set of numbers `key` belongs to, since a special key and a character may share a
  // number.
  bool special;
  int key;  // a character or a toolkit special key number
};

KeyEvent press(int key, bool special = false) { return {true, special, key}; }
KeyEvent release(int key, bool special = false) { return {false, special, key}; }

// Passes an event to the callback for its kind and direction. Only the keyboard manager's state
// changes; the editor sees nothing until handlePump runs.
void deliver(KeyboardManager& keyboard, const KeyEvent& e) {
  if (e.special)
    e.down ? keyboard.onSpecialDown(e.key) : keyboard.onSpecialUp(e.key);
  else
    e.down ? keyboard.onCharacterDown(static_cast<unsigned char>(e.key))
           : keyboard.onCharacterUp(static_cast<unsigned char>(e.key));
}

// Hands one pump's presses to the editor the way the frame does.
void handlePump(KeyboardManager& keyboard, Editor3D& editor) {
  // The two lists run in parallel: entry i of the second is the set of keys that were down when
  // press i arrived. Using the state at the end of the pump instead would lose modifiers already
  // released.
  ASSERT_EQ(keyboard.keysPressed.size(), keyboard.keyDownAtPress.size());
  for (size_t i = 0; i < keyboard.keysPressed.size(); ++i)
    editor.handleKey(keyboard.keysPressed[i], 3, editorHeldKeys(keyboard.keyDownAtPress[i]));
  // Without this, the next pump would hand the same presses to the editor again.
  keyboard.clearPressed();
}

// The parts of the editor's state that a misread modifier would change, gathered so that two runs
// can be compared.
struct EditorOutcome {
  Int3 cursor;
  int scriptObjectType;
  int cubeType;
  int dialogStep;
  std::string dialogText;
  size_t nbZones;
};

// Each run gets its own world, editor and keyboard, so nothing carries over between the spread run
// and the batched one.
EditorOutcome typeOnFreshEditor(const std::vector<KeyEvent>& events, bool onePump) {
  HeadlessWorld h;
  h.addType();
  h.addType();
  Editor3D editor{nullptr, h.world.get()};
  KeyboardManager keyboard;
  for (const KeyEvent& e : events) {
    deliver(keyboard, e);
    // In the spread run every event is a frame of its own. The call after the loop then finds no
    // presses left; in the batched run it handles them all at once.
    if (!onePump) handlePump(keyboard, editor);
  }
  handlePump(keyboard, editor);
  return {editor.cursor,      editor.currentScriptObjectType, editor.currentCubeType, editor.dialog.step,
          editor.dialog.text, allZones(h.indexator()).size()};
}

TEST(EditorHeldKeysAtPress, OnePumpGivesTheSameCommandsAsSeparateFrames) {
  const int F2 = GLUT_KEY_F2, F3 = GLUT_KEY_F3, LEFT = GLUT_KEY_LEFT, PAGE_UP = GLUT_KEY_PAGE_UP;
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    Int3 cursor;
    int scriptObjectType, cubeType, dialogStep;
  };
  // The expected steps add up from the modifiers: two region steps and a plain one are 16 + 16 + 1
  // = 33, and with F2 released earlier 16 + 1 = 17. In the dialog case, h and g must go to the
  // dialog and not act as commands.
  const std::vector<Case> cases = {
      {"F2 held: region steps",
       {press(F2, true), press(LEFT, true), release(LEFT, true), press(LEFT, true), release(LEFT, true),
        release(F2, true), press(LEFT, true), release(LEFT, true)},
       Int3(33, 0, 0),
       0,
       0,
       0},
      {"F2 released before the second arrow",
       {press(F2, true), press(LEFT, true), release(LEFT, true), release(F2, true), press(LEFT, true),
        release(LEFT, true)},
       Int3(17, 0, 0),
       0,
       0,
       0},
      {"F3 + q opens the dialog and the name goes to it",
       {press(F3, true), press('q'), release('q'), release(F3, true), press('h'), release('h'), press('g'),
        release('g')},
       Int3(0, 0, 0),
       0,
       0,
       1},
      {"t held: page up picks the next object type",
       {press('t'), press(PAGE_UP, true), release(PAGE_UP, true), release('t'), press(PAGE_UP, true),
        release(PAGE_UP, true)},
       Int3(0, 1, 0),
       1,
       0,
       0},
      {"F3 held: page up picks the next cube type",
       {press(F3, true), press(PAGE_UP, true), release(PAGE_UP, true), release(F3, true)},
       Int3(0, 0, 0),
       0,
       1,
       0},
  };
  for (const Case& c : cases) {
    const EditorOutcome spread = typeOnFreshEditor(c.events, false);
    const EditorOutcome batched = typeOnFreshEditor(c.events, true);
    EXPECT_EQ(spread.cursor, c.cursor) << c.what;
    EXPECT_EQ(spread.scriptObjectType, c.scriptObjectType) << c.what;
    EXPECT_EQ(spread.cubeType, c.cubeType) << c.what;
    EXPECT_EQ(spread.dialogStep, c.dialogStep) << c.what;
    // The spread run was checked against the table above, so the batched one needs only to equal
    // it. Dialog text and zone count have no expected value in the table and are compared between
    // the runs alone.
    EXPECT_EQ(batched.cursor, spread.cursor) << c.what;
    EXPECT_EQ(batched.scriptObjectType, spread.scriptObjectType) << c.what;
    EXPECT_EQ(batched.cubeType, spread.cubeType) << c.what;
    EXPECT_EQ(batched.dialogStep, spread.dialogStep) << c.what;
    EXPECT_EQ(batched.dialogText, spread.dialogText) << c.what;
    EXPECT_EQ(batched.nbZones, spread.nbZones) << c.what;
  }
}

}  // namespace
