// Undo and redo as the inverse of each step, through the editor's keys and
// menus on a world without a window.
#include "editor/EditHistory.h"
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "generation/Editor3DWorldGeneration.h"
#include "world/WorldFileWriter.h"
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int UNDO = 26;
constexpr int REDO = 25;
constexpr int DELETE_KEY = 127;

std::vector<uint8_t> fileBytes(HeadlessWorld& h) {
  WorldFileWriter writer;
  h.world->writeWorld(writer);
  return writer.bytes();
}

int zoneCount(WorldIndexator& ix) {
  int n = 0;
  for (const auto& region : ix.regions())
    if (region != nullptr) n += static_cast<int>(region->zones().size());
  return n;
}

std::vector<const CustomObject*> objectsOfSerial(WorldIndexator& ix, uint64_t serial) {
  std::vector<const CustomObject*> found;
  for (const auto& region : ix.regions())
    if (region != nullptr)
      for (const CustomObject& object : region->objects())
        if (object.serial == serial) found.push_back(&object);
  return found;
}

EditorHeldKeys holding(bool f2) {
  EditorHeldKeys held;
  held.f2 = f2;
  return held;
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.addType();
    h.addType();
    generationSettings().additionalRandomCubes = 20;
    // A floor across four regions, a tower, objects, shadows on the floor.
    createZones(*h.world, Int3(-20, -1, -20), Int3(20, 0, 20), 0);
    createZones(*h.world, Int3(3, 0, 3), Int3(5, 6, 5), 1);
    h.world->addCustomObject(Float3(50.f, 10.f, 50.f), 1);
    h.world->addCustomObject(Float3(-50.f, 10.f, 50.f), 0);
    h.indexator().computeShadowsAt(Float3(5.f, -5.f, 5.f));
  }
  void TearDown() override { generationSettings() = GenerationSettings(); }

  void key(int code, bool f2 = false) { editor.handleKey(static_cast<unsigned char>(code), 2, holding(f2)); }
  void at(Int3 cell) { editor.cursor = cell; }
  void box(Int3 a, Int3 b) {
    at(a);
    key(' ');
    at(b);
    key(' ');
  }
  void menuEntry(int mainEntry, const std::string& text) {
    editor.runMenuEntry(editor.openMainMenu(), mainEntry, 2);
    EditorMenu& submenu = *editor.openMenus.back();
    for (size_t i = 0; i < submenu.entries.size(); ++i)
      if (submenu.entries[i] == text) {
        editor.runMenuEntry(submenu, static_cast<int>(i), 2);
        editor.openMenus.clear();
        return;
      }
    ADD_FAILURE() << "no entry " << text;
  }

  HeadlessWorld h;
  Editor3D editor{nullptr, h.world.get()};
};

