// Copy, cut and paste of a box and the replacement of a cube type inside a
// box, through the editor's keys on a world without a window.
#include "editor/Editor3D.h"
#include "input/KeyboardManager.h"
#include "core/RegularFile.h"
#include "world/BoxContentFile.h"
#include "world/BoxEditing.h"
#include "world/WorldFileReader.h"
#include "world/CubeTypeDescription.h"
#include "world/WorldFileWriter.h"
#include "world/ZoneCreation.h"
#include "TestSupport.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int CTRL_C = 3, CTRL_X = 24, CTRL_V = 22, CTRL_R = 18, UNDO = 26, REDO = 25;
constexpr int CTRL_T = 20, CTRL_F = 6, CTRL_G = 7, CTRL_P = 16, CTRL_O = 15;
constexpr int F4 = KEY_F1 + 3;
constexpr int NOTHING = -1, OVERLAP = -2;

using Cell = std::tuple<int, int, int>;
// The type of every cell of a box: NOTHING where no zone is, OVERLAP where
// two zones meet in the cell.
using CellTypes = std::map<Cell, int>;

std::vector<uint8_t> fileBytes(HeadlessWorld& h) {
  WorldFileWriter writer;
  h.world->writeWorld(writer);
  return writer.bytes();
}

CellTypes cellTypes(WorldIndexator& ix, const CellBox& box) {
  CellTypes cells;
  for (int x = box.lo.x(); x < box.hi.x(); ++x)
    for (int y = box.lo.y(); y < box.hi.y(); ++y)
      for (int z = box.lo.z(); z < box.hi.z(); ++z) cells[Cell(x, y, z)] = NOTHING;
  for (const auto& region : ix.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones())
      for (auto& [cell, type] : cells) {
        const Float3 centre(static_cast<float>(std::get<0>(cell)) * 10.f + 5.f,
                            static_cast<float>(std::get<1>(cell)) * 10.f + 5.f,
                            static_cast<float>(std::get<2>(cell)) * 10.f + 5.f);
        bool inside = true;
        for (int a = 0; a < 3; ++a) inside = inside && centre[a] > zone.getMin()[a] && centre[a] < zone.getMax()[a];
        if (inside) type = type == NOTHING ? zone.cubeTypeIndex : OVERLAP;
      }
  }
  return cells;
}

// The cells of `cells` moved by `by`.
CellTypes shifted(const CellTypes& cells, Int3 by) {
  CellTypes moved;
  for (const auto& [cell, type] : cells)
    moved[Cell(std::get<0>(cell) + by.x(), std::get<1>(cell) + by.y(), std::get<2>(cell) + by.z())] = type;
  return moved;
}

// Every zone lies inside the region that holds it.
void expectZonesInTheirRegions(WorldIndexator& ix) {
  for (const auto& region : ix.regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones()) {
      const Int3 a = ix.getPosIndex(zone.getMin() + Float3(0.01f, 0.01f, 0.01f));
      const Int3 b = ix.getPosIndex(zone.getMax() - Float3(0.01f, 0.01f, 0.01f));
      ASSERT_EQ(a, b) << "a zone straddles a border";
      EXPECT_EQ(ix.getRegion(a), region.get());
    }
  }
}

std::vector<const CustomObject*> objectsIn(WorldIndexator& ix, const CellBox& box) {
  std::vector<const CustomObject*> found;
  for (const auto& region : ix.regions())
    if (region != nullptr)
      for (const CustomObject& object : region->objects())
        if (objectInsideBox(object, WorldBounds{box.worldMin(), box.worldMax()})) found.push_back(&object);
  return found;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) h.addType();
    // A floor of type 0 across four regions, a wall of type 1 across the
    // border at x = 32 with shadow data, a post of type 2, an object.
    createZones(*h.world, Int3(-40, -1, -40), Int3(40, 0, 40), 0);
    createZones(*h.world, Int3(28, 0, 2), Int3(36, 3, 3), 1);
    createZones(*h.world, Int3(30, 0, 4), Int3(31, 2, 5), 2);
    h.world->addCustomObject(Float3(305.f, 0.f, 45.f), 1);
    h.indexator().computeShadowsAt(Float3(305.f, 5.f, 25.f));
  }

  void key(int code, bool f2 = false) {
    EditorHeldKeys held;
    held.f2 = f2;
    editor.handleKey(code, 3, held);
  }
  // Marks a and moves the cursor to b, then presses the key.
  void onBox(Int3 a, Int3 b, int code) {
    editor.cursor = a;
    key(' ');
    editor.cursor = b;
    key(code);
  }
  void pasteAt(Int3 corner) {
    editor.cursor = corner;
    key(CTRL_V);
  }

  HeadlessWorld h;
  Editor3D editor{nullptr, h.world.get()};
  const CellBox house = CellBox::between(Int3(27, -1, 1), Int3(37, 4, 6));
};

