// Copy, cut and paste of a box and the replacement of a cube type inside a
// box, through the editor's keys on a world without a window.
#include "editor/Editor3D.h"
#include "input/KeyboardManager.h"
#include "world/BoxEditing.h"
#include "world/CubeTypeDescription.h"
#include "world/WorldFileWriter.h"
#include "world/ZoneCreation.h"
#include "TestSupport.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int CTRL_C = 3, CTRL_X = 24, CTRL_V = 22, CTRL_R = 18, UNDO = 26, REDO = 25;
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

// Ctrl+R: type current + 1 becomes the current type inside the box, split
// at the box's faces; the parts outside and other types stay.
TEST_F(ClipboardTest, ReplaceInsideABoxAcrossRegionsChangesOnlyThePartsInside) {
  editor.currentCubeType = 0;  // type 1 becomes 0
  const CellBox around = CellBox::between(Int3(20, -3, -5), Int3(45, 6, 10));
  const CellTypes aroundBefore = cellTypes(h.indexator(), around);
  const std::vector<uint8_t> before = fileBytes(h);
  const CellBox box = CellBox::between(Int3(30, 1, 0), Int3(34, 3, 5));
  CoutCapture out;
  onBox(box.lo, box.hi, CTRL_R);
  // The wall's two pieces on both sides of the border.
  EXPECT_EQ(out.text(), "Replaced cube aggregate type 2 by 1 in 2 zones\n");
  EXPECT_FALSE(editor.isMarking);
  const CellTypes aroundAfter = cellTypes(h.indexator(), around);
  for (const auto& [cell, type] : aroundBefore) {
    const Int3 c(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    const bool inBox = c >= box.lo && c < box.hi;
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

TEST_F(ClipboardTest, ReplaceWithoutAMarkTakesTheCursorsRegion) {
  editor.currentCubeType = 0;
  editor.cursor = Int3(10, 0, 10);  // region (0, 0, 0): the wall's piece x < 32
  CoutCapture out;
  key(CTRL_R);
  EXPECT_EQ(out.text(), "Replaced cube aggregate type 2 by 1 in 1 zones\n");
  const CellTypes wall = cellTypes(h.indexator(), CellBox::between(Int3(28, 0, 2), Int3(36, 3, 3)));
  for (const auto& [cell, type] : wall) EXPECT_EQ(type, std::get<0>(cell) < 32 ? 0 : 1);
  // With the last type current there is no next one.
  editor.currentCubeType = 2;
  out.clear();
  key(CTRL_R);
  EXPECT_EQ(out.text(), "Could not replace, there is no cube aggregate type 4\n");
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
