// Undo and redo as the inverse of each step, through the editor's keys and
// menus on a world without a window.
#include "core/Support.h"
#include "editor/EditHistory.h"
#include "editor/Editor3D.h"
#include "editor/EditorMenu.h"
#include "editor/RegionChangeCoding.h"
#include "generation/Editor3DWorldGeneration.h"
#include "world/CubeTypeManager.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileWriter.h"
#include "WorldTestSupport.h"
#include "world/ZoneCreation.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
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
    worldFileName = worldFolder.pathOf("world.dat");
  }
  void TearDown() override {
    generationSettings() = GenerationSettings();
    worldFileName = previousWorldFile;
  }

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
  const ScopedScratchFolder worldFolder;
  const std::string previousWorldFile = worldFileName;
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
    // Type 2 (the tower's) by type 1.
    editor.prompt.answer = "2";
    key(13);
  };
  // A load between edits: the world saved after the box comes back over
  // the cleared region.
  const auto saveClearAndLoad = [&] {
    key('s');
    at(Int3(1, -1, 1));
    key('d', true);
    key('l');
  };
  const auto loadFromMenu = [&] { menuEntry(6, "Load world from world.dat [l]"); };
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
      {"loads between edits", {boxAcrossBorder, saveClearAndLoad, generate, loadFromMenu, boxAcrossBorder}},
      {"cut, paste, replace and shadows",
       {cutAcrossBorders, copyAndPasteAcrossBorders, replaceAcrossBorders, shadowsAll}},
      {"everything",
       {placeObjects, boxAcrossBorder, generate, shadowsAll, deleteFromMenu, deleteNearest, clearRegion, clearAround,
        generate, clearAll, boxAcrossBorder, shadowsHere}},
  };
  // As it is, and with a memory budget so small that every step goes to the
  // history file and is read back by undo and redo.
  const ScopedScratchFolder folder;
  for (const size_t memoryBudget : {EditHistory::DEFAULT_BYTE_BUDGET, size_t(1)})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", memory budget " + std::to_string(memoryBudget));
      editor.history.setLimits({memoryBudget, folder.path(), -1});
      const std::vector<uint8_t> before = fileBytes(h);
      for (const Steps& step : c.steps) step();
      const std::vector<uint8_t> after = fileBytes(h);
      ASSERT_NE(before, after);
      const size_t steps = editor.history.nbUndoSteps();
      EXPECT_GE(steps, 1u);
      const bool small = memoryBudget < EditHistory::DEFAULT_BYTE_BUDGET;
      if (small) {
        EXPECT_EQ(editor.history.nbStepsOnDisk(), steps);
        EXPECT_GT(editor.history.fileBytes(), 0u);
      }
      if (!small) {
        EXPECT_EQ(editor.history.nbStepsOnDisk(), 0u);
      }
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