// Every kind of step, alone and in sequences: undoing all of them gives the
// file bytes of before, redoing all the bytes of after.
TEST_F(HistoryTest, UndoAllGivesTheFileOfBeforeAndRedoAllTheFileOfAfter) {
  using Steps = std::function<void()>;
  const auto boxAcrossBorder = [&] { box(Int3(30, 0, 0), Int3(34, 2, 2)); };
  const auto placeObjects = [&] {
    at(Int3(7, 1, 7));
    key('x');
    at(Int3(40, 1, 7));
    key('x');
  };
  const auto placeObjectFarOut = [&] {
    at(Int3(7, 1, 140));
    key('x');
  };
  const auto deleteObjectAtCursor = [&] {
    at(Int3(5, 1, 5));
    key(DELETE_KEY);
  };
  const auto deleteNearest = [&] {
    at(Int3(4, 2, 4));
    key('d');
  };
  const auto clearRegion = [&] {
    at(Int3(1, -1, 1));
    key('d', true);
  };
  const auto clearAround = [&] {
    at(Int3(-33, -1, 1));
    menuEntry(4, "Clear all cubes and objects in 8x8x8 regions around cursor");
  };
  const auto clearAll = [&] { key(DELETE_KEY, true); };
  const auto generate = [&] {
    at(Int3(70, 5, 70));
    key('g');
  };
  const auto shadowsHere = [&] {
    at(Int3(-5, -1, -5));
    key('h');
  };
  const auto shadowsAll = [&] { key('h', true); };
  // Cut, paste and replace across the border at x = 0 and z = 0, through
  // the tower, the floor and the objects.
  const auto cutAcrossBorders = [&] {
    at(Int3(-3, -1, -3));
    key(' ');
    at(Int3(4, 3, 8));
    key(24);
  };
  const auto copyAndPasteAcrossBorders = [&] {
    at(Int3(2, -1, 2));
    key(' ');
    at(Int3(6, 4, 6));
    key(3);
    at(Int3(30, 0, -2));
    key(22);
    key(22, true);
  };
  const auto replaceAcrossBorders = [&] {
    editor.currentCubeType = 0;
    at(Int3(-4, 2, -4));
    key(' ');
    at(Int3(4, 5, 4));
    key(18);
  };
  const auto deleteFromMenu = [&] {
    at(Int3(1, 1, 1));
    menuEntry(4, "Delete the nearest cube or object in region [d]");
  };
  struct Case {
    const char* what;
    std::vector<Steps> steps;
  };
  const std::vector<Case> cases = {
      {"a box across a border", {boxAcrossBorder}},
      {"objects", {placeObjects}},
      {"an object growing the table", {placeObjectFarOut}},
      {"deleting at the cursor", {placeObjects, deleteObjectAtCursor}},
      {"deleting the nearest", {deleteNearest, deleteNearest, deleteNearest}},
      {"clearing a region", {clearRegion}},
      {"clearing around, the table compacted", {clearAround}},
      {"clearing all", {boxAcrossBorder, clearAll}},
      {"a generation growing the table", {generate}},
      {"shadows of a region and of all", {boxAcrossBorder, shadowsHere, shadowsAll}},
      {"a cut across borders", {cutAcrossBorders}},
      {"pastes across borders", {copyAndPasteAcrossBorders}},
      {"a replacement across borders", {replaceAcrossBorders}},
      {"cut, paste, replace and shadows",
       {cutAcrossBorders, copyAndPasteAcrossBorders, replaceAcrossBorders, shadowsAll}},
      {"everything",
       {placeObjects, boxAcrossBorder, generate, shadowsAll, deleteFromMenu, deleteNearest, clearRegion, clearAround,
        generate, clearAll, boxAcrossBorder, shadowsHere}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = fileBytes(h);
    for (const Steps& step : c.steps) step();
    const std::vector<uint8_t> after = fileBytes(h);
    ASSERT_NE(before, after);
    const size_t steps = editor.history.nbUndoSteps();
    EXPECT_GE(steps, 1u);
    for (size_t i = 0; i < steps; ++i) key(UNDO);
    EXPECT_EQ(editor.history.nbUndoSteps(), 0u);
    EXPECT_TRUE(fileBytes(h) == before);
    for (size_t i = 0; i < steps; ++i) key(REDO);
    EXPECT_TRUE(fileBytes(h) == after);
    // Back to the start for the next case.
    for (size_t i = 0; i < steps; ++i) key(UNDO);
    ASSERT_TRUE(fileBytes(h) == before);
    editor.history.clear();
  }
}

// What the script changed since a step stays when the step is undone: an
// object it moved keeps its move (and does not come back as a copy), zones
// it made stay.
TEST_F(HistoryTest, UndoKeepsWhatTheScriptChangedSince) {
  // The region (0, 0, 0), wherever the table's origin goes.
  const auto home = [&]() -> WorldRegion& {
    return *h.indexator().getRegion(Int3(0, 0, 0) - h.indexator().tableRegionOrigin);
  };
  const uint64_t coin = home().objects()[0].serial;
  box(Int3(2, 1, 2), Int3(4, 2, 4));  // a step in the coin's region
  at(Int3(8, 1, 8));
  key('x');  // an object placed, which the script moves too
  const uint64_t placed = home().objects().back().serial;
  ASSERT_EQ(editor.history.nbUndoSteps(), 2u);

  // The script moves both objects to another region and makes a zone.
  const auto moveAway = [&](uint64_t serial, Float3 to) {
    WorldRegion::Edit edit = home().edit();
    auto& objects = edit.objects();
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].serial == serial) {
        CustomObject moved = objects[i];
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        moved.position = to;
        ASSERT_TRUE(h.indexator().addCustomObject(moved));
        return;
      }
    ADD_FAILURE() << "no object " << serial;
  };
  moveAway(coin, Float3(-500.f, 10.f, 10.f));
  moveAway(placed, Float3(-600.f, 10.f, 10.f));
  createZones(*h.world, Int3(10, 1, 10), Int3(11, 2, 11), 1);
  const int zonesBefore = zoneCount(h.indexator());

  key(UNDO);  // the object placed: gone from where the script took it
  EXPECT_TRUE(objectsOfSerial(h.indexator(), placed).empty());
  key(UNDO);  // the box
  EXPECT_EQ(zoneCount(h.indexator()), zonesBefore - 1);
  const auto coins = objectsOfSerial(h.indexator(), coin);
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0]->position, Float3(-500.f, 10.f, 10.f));
  EXPECT_TRUE(h.indexator().containsPoint(Float3(105.f, 15.f, 105.f)));

  key(REDO);
  key(REDO);
  EXPECT_EQ(objectsOfSerial(h.indexator(), placed).size(), 1u);
  EXPECT_EQ(objectsOfSerial(h.indexator(), coin).size(), 1u);
  EXPECT_EQ(zoneCount(h.indexator()), zonesBefore);
}