TEST_F(ClipboardTest, ABoxCopiedAcrossABorderIsPastedAcrossAnotherCellForCell) {
  const CellTypes original = cellTypes(h.indexator(), house);
  CoutCapture out;
  onBox(house.lo, house.hi, CTRL_C);
  EXPECT_FALSE(editor.isMarking);
  // The floor and the wall, two pieces each, the post; the object.
  EXPECT_EQ(out.text(), "Copied 5 zones, 1 objects\n");
  EXPECT_EQ(editor.clipboard.getSize(), Int3(10, 5, 5));

  // Pasted in the air across the border at z = 32, and at x = 64.
  out.clear();
  const Int3 target(58, 10, 29);
  const CellBox pastedBox{target, target + house.size()};
  const std::vector<uint8_t> before = fileBytes(h);
  pasteAt(target);
  EXPECT_EQ(out.text(), "Pasted 5 zones, 1 objects at 58 10 29\n");
  EXPECT_EQ(cellTypes(h.indexator(), pastedBox), shifted(original, target - house.lo));
  expectZonesInTheirRegions(h.indexator());
  // The shadow data stays behind; the object keeps its place in the box.
  for (const auto& region : h.indexator().regions()) {
    if (region == nullptr) continue;
    for (const CubeZone& zone : region->zones()) {
      if (zone.getMin().y() < 100.f) continue;
      for (size_t f = 0; f < ShadowTriangleLists::NB_FACES; ++f) EXPECT_TRUE(zone.shadowTriangles[f].empty());
    }
  }
  const auto pastedObjects = objectsIn(h.indexator(), pastedBox);
  ASSERT_EQ(pastedObjects.size(), 1u);
  EXPECT_EQ(pastedObjects[0]->position, Float3(305.f, 0.f, 45.f) + Float3(target - house.lo) * 10.f);
  EXPECT_EQ(pastedObjects[0]->id, 1);
  // The copy changed nothing; the paste is one step.
  EXPECT_EQ(editor.history.nbUndoSteps(), 1u);
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == before);
}

TEST_F(ClipboardTest, WithoutAMarkTheCursorsCellIsCopied) {
  CoutCapture out;
  editor.cursor = Int3(29, 1, 2);
  key(CTRL_C);
  EXPECT_EQ(out.text(), "Copied 1 zones, 0 objects\n");
  const BoxContent& held = editor.clipboard.content();
  ASSERT_EQ(held.zones.size(), 1u);
  EXPECT_EQ(held.zones[0].cells.lo, Int3(0, 0, 0));
  EXPECT_EQ(held.zones[0].cells.hi, Int3(1, 1, 1));
  ASSERT_EQ(held.types.size(), 1u);
  EXPECT_TRUE(held.types[0] == CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(1)));
  // A marked box whose corners share an axis copies nothing and keeps the
  // clipboard.
  out.clear();
  onBox(Int3(0, 0, 0), Int3(5, 0, 5), CTRL_C);
  EXPECT_EQ(out.text(), "Could not copy, the marked box has no cells (its corners share an x, y or z)\n");
  EXPECT_FALSE(editor.isMarking);
  EXPECT_EQ(editor.clipboard.content().zones.size(), 1u);
}