// Without a history file the memory bound drops the oldest steps with one
// log line, but never the step just made, however large.
TEST(EditHistoryBudget, TheLatestStepAlwaysStaysAndOlderOnesGoWithOneLine) {
  HeadlessWorld h;
  const int type = h.addType();
  EditHistory probe;
  probe.begin(h.indexator());
  createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
  ASSERT_TRUE(probe.commit(h.indexator(), "one zone"));
  const size_t oneZone = probe.heldBytes();

  // Without a history file, as when none can be made.
  EditHistory history({oneZone * 3 + oneZone / 2, std::string(), 0});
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

// Beyond the memory budget the oldest steps go to the file and come back
// for undo; only beyond the file's budget are the oldest dropped, with the
// line naming both bounds. The file is private, named with the pid, and
// removed with the history.
TEST(EditHistoryFile, StepsMoveToTheFileAndOnlyBeyondItsBudgetAreDropped) {
  HeadlessWorld h;
  const int type = h.addType();
  const ScopedScratchFolder folder;
  const auto addZoneStep = [&](EditHistory& history, int i) {
    history.begin(h.indexator());
    createZones(*h.world, Int3(2 * i, 0, 0), Int3(2 * i + 1, 1, 1), type);
    return history.commit(h.indexator(), "zone " + std::to_string(i));
  };
  std::string path;
  {
    // Memory for about one step, the file for about four more.
    EditHistory probe({EditHistory::DEFAULT_BYTE_BUDGET, folder.path(), 0});
    ASSERT_TRUE(addZoneStep(probe, 0));
    const size_t oneStep = probe.heldBytes();
    EditHistory recordProbe({1, folder.path(), -1});
    ASSERT_TRUE(addZoneStep(recordProbe, 0));
    const uint64_t oneRecord = recordProbe.fileBytes();
    ASSERT_GT(oneRecord, 0u);
    EditHistory history({oneStep + oneStep / 2, folder.path(), static_cast<int64_t>(oneRecord * 4)});
    CoutCapture out;
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(addZoneStep(history, i));
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(history.nbUndoSteps(), 3u);
    EXPECT_GE(history.nbStepsOnDisk(), 2u);
    path = history.historyFile().path();
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(name.rfind("cubeworld-undo-" + std::to_string(getpid()) + "-", 0), 0u) << name;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (int i = 4; i <= 12; ++i) ASSERT_TRUE(addZoneStep(history, i));
    EXPECT_NE(out.text().find("oldest steps are dropped to stay within " +
                              std::to_string(oneStep + oneStep / 2 + oneRecord * 4) + " bytes\n"),
              std::string::npos)
        << out.text();
    EXPECT_LE(history.fileBytes(), oneRecord * 4);
    // Everything kept can be undone and redone, read back from the file.
    const size_t kept = history.nbUndoSteps();
    EXPECT_GE(kept, 4u);
    EXPECT_LE(kept, 6u);
    const std::vector<uint8_t> after = fileBytes(h);
    std::string label;
    for (size_t i = 0; i < kept; ++i) ASSERT_TRUE(history.undo(h.indexator(), label));
    EXPECT_EQ(label, "zone " + std::to_string(13 - kept));
    EXPECT_EQ(zoneCount(h.indexator()), static_cast<int>(2 + 12 - kept));  // the probes made two
    for (size_t i = 0; i < kept; ++i) ASSERT_TRUE(history.redo(h.indexator(), label));
    EXPECT_TRUE(fileBytes(h) == after);
  }
  struct stat info;
  EXPECT_NE(stat(path.c_str(), &info), 0) << "the history file outlived its history";
}

// A record that does not read back as written is refused with a line; the
// world is left alone and the history goes on.
TEST(EditHistoryFile, AStepThatCannotBeReadBackIsRefused) {
  HeadlessWorld h;
  const int type = h.addType();
  const ScopedScratchFolder folder;
  EditHistory history({1, folder.path(), -1});
  for (int i = 0; i < 2; ++i) {
    history.begin(h.indexator());
    createZones(*h.world, Int3(2 * i, 0, 0), Int3(2 * i + 1, 1, 1), type);
    ASSERT_TRUE(history.commit(h.indexator(), "zone " + std::to_string(i)));
  }
  ASSERT_EQ(history.nbStepsOnDisk(), 2u);
  {
    // A byte of the first record, that of the older step.
    std::fstream file(history.historyFile().path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(20);
    file.put('\x55');
  }
  CoutCapture out;
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(label, "zone 1");
  const std::vector<uint8_t> before = fileBytes(h);
  EXPECT_FALSE(history.undo(h.indexator(), label));
  EXPECT_EQ(out.text(),
            "Undo history: the step \"zone 0\" cannot be read back from the history file; it and the "
            "older steps are dropped\n");
  EXPECT_TRUE(fileBytes(h) == before);
  EXPECT_EQ(history.nbUndoSteps(), 0u);
  ASSERT_TRUE(history.redo(h.indexator(), label));
  EXPECT_EQ(label, "zone 1");
  history.begin(h.indexator());
  createZones(*h.world, Int3(20, 0, 0), Int3(21, 1, 1), type);
  ASSERT_TRUE(history.commit(h.indexator(), "zone after"));
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(label, "zone after");
}

// A run that ends through exit() (as the fatal report ends it, destroying
// no editor) removes its history file; a killed run leaves it, and the next
// history in that folder removes it.
TEST(EditHistoryFile, ExitRemovesTheFileAndTheNextStartWhatAKillLeft) {
  const ScopedScratchFolder folder;
  const auto runChild = [&](bool kill) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      HeadlessWorld h;
      const int type = h.addType();
      static EditHistory* history = new EditHistory({1, folder.path(), -1});  // never destroyed
      history->begin(h.indexator());
      createZones(*h.world, Int3(0, 0, 0), Int3(1, 1, 1), type);
      history->commit(h.indexator(), "zone");
      const std::string path = history->historyFile().path() + "\n";
      if (write(pipeEnds[1], path.data(), path.size()) < 0) _exit(2);
      if (kill) {
        raise(SIGKILL);
      }
      std::exit(1);
    }
    close(pipeEnds[1]);
    std::string path;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') path += c;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return path;
  };
  struct stat info;
  const std::string exited = runChild(false);
  ASSERT_FALSE(exited.empty());
  EXPECT_NE(stat(exited.c_str(), &info), 0) << "left by a run that exited: " << exited;
  const std::string killed = runChild(true);
  ASSERT_FALSE(killed.empty());
  EXPECT_EQ(stat(killed.c_str(), &info), 0);
  EditHistory next({EditHistory::DEFAULT_BYTE_BUDGET, folder.path(), -1});
  EXPECT_NE(stat(killed.c_str(), &info), 0) << "not removed by the next start: " << killed;
}