// A step keeps what it changed, not the regions it touched: one zone added
// to a crowded region, or a generation on a crowded world, holds little.
TEST_F(HistoryTest, AStepCostsWhatItChanged) {
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k) createZones(*h.world, Int3(i, 3, k), Int3(i + 1, 4, k + 1), 0);
  const size_t crowdedBytes = 400 * sizeof(CubeZone);
  box(Int3(2, 5, 2), Int3(3, 6, 3));
  ASSERT_EQ(editor.history.nbUndoSteps(), 1u);
  EXPECT_LT(editor.history.heldBytes(), crowdedBytes / 20);
  generationSettings().additionalRandomCubes = 0;
  at(Int3(100, 0, 100));
  key('g');
  ASSERT_EQ(editor.history.nbUndoSteps(), 2u);
  EXPECT_LT(editor.history.heldBytes(), crowdedBytes / 8);
}

// The bound drops the oldest steps with one log line, but never the step
// just made, however large.
TEST(EditHistoryBudget, TheLatestStepAlwaysStaysAndOlderOnesGoWithOneLine) {
  HeadlessWorld h;
  const int type = h.addType();
  EditHistory probe;
  probe.begin(h.indexator());
  createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
  ASSERT_TRUE(probe.commit(h.indexator(), "one zone"));
  const size_t oneZone = probe.heldBytes();

  EditHistory history(oneZone * 3 + oneZone / 2);
  CoutCapture out;
  for (int i = 1; i <= 5; ++i) {
    history.begin(h.indexator());
    createZones(*h.world, Int3(2 * i, 0, 0), Int3(2 * i + 1, 1, 1), type);
    ASSERT_TRUE(history.commit(h.indexator(), "zone " + std::to_string(i)));
  }
  EXPECT_EQ(history.nbUndoSteps(), 3u);
  EXPECT_EQ(out.text(), "Undo history: the 1 oldest steps are dropped to stay within " +
                            std::to_string(oneZone * 3 + oneZone / 2) + " bytes\n" +
                            "Undo history: the 1 oldest steps are dropped to stay within " +
                            std::to_string(oneZone * 3 + oneZone / 2) + " bytes\n");
  // A step larger than the whole bound: the others go, it stays.
  for (int i = 0; i < 30; ++i) createZones(*h.world, Int3(2 * i, 4, 0), Int3(2 * i + 1, 5, 1), type);
  history.begin(h.indexator());
  h.world->clearAllRegions();
  ASSERT_TRUE(history.commit(h.indexator(), "clear all"));
  EXPECT_EQ(history.nbUndoSteps(), 1u);
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(label, "clear all");
  EXPECT_EQ(zoneCount(h.indexator()), 36);
}