// A paste takes away what lies in its box first (zones split at the box,
// objects in it): pasting twice at one place gives the same cells as once,
// and undo takes each paste back.
TEST_F(ClipboardTest, PastingReplacesWhatLiesInTheBox) {
  onBox(house.lo, house.hi, CTRL_C);
  const CellTypes original = cellTypes(h.indexator(), house);
  // Onto the floor, across the border at x = 0, and again at the same place.
  const CellBox onFloor{Int3(-5, -1, -5), Int3(5, 4, 0)};
  const CellBox around{onFloor.lo - Int3(3, 1, 3), onFloor.hi + Int3(3, 1, 3)};
  const CellTypes aroundBefore = cellTypes(h.indexator(), around);
  const std::vector<uint8_t> before = fileBytes(h);
  CoutCapture out;
  pasteAt(onFloor.lo);
  const std::vector<uint8_t> once = fileBytes(h);
  const CellTypes afterOnce = cellTypes(h.indexator(), around);
  pasteAt(onFloor.lo);
  EXPECT_EQ(out.text(),
            "Pasted 5 zones, 1 objects at -5 -1 -5\n"
            "Pasted 5 zones, 1 objects at -5 -1 -5\n");
  const CellTypes now = cellTypes(h.indexator(), around);
  EXPECT_EQ(now, afterOnce);
  for (const auto& [cell, type] : aroundBefore) {
    const Int3 c(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    const bool inBox = c >= onFloor.lo && c < onFloor.hi;
    EXPECT_NE(now.at(cell), OVERLAP);
    const Cell copied(c.x() - onFloor.lo.x() + house.lo.x(), c.y() - onFloor.lo.y() + house.lo.y(),
                      c.z() - onFloor.lo.z() + house.lo.z());
    EXPECT_EQ(now.at(cell), inBox ? original.at(copied) : type);
  }
  EXPECT_EQ(objectsIn(h.indexator(), onFloor).size(), 1u);
  expectZonesInTheirRegions(h.indexator());
  ASSERT_EQ(editor.history.nbUndoSteps(), 2u);
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == once);
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == before);
  key(REDO);
  EXPECT_TRUE(fileBytes(h) == once);
}

TEST_F(ClipboardTest, CutTakesThePartsInsideAndUndoGivesTheFileBack) {
  const std::vector<uint8_t> before = fileBytes(h);
  const CellBox around = CellBox::between(Int3(20, -3, -5), Int3(45, 6, 10));
  const CellTypes aroundBefore = cellTypes(h.indexator(), around);
  // Half the wall on each side of the border, the post, the object, the
  // floor under them down to one cube.
  const CellBox cut = CellBox::between(Int3(30, -1, 0), Int3(34, 3, 5));
  CoutCapture out;
  onBox(cut.lo, cut.hi, CTRL_X);
  EXPECT_EQ(out.text(), "Cut 5 zones, 1 objects\n");
  ASSERT_EQ(editor.history.nbUndoSteps(), 1u);
  const CellTypes aroundAfter = cellTypes(h.indexator(), around);
  for (const auto& [cell, type] : aroundBefore) {
    const Int3 c(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    const bool inCut = c >= cut.lo && c < cut.hi;
    EXPECT_EQ(aroundAfter.at(cell), inCut ? NOTHING : type);
  }
  EXPECT_TRUE(objectsIn(h.indexator(), cut).empty());
  expectZonesInTheirRegions(h.indexator());
  const std::vector<uint8_t> after = fileBytes(h);
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == before);
  key(REDO);
  EXPECT_TRUE(fileBytes(h) == after);
  // What was cut pastes back where it was.
  out.clear();
  pasteAt(cut.lo);
  EXPECT_EQ(out.text(), "Pasted 5 zones, 1 objects at 30 -1 0\n");
  EXPECT_EQ(cellTypes(h.indexator(), around), aroundBefore);
}

// F2 + Ctrl+V puts the box next to where it was copied or last pasted, on
// the side the up arrow moves the cursor to in the current view.
TEST_F(ClipboardTest, F2PasteStacksAlongTheView) {
  struct Case {
    int viewQuarter;
    Int3 step;
  };
  const Case cases[] = {{0, Int3(0, 0, 1)}, {1, Int3(-1, 0, 0)}, {2, Int3(0, 0, -1)}, {3, Int3(1, 0, 0)}};
  // A block in the air, 2 x 3 x 3: each step goes by its size on that axis.
  const CellBox block = CellBox::between(Int3(0, 20, 0), Int3(2, 23, 3));
  createZones(*h.world, block.lo, block.hi, 2);
  const CellTypes original = cellTypes(h.indexator(), block);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewQuarter);
    editor.viewQuarter = c.viewQuarter;
    onBox(block.lo, block.hi, CTRL_C);
    editor.cursor = Int3(0, 50, 0);
    for (int n = 1; n <= 3; ++n) {
      key(CTRL_V, true);
      Int3 corner = block.lo;
      for (int a = 0; a < 3; ++a) corner[a] += c.step[a] * block.size()[a] * n;
      EXPECT_EQ(editor.cursor, corner);
      EXPECT_EQ(cellTypes(h.indexator(), CellBox{corner, corner + block.size()}), shifted(original, corner - block.lo));
    }
    // Each paste one step.
    for (int n = 0; n < 3; ++n) key(UNDO);
    EXPECT_EQ(editor.history.nbUndoSteps(), 0u);
  }
  // Stacking goes on from a plain paste, by the box's whole size.
  editor.viewQuarter = 0;
  onBox(house.lo, house.hi, CTRL_C);
  pasteAt(Int3(100, 0, 100));
  key(CTRL_V, true);
  EXPECT_EQ(editor.cursor, Int3(100, 0, 105));
}