// Where no history file can be made the history says so once and keeps to
// its memory budget by dropping the oldest steps, as before there was a file.
TEST(EditHistoryFile, WithoutAFolderToWriteInTheMemoryBudgetDropsTheOldest) {
  HeadlessWorld h;
  const int type = h.addType();
  const ScopedScratchFolder folder;
  const std::string missing = folder.pathOf("no such folder");
  EditHistory history({1, missing, -1});
  CoutCapture out;
  for (int i = 0; i < 3; ++i) {
    history.begin(h.indexator());
    createZones(*h.world, Int3(2 * i, 0, 0), Int3(2 * i + 1, 1, 1), type);
    ASSERT_TRUE(history.commit(h.indexator(), "zone " + std::to_string(i)));
  }
  EXPECT_EQ(history.nbUndoSteps(), 1u);
  EXPECT_EQ(history.nbStepsOnDisk(), 0u);
  EXPECT_EQ(out.text(), "Undo history: no history file in " + missing +
                            " (No such file or directory), older steps stay in memory\n"
                            "Undo history: the 1 oldest steps are dropped to stay within 1 bytes\n"
                            "Undo history: the 1 oldest steps are dropped to stay within 1 bytes\n");
  std::string label;
  ASSERT_TRUE(history.undo(h.indexator(), label));
  EXPECT_EQ(label, "zone 2");
}

// A start removes the history files of runs that no longer exist, and only
// those.
TEST(EditHistoryFile, AStartRemovesWhatKilledRunsLeft) {
  const ScopedScratchFolder folder;
  // A pid far above any the system hands out.
  const std::string dead = folder.write("cubeworld-undo-2147483646-abcdef", "x");
  const std::string alive = folder.write("cubeworld-undo-" + std::to_string(getpid()) + "-abcdef", "x");
  const std::string other = folder.write("cubeworld-undo-notapid-abcdef", "x");
  EditHistory history({EditHistory::DEFAULT_BYTE_BUDGET, folder.path(), -1});
  struct stat info;
  EXPECT_NE(stat(dead.c_str(), &info), 0);
  EXPECT_EQ(stat(alive.c_str(), &info), 0);
  EXPECT_EQ(stat(other.c_str(), &info), 0);
}