// A region that first only gets zones appended keeps just its lengths; a
// removal later in the same step copies it as it was at the step's start.
TEST(EditHistoryBudget, AppendingThenRemovingInOneStepIsUndoneExactly) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
  createZones(*h.world, Int3(4, 0, 0), Int3(5, 1, 1), type);
  h.world->addCustomObject(Float3(25.f, 5.f, 5.f), 1);
  const std::vector<uint8_t> before = fileBytes(h);
  EditHistory history;
  history.begin(h.indexator());
  createZones(*h.world, Int3(8, 0, 0), Int3(9, 1, 1), type);
  h.world->addCustomObject(Float3(95.f, 5.f, 5.f), 2);
  ASSERT_TRUE(h.indexator().removeAt(Float3(5.f, 5.f, 5.f)));
  ASSERT_TRUE(h.indexator().removeAt(Float3(25.f, 5.f, 5.f)));
  createZones(*h.world, Int3(12, 0, 0), Int3(13, 1, 1), type);
  ASSERT_TRUE(history.commit(h.indexator(), "mixed"));
  const std::vector<uint8_t> after = fileBytes(h);
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_TRUE(fileBytes(h) == before);
  ASSERT_TRUE(history.redo(h.indexator(), label));
  EXPECT_TRUE(fileBytes(h) == after);
}

TEST(EditHistoryBudget, UnchangedStepsAreNoStep) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
  EditHistory history;
  history.begin(h.indexator());
  h.indexator().removeAt(Float3(100.f, 100.f, 100.f));
  EXPECT_FALSE(history.commit(h.indexator(), "delete"));
  EXPECT_EQ(history.nbUndoSteps(), 0u);
  EXPECT_EQ(history.heldBytes(), 0u);
}

// Shadow data changed on zones in place through an edit of their region is
// part of the step.
TEST(EditHistoryBudget, ShadowDataChangedInPlaceIsPartOfTheStep) {
  HeadlessWorld h;
  const int type = h.addType();
  createZones(*h.world, Int3(0, 0, 0), Int3(2, 2, 2), type);
  EditHistory history;
  history.begin(h.indexator());
  {
    WorldRegion::Edit edit = h.indexator().getRegion(Int3(1, 1, 1))->edit();
    CubeZone& zone = edit.zones()[0];
    zone.shadowTriangles.set(2, {Float3(0, 0, 0), Float3(1, 0, 0), Float3(0, 0, 1)});
    zone.faceAwayFromLight[3] = true;
  }
  ASSERT_TRUE(history.commit(h.indexator(), "shadows"));
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  const CubeZone& restored = h.indexator().getRegion(Int3(1, 1, 1))->zones()[0];
  EXPECT_TRUE(restored.shadowTriangles[2].empty());
  EXPECT_FALSE(restored.faceAwayFromLight[3]);
  ASSERT_TRUE(history.redo(h.indexator(), label));
  EXPECT_EQ(h.indexator().getRegion(Int3(1, 1, 1))->zones()[0].shadowTriangles[2].size(), 3u);
  EXPECT_TRUE(h.indexator().getRegion(Int3(1, 1, 1))->zones()[0].faceAwayFromLight[3]);
}

}  // namespace