// Types are matched by what they are: a type the world lacks (removed
// since the copy) is appended with the paste, in its step; pictures it
// names must exist.
TEST_F(ClipboardTest, APasteAppendsTheTypesTheWorldLacksInItsStep) {
  onBox(house.lo, house.hi, CTRL_C);
  const CubeTypeDescription post = CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(2));
  h.world->getCubeTypeManager().removeLastCubeType();
  // A type taking the index is another type: it is not the post's.
  h.addType(false);
  const std::vector<uint8_t> before = fileBytes(h);
  CoutCapture out;
  pasteAt(Int3(100, 0, 100));
  EXPECT_EQ(out.text(), "Could not paste, missing picture t2_top.png of a cube aggregate type the world lacks\n");
  EXPECT_TRUE(fileBytes(h) == before);
  EXPECT_EQ(editor.history.nbUndoSteps(), 0u);

  ScopedScratchFolder game;
  for (const std::string& name : post.names) {
    game.write("cube_textures/" + name, "");
    game.write("cube_shadowed_textures/" + name, "");
  }
  CurrentFolder inGame(game.path());
  out.clear();
  editor.currentCubeType = 3;
  pasteAt(Int3(100, 0, 100));
  EXPECT_EQ(out.text(),
            "Add cube type with t2_top.png, etc. and collidable = 1\n"
            "Pasted 5 zones, 1 objects at 100 0 100, 1 cube aggregate types added\n");
  ASSERT_EQ(h.world->getNbCubeType(), 4);
  EXPECT_TRUE(CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(3)) == post);
  const CellTypes pasted = cellTypes(h.indexator(), CellBox{Int3(100, 0, 100), Int3(100, 0, 100) + house.size()});
  EXPECT_EQ(pasted.at(Cell(103, 1, 103)), 3);  // the post
  EXPECT_EQ(pasted.at(Cell(101, 1, 101)), 1);  // the wall
  EXPECT_EQ(pasted.at(Cell(101, 0, 101)), 0);  // the floor
  const std::vector<uint8_t> after = fileBytes(h);
  out.clear();
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == before);
  EXPECT_EQ(editor.currentCubeType, 2);
  key(REDO);
  EXPECT_TRUE(fileBytes(h) == after);
}

TEST_F(ClipboardTest, PasteRefusesBeforeACopyAndBeyondTheWorldsBounds) {
  CoutCapture out;
  key(CTRL_V);
  EXPECT_EQ(out.text(), "Could not paste, nothing was copied\n");
  onBox(house.lo, house.hi, CTRL_C);
  const std::vector<uint8_t> before = fileBytes(h);
  out.clear();
  const int far = WorldIndexator::MAX_REGION_INDEX * 32 + 30;
  pasteAt(Int3(far, 0, 0));
  EXPECT_EQ(out.text(), "Could not paste, the world cannot hold the box at " + std::to_string(far) + " 0 0\n");
  EXPECT_TRUE(fileBytes(h) == before);
}

// An empty box pastes as nothing: no step, not even a larger table.
TEST_F(ClipboardTest, AnEmptyBoxPastesNothing) {
  editor.cursor = Int3(0, 50, 0);
  key(CTRL_C);
  const std::vector<uint8_t> before = fileBytes(h);
  CoutCapture out;
  pasteAt(Int3(500, 0, 500));
  EXPECT_EQ(out.text(), "Pasted 0 zones, 0 objects at 500 0 500\n");
  EXPECT_TRUE(fileBytes(h) == before);
  EXPECT_EQ(editor.history.nbUndoSteps(), 0u);
}