// Every field of a step's changes comes back bit for bit, and bytes that
// are not such a record are refused.
TEST(EditHistoryFile, RegionChangesComeBackBitForBit) {
  RegionChange change;
  change.region = Int3(-3, 4, 2000000);
  CubeZone zone(Float3(1.5f, std::nanf(""), -3.f), Float3(10, 20, 30), 7);
  zone.reserved = -5;
  zone.faceAwayFromLight = {true, false, true, true, false, true};
  zone.shadowTriangles.set(2, {Float3(1, 2, 3), Float3(4, 5, 6), Float3(7, 8, 9)});
  zone.shadowTriangles.set(5, {Float3(-1, -2, -3), Float3(-4, -5, -6), Float3(-7, -8, -9)});
  CustomObject object;
  object.position = Float3(9, 8, 7);
  object.id = -12;
  object.localVariable1 = 0.25f;
  object.localVariable2 = -1e30f;
  change.removedZones.push_back({3, zone});
  change.addedZones.push_back({0, CubeZone(Float3(5, 5, 5), Float3(10, 10, 10), 1)});
  change.addedObjects.push_back({9, object});
  change.shadowsBefore.push_back({zone.identity, zone.shadowTriangles, zone.faceAwayFromLight});
  change.shadowsAfter.push_back({zone.identity, ShadowTriangleLists(), {}});
  const std::vector<uint8_t> bytes = encodeRegionChanges({change, RegionChange()});
  std::vector<RegionChange> back;
  ASSERT_TRUE(decodeRegionChanges(bytes, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(encodeRegionChanges(back) == bytes);
  const CubeZone& z = back[0].removedZones[0].item;
  EXPECT_EQ(back[0].removedZones[0].index, 3u);
  EXPECT_EQ(z.identity, zone.identity);
  EXPECT_TRUE(std::isnan(z.center.y()));
  EXPECT_EQ(z.shadowTriangles[5][2], Float3(-7, -8, -9));
  EXPECT_EQ(back[0].addedObjects[0].item.serial, object.serial);
  EXPECT_EQ(back[0].addedObjects[0].item.localVariable2, -1e30f);
  EXPECT_EQ(back[0].shadowsBefore[0].lists[2].size(), 3u);
  for (size_t cut : {size_t(0), size_t(7), bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(decodeRegionChanges(truncated, back)) << cut;
    EXPECT_TRUE(back.empty());
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(decodeRegionChanges(longer, back));
  std::vector<uint8_t> huge = bytes;
  huge[0] = 0xff;
  EXPECT_FALSE(decodeRegionChanges(huge, back));
}

// A load is one step: undoing it gives back the world of before, its cube
// types (the very same, so a clipboard still knows them) and the steps
// before it; redoing it gives the loaded world again.
TEST_F(HistoryTest, ALoadIsOneStepAndTheHistoryBeforeItStays) {
  const auto fileContent = [&](const std::string& name) {
    std::ifstream in(worldFolder.pathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  key('s');
  const std::string saved = fileContent("world.dat");
  box(Int3(30, 0, 0), Int3(34, 2, 2));
  h.world->addCubeType({"n.png", "n.png", "n.png", "n.png", "n.png", "n.png"}, true, false, true, false);
  editor.currentCubeType = 2;
  const std::vector<uint8_t> beforeLoad = fileBytes(h);
  const uint64_t addedType = h.world->getCubeTypeManager().peekCubeType(2).identity;
  CoutCapture out;
  key('l');
  EXPECT_EQ(editor.currentCubeType, 0);
  EXPECT_EQ(h.world->getNbCubeType(), 2);
  ASSERT_EQ(editor.history.nbUndoSteps(), 2u);
  const std::vector<uint8_t> loaded = fileBytes(h);
  key(UNDO);
  EXPECT_NE(out.text().find("Undo: load world\n"), std::string::npos) << out.text();
  EXPECT_TRUE(fileBytes(h) == beforeLoad);
  ASSERT_EQ(h.world->getNbCubeType(), 3);
  EXPECT_EQ(h.world->getCubeTypeManager().peekCubeType(2).identity, addedType);
  key(UNDO);  // the box before the load
  EXPECT_FALSE(h.indexator().containsPoint(Float3(315.f, 5.f, 5.f)));
  key(REDO);
  key(REDO);
  EXPECT_TRUE(fileBytes(h) == loaded);
  EXPECT_EQ(h.world->getNbCubeType(), 2);
  // A selection past the types of the world redone to stays in range.
  key(UNDO);
  editor.currentCubeType = 2;
  key(REDO);
  EXPECT_LT(editor.currentCubeType, h.world->getNbCubeType());
  // The editor's save keeps the file it replaces.
  EXPECT_FALSE(fileExists(worldFolder.pathOf("world.dat.bak")));
  key(DELETE_KEY, true);
  key('s');
  EXPECT_EQ(fileContent("world.dat.bak"), saved);
  EXPECT_NE(fileContent("world.dat"), saved);
}

}  // namespace