// Ctrl+R asks which type to replace (the type at the cursor offered);
// Enter replaces it by the current type inside the box, split at the box's
// faces; the parts outside and other types stay.
TEST_F(ClipboardTest, ReplaceInsideABoxAcrossRegionsChangesOnlyThePartsInside) {
  editor.currentCubeType = 0;  // type 2 (index 1) becomes 1
  const CellBox around = CellBox::between(Int3(20, -3, -5), Int3(45, 6, 10));
  const CellTypes aroundBefore = cellTypes(h.indexator(), around);
  const std::vector<uint8_t> before = fileBytes(h);
  // Marked from its far corner to a cell of the wall.
  const Int3 far(34, 3, 5);
  CoutCapture out;
  editor.cursor = far;
  key(' ');
  editor.cursor = Int3(31, 1, 2);
  key(CTRL_R);
  EXPECT_FALSE(editor.isMarking);
  ASSERT_TRUE(editor.takesEveryKey());
  EXPECT_EQ(editor.prompt.question, "Replace which cube type by type 1? ");
  EXPECT_EQ(editor.prompt.answer, "2");
  EXPECT_EQ(out.text(), "");
  key(13);
  EXPECT_FALSE(editor.takesEveryKey());
  // The wall's two pieces on both sides of the border.
  EXPECT_EQ(out.text(), "Replaced cube aggregate type 2 by 1 in 2 zones\n");
  EXPECT_EQ(editor.notice, "Replaced cube aggregate type 2 by 1 in 2 zones");
  const CellBox replaced = CellBox::between(Int3(31, 1, 2), far);
  const CellTypes aroundAfter = cellTypes(h.indexator(), around);
  for (const auto& [cell, type] : aroundBefore) {
    const Int3 c(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    const bool inBox = c >= replaced.lo && c < replaced.hi;
    EXPECT_EQ(aroundAfter.at(cell), inBox && type == 1 ? 0 : type);
  }
  expectZonesInTheirRegions(h.indexator());
  ASSERT_EQ(editor.history.nbUndoSteps(), 1u);
  const std::vector<uint8_t> after = fileBytes(h);
  key(UNDO);
  EXPECT_TRUE(fileBytes(h) == before);
  key(REDO);
  EXPECT_TRUE(fileBytes(h) == after);
}

// Any type by any type: the post's type 3 by the floor's type 1 in the
// cursor's region; answers that name no other type refuse; Escape asks
// nothing more.
TEST_F(ClipboardTest, ReplaceWithoutAMarkTakesTheCursorsRegion) {
  struct Case {
    const char* answer;
    int current;
    const char* line;
  };
  const Case cases[] = {
      {"9", 0, "Could not replace, there is no cube aggregate type \"9\"\n"},
      {"", 0, "Could not replace, there is no cube aggregate type \"\"\n"},
      {"0", 0, "Could not replace, there is no cube aggregate type \"0\"\n"},
      {"x1", 0, "Could not replace, there is no cube aggregate type \"x1\"\n"},
      {" 1 ", 0, "Could not replace, cube aggregate type 1 is the current type\n"},
      {"3", 0, "Replaced cube aggregate type 3 by 1 in 1 zones\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    editor.currentCubeType = c.current;
    editor.cursor = Int3(10, 0, 10);  // region (0, 0, 0), on no zone
    key(CTRL_R);
    EXPECT_EQ(editor.prompt.answer, "");
    editor.prompt.answer = c.answer;
    CoutCapture out;
    key(13);
    EXPECT_EQ(out.text(), c.line);
  }
  const CellTypes post = cellTypes(h.indexator(), CellBox::between(Int3(30, 0, 4), Int3(31, 2, 5)));
  for (const auto& [cell, type] : post) EXPECT_EQ(type, 0);
  EXPECT_EQ(editor.history.nbUndoSteps(), 1u);
  // Escape: no line, no change.
  const std::vector<uint8_t> before = fileBytes(h);
  CoutCapture out;
  editor.cursor = Int3(29, 1, 2);
  key(CTRL_R);
  key(27);
  EXPECT_FALSE(editor.takesEveryKey());
  key(13);
  EXPECT_EQ(out.text(), "");
  EXPECT_TRUE(fileBytes(h) == before);
}

// Ctrl+T turns the clipboard, Ctrl+F and Ctrl+G mirror it; the next paste
// puts down the turned box. Four turns paste as none.
TEST_F(ClipboardTest, TurningAndMirroringTheClipboardChangeTheNextPaste) {
  CoutCapture out;
  key(CTRL_T);
  EXPECT_EQ(out.text(), "Could not turn the clipboard, nothing was copied\n");
  onBox(house.lo, house.hi, CTRL_C);
  const BoxContent copied = editor.clipboard.content();
  out.clear();
  key(CTRL_T);
  key(CTRL_F);
  key(CTRL_G);
  EXPECT_EQ(out.text(),
            "Clipboard turned a quarter: size 5 5 10\n"
            "Clipboard mirrored along x: size 5 5 10\n"
            "Clipboard mirrored along z: size 5 5 10\n");
  EXPECT_EQ(editor.notice, "Clipboard mirrored along z: size 5 5 10");
  const Int3 at(100, 0, 100);
  pasteAt(at);
  // Turned and mirrored on both axes: cell (x, y, z) of the copy is at
  // (4 - z, y, x) of the paste.
  const CellTypes original = cellTypes(h.indexator(), house);
  const CellTypes pasted = cellTypes(h.indexator(), CellBox{at, at + Int3(5, 5, 10)});
  for (const auto& [cell, type] : original) {
    const int x = std::get<0>(cell) - house.lo.x(), y = std::get<1>(cell) - house.lo.y(),
              z = std::get<2>(cell) - house.lo.z();
    EXPECT_EQ(pasted.at(Cell(at.x() + 4 - z, at.y() + y, at.z() + x)), type);
  }
  const auto objects = objectsIn(h.indexator(), CellBox{at, at + Int3(5, 5, 10)});
  ASSERT_EQ(objects.size(), 1u);
  // The object in cell (3, 1, 3) of the copy, at (5, 0, 5) in it: in cell
  // (1, 1, 3), at the same place in the cell.
  EXPECT_EQ(objects[0]->position, Float3(at) * 10.f + Float3(15.f, 10.f, 35.f));
  key(CTRL_G);
  key(CTRL_F);
  for (int i = 0; i < 3; ++i) key(CTRL_T);
  const BoxContent back = editor.clipboard.content();
  EXPECT_EQ(back.size, copied.size);
  ASSERT_EQ(back.zones.size(), copied.zones.size());
  for (size_t i = 0; i < back.zones.size(); ++i) {
    EXPECT_EQ(back.zones[i].cells.lo, copied.zones[i].cells.lo);
    EXPECT_EQ(back.zones[i].cells.hi, copied.zones[i].cells.hi);
  }
  EXPECT_EQ(back.objects[0].offset, copied.objects[0].offset);
}

// The clipboard outlives a load: a world whose types are others (one
// alike) takes the paste, the alike type reused, the others appended.
TEST_F(ClipboardTest, TheClipboardPastesIntoAWorldLoadedAfterTheCopy) {
  onBox(house.lo, house.hi, CTRL_C);
  ScopedScratchFolder game;
  CurrentFolder inGame(game.path());
  for (int t = 0; t < 3; ++t)
    for (const char* folder : {"cube_textures/", "cube_shadowed_textures/"})
      for (const char* face : {"top", "bottom", "front", "back", "left", "right"})
        game.write(std::string(folder) + "t" + std::to_string(t) + "_" + face + ".png", "");
  // The other world: the floor's and the wall's types, and the post's
  // names on a type that is not solid (another type).
  BoxContent types;
  for (int t = 0; t < 3; ++t)
    types.types.push_back(CubeTypeDescription::of(h.world->getCubeTypeManager().peekCubeType(t)));
  types.types[2].collidable = false;
  const std::vector<uint8_t> bytes = boxContentWorldFile(types, 32);
  game.write("world.dat", std::string(bytes.begin(), bytes.end()));
  CoutCapture out;
  key('l');
  ASSERT_EQ(h.world->getNbCubeType(), 3);
  out.clear();
  pasteAt(Int3(0, 0, 0));
  EXPECT_EQ(out.text(),
            "Add cube type with t2_top.png, etc. and collidable = 1\n"
            "Pasted 5 zones, 1 objects at 0 0 0, 1 cube aggregate types added\n");
  const CellTypes pasted = cellTypes(h.indexator(), CellBox{Int3(0, 0, 0), house.size()});
  EXPECT_EQ(pasted.at(Cell(3, 1, 3)), 3);  // the post: appended
  EXPECT_EQ(pasted.at(Cell(1, 1, 1)), 1);  // the wall: t1 reused
  EXPECT_EQ(pasted.at(Cell(1, 0, 1)), 0);  // the floor: t0 reused
}

// Ctrl+P saves the clipboard as prefabs/NAME.dat, a world file the game
// loads; Ctrl+O loads one into the clipboard, which pastes it. Names that
// leave the folder, links, missing and broken files are refused with one
// line and the session goes on.
TEST_F(ClipboardTest, PrefabsAreSavedAndLoadedThroughThePrompt) {
  ScopedScratchFolder game;
  CurrentFolder inGame(game.path());
  const auto answer = [&](int command, const std::string& text) {
    key(command);
    ASSERT_TRUE(editor.prompt.isOpen());
    editor.prompt.answer = text;
    key(13);
  };
  CoutCapture out;
  key(CTRL_P);
  EXPECT_EQ(out.text(), "Could not save prefab, nothing was copied\n");
  EXPECT_FALSE(editor.prompt.isOpen());
  onBox(house.lo, house.hi, CTRL_C);
  const CellTypes original = cellTypes(h.indexator(), house);
  out.clear();
  answer(CTRL_P, "house.dat");
  EXPECT_EQ(out.text(), "Saved prefab prefabs/house.dat: 5 zones, 1 objects, size 10 5 5\n");
  // The next prompt offers the name given last.
  key(CTRL_O);
  EXPECT_EQ(editor.prompt.answer, "house");
  key(27);

  // The file holds the copied cells, the box at cell (0, 0, 0).
  {
    std::vector<uint8_t> bytes;
    RegularFile file("prefabs/house.dat");
    ASSERT_TRUE(file.readAll(bytes));
    WorldFileReader reader(bytes.data(), bytes.size());
    const BoxContent saved = readBoxContent(reader);
    std::set<Cell> savedCells, copiedCells;
    for (const BoxContent::Zone& zone : saved.zones)
      for (int x = zone.cells.lo.x(); x < zone.cells.hi.x(); ++x)
        for (int y = zone.cells.lo.y(); y < zone.cells.hi.y(); ++y)
          for (int z = zone.cells.lo.z(); z < zone.cells.hi.z(); ++z) savedCells.insert(Cell(x, y, z));
    for (const auto& [cell, type] : original)
      if (type != NOTHING)
        copiedCells.insert(
            Cell(std::get<0>(cell) - house.lo.x(), std::get<1>(cell) - house.lo.y(), std::get<2>(cell) - house.lo.z()));
    EXPECT_EQ(savedCells, copiedCells);
  }

  // Another clipboard, then the prefab back, pasted elsewhere.
  editor.cursor = Int3(0, 50, 0);
  key(CTRL_C);
  out.clear();
  answer(CTRL_O, "house");
  // The box of the prefab's zones and objects: the copy's empty top layer
  // is not kept.
  EXPECT_EQ(out.text(), "Loaded prefab prefabs/house.dat into the clipboard: 5 zones, 1 objects, size 10 4 5\n");
  const Int3 at(200, 0, 200);
  const Int3 kept(10, 4, 5);
  pasteAt(at);
  EXPECT_EQ(cellTypes(h.indexator(), CellBox{at, at + kept}),
            shifted(cellTypes(h.indexator(), CellBox{house.lo, house.lo + kept}), at - house.lo));
  EXPECT_EQ(objectsIn(h.indexator(), CellBox{at, at + kept}).size(), 1u);

  // Refusals: each one line; the clipboard keeps the house.
  game.write("prefabs/broken.dat", "WORLD\1\0\0\0\7");
  game.write("outside.dat", "");
  ASSERT_EQ(::symlink("../outside.dat", (game.path() + "/prefabs/link.dat").c_str()), 0);
  struct Case {
    int command;
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {CTRL_P, "../world", "Could not save prefab \"../world\", a name is a plain file name in prefabs/\n"},
      {CTRL_P, "", "Could not save prefab \"\", a name is a plain file name in prefabs/\n"},
      {CTRL_O, "/etc/passwd", "Could not load prefab \"/etc/passwd\", a name is a plain file name in prefabs/\n"},
      {CTRL_O, ".hidden", "Could not load prefab \".hidden\", a name is a plain file name in prefabs/\n"},
      {CTRL_O, "none", "Could not load prefab prefabs/none.dat, no such file\n"},
      {CTRL_O, "link", "Could not load prefab prefabs/link.dat, it is not a plain file\n"},
      {CTRL_O, "broken",
       "Could not load prefab prefabs/broken.dat, it is not a world file the game reads (the reason is on standard "
       "error)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.clear();
    answer(c.command, c.name);
    EXPECT_EQ(out.text(), c.line);
    EXPECT_EQ(editor.clipboard.getSize(), kept);
  }
  EXPECT_FALSE(std::filesystem::exists(game.path() + "/world.dat"));
}

// A voxel model in prefabs/ loads into the clipboard as its box content:
// its colour pictures written, its types appended at the paste.
TEST_F(ClipboardTest, AVoxelModelLoadsIntoTheClipboardAndPastes) {
  ScopedScratchFolder game;
  CurrentFolder inGame(game.path());
  const auto i32 = [](uint32_t v) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
    return bytes;
  };
  // A 2 x 3 x 1 model (z up), two voxels of palette colour 1 at y = 0.
  const std::string sizeChunk = "SIZE" + i32(12) + i32(0) + i32(2) + i32(3) + i32(1);
  const std::string voxels = "XYZI" + i32(12) + i32(0) + i32(2) + std::string("\0\0\0\1\1\0\0\1", 8);
  game.write("prefabs/bar.vox", "VOX " + i32(150) + "MAIN" + i32(0) +
                                    i32(static_cast<uint32_t>(sizeChunk.size() + voxels.size())) + sizeChunk + voxels);
  game.write("prefabs/bad.vox", "VOZ 1234");
  const auto answer = [&](const std::string& text) {
    key(CTRL_O);
    editor.prompt.answer = text;
    key(13);
  };
  CoutCapture out;
  answer("bar.vox");
  // Its box as the model's size gives it, turned z up: 2 x 1 x 3.
  EXPECT_EQ(out.text(),
            "Loaded prefab prefabs/bar.vox into the clipboard: 1 zones, 0 objects, size 2 1 3, 2 colour "
            "pictures written\n");
  EXPECT_EQ(editor.prompt.answer, "bar.vox");
  out.clear();
  pasteAt(Int3(100, 0, 100));
  const std::string text = out.text();
  EXPECT_NE(text.find("Pasted 1 zones, 0 objects at 100 0 100, 1 cube aggregate types added\n"), std::string::npos)
      << text;
  const CellTypes pasted = cellTypes(h.indexator(), CellBox{Int3(100, 0, 100), Int3(102, 1, 103)});
  EXPECT_EQ(pasted.at(Cell(100, 0, 102)), 3);
  EXPECT_EQ(pasted.at(Cell(101, 0, 102)), 3);
  EXPECT_EQ(pasted.at(Cell(100, 0, 100)), NOTHING);
  out.clear();
  answer("bad.vox");
  EXPECT_EQ(out.text(),
            "Could not load prefab prefabs/bad.vox: byte 0: not a voxel model (it does not start with \"VOX \")\n");
  out.clear();
  answer("../bar.vox");
  EXPECT_EQ(out.text(), "Could not load prefab \"../bar.vox\", a name is a plain file name in prefabs/\n");
  EXPECT_EQ(editor.clipboard.getSize(), Int3(2, 1, 3));
}

// The toolkit's F4 has the low byte of Ctrl+C: only the whole code copies.
TEST_F(ClipboardTest, F4DoesNotCopyButCtrlCDoes) {
  KeyboardManager keyboard;
  CoutCapture out;
  editor.cursor = Int3(29, 1, 2);
  keyboard.onSpecialDown(GLUT_KEY_F4);
  keyboard.onSpecialUp(GLUT_KEY_F4);
  ASSERT_EQ(keyboard.keysPressed, std::vector<int>{F4});
  for (int code : keyboard.keysPressed) editor.handleKey(code, 3, editorHeldKeys(keyboard.keyDownAtPress[0]));
  EXPECT_EQ(out.text(), "");
  EXPECT_FALSE(editor.clipboard.isFilled());
  keyboard.clearPressed();
  keyboard.onCharacterDown(CTRL_C);
  for (int code : keyboard.keysPressed) editor.handleKey(code, 3, editorHeldKeys(keyboard.keyDownAtPress[0]));
  EXPECT_EQ(out.text(), "Copied 1 zones, 0 objects\n");
}

}  // namespace
