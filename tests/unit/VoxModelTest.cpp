// Voxel model files: the reader on good and malformed files, the placement
// of a scene's models in the world's axes, the greedy box merge and the
// pictures of the colours.
#include "image/ImageLoader.h"
#include "voxel/VoxContent.h"
#include "voxel/VoxFile.h"
#include "voxel/VoxPictures.h"
#include "voxel/VoxScene.h"
#include "voxel/VoxelBoxMerge.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first by shifting, whatever the byte order of the machine: 200 becomes
// 200, 0, 0, 0.
void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The length goes before the text and no closing zero follows it.
void putText(Bytes& out, const std::string& text) {
  put32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
// The number of pairs, then each key and value as text. An empty dictionary is thus four zero
// bytes, which still have to be written.
void putDict(Bytes& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
  put32(out, static_cast<uint32_t>(pairs.size()));
  for (const auto& [key, value] : pairs) {
    putText(out, key);
    putText(out, value);
  }
}
// A chunk is its four-letter id, the byte size of its content, the byte size of its children, then
// both in that order. The sizes leave out these 12 bytes of header. `id` must have at least four
// characters.
Bytes chunk(const char* id, const Bytes& content, const Bytes& children = {}) {
  Bytes out(id, id + 4);
  put32(out, static_cast<uint32_t>(content.size()));
  put32(out, static_cast<uint32_t>(children.size()));
  out.insert(out.end(), content.begin(), content.end());
  out.insert(out.end(), children.begin(), children.end());
  return out;
}
// Nothing is checked here, so the tests can write sides such as 0 or 257 that the reader has to
// refuse.
Bytes sizeChunk(int x, int y, int z) {
  Bytes c;
  put32(c, x);
  put32(c, y);
  put32(c, z);
  return chunk("SIZE", c);
}
// The count comes from the list and so always fits it; a test that wants a wrong count patches the
// bytes afterwards.
Bytes voxelChunk(const std::vector<VoxVoxel>& voxels) {
  Bytes c;
  put32(c, static_cast<uint32_t>(voxels.size()));
  for (const VoxVoxel& v : voxels) c.insert(c.end(), {v.x, v.y, v.z, v.colour});
  return chunk("XYZI", c);
}
// A node that moves and turns its one child. `rotation` is the turn's byte as decimal text and
// `translation` three numbers split by blanks. An empty one is left out of the frame altogether,
// which tests what the reader takes when the key is absent.
Bytes transformChunk(int id, int child, const std::string& rotation, const std::string& translation,
                     bool hidden = false, int layer = 0) {
  Bytes c;
  put32(c, id);
  if (hidden)
    putDict(c, {{"_name", "helper"}, {"_hidden", "1"}});
  else
    putDict(c, {});
  put32(c, child);
  put32(c, 0xffffffffu);
  put32(c, layer);
  put32(c, 1);
  std::vector<std::pair<std::string, std::string>> frame;
  if (!rotation.empty()) frame.emplace_back("_r", rotation);
  if (!translation.empty()) frame.emplace_back("_t", translation);
  putDict(c, frame);
  return chunk("nTRN", c);
}
Bytes groupChunk(int id, const std::vector<int>& children) {
  Bytes c;
  put32(c, id);
  putDict(c, {});
  put32(c, static_cast<uint32_t>(children.size()));
  for (int child : children) put32(c, child);
  return chunk("nGRP", c);
}
// `model` counts the file's models from 0. It isn't checked, so a test can point at a model that
// the file lacks.
Bytes shapeChunk(int id, int model) {
  Bytes c;
  put32(c, id);
  putDict(c, {});
  put32(c, 1);
  put32(c, model);
  putDict(c, {});
  return chunk("nSHP", c);
}
// Always a full table of 256 colours; entries not named stay zero in all four bytes. The indices
// must lie in 1 to 256, since index 1 is written at the start of the table.
Bytes paletteChunk(const std::map<int, VoxColour>& colours) {
  Bytes c(256 * 4, 0);
  // The file's colour i is index i + 1.
  for (const auto& [index, colour] : colours) std::memcpy(&c[(index - 1) * 4], &colour, 4);
  return chunk("RGBA", c);
}
// Puts all chunks, in the given order, as children into one MAIN chunk that has no content of its
// own. The order matters to the reader: a SIZE has to come before its XYZI.
Bytes voxFile(const std::vector<Bytes>& chunks) {
  Bytes children;
  for (const Bytes& c : chunks) children.insert(children.end(), c.begin(), c.end());
  Bytes out{'V', 'O', 'X', ' '};
  put32(out, 150);
  const Bytes main = chunk("MAIN", {}, children);
  out.insert(out.end(), main.begin(), main.end());
  return out;
}

// Gives the empty text for a file that is accepted. A bad file that slips through therefore
// contains no expected fault and fails its test, and a refusal without a message gets a text of
// its own.
std::string readError(const Bytes& bytes) {
  VoxFile file;
  std::string error;
  if (VoxFile::read(bytes.data(), bytes.size(), file, error)) return "";
  return error.empty() ? "(failed without a message)" : error;
}

// Reports a refusal with its message but goes on, since a function that returns a value can't use
// the ASSERT macros.
VoxFile readGood(const Bytes& bytes) {
  VoxFile file;
  std::string error;
  EXPECT_TRUE(VoxFile::read(bytes.data(), bytes.size(), file, error)) << error;
  return file;
}

using Cell = std::tuple<int, int, int>;
// The filled cells of a placed scene with their colour indices.
std::map<Cell, int> sceneCells(const VoxFile& file, Int3& size) {
  VoxScene scene;
  std::string error;
  EXPECT_TRUE(VoxScene::place(file, scene, error)) << error;
  size = scene.size;
  // The cells are read back through the merged boxes. `lo` is inside a box and `hi` is just past
  // it, so a box from 0 to 4 holds cells 0 to 3. Merging empties the grid, which is fine here as
  // the scene is local.
  std::map<Cell, int> cells;
  for (const VoxelBox& box : mergeIntoBoxes(scene.cells))
    for (int x = box.cells.lo.x(); x < box.cells.hi.x(); ++x)
      for (int y = box.cells.lo.y(); y < box.cells.hi.y(); ++y)
        for (int z = box.cells.lo.z(); z < box.cells.hi.z(); ++z) cells[Cell(x, y, z)] = box.value;
  return cells;
}

// Each case pairs a file with a part of the message it must give, so a refusal for another reason
// fails too.
TEST(VoxFileTest, MalformedFilesAreRefusedWithTheirFault) {
  const Bytes model = sizeChunk(2, 2, 2);
  const Bytes voxels = voxelChunk({{0, 0, 0, 1}});
  Bytes cutShort = voxFile({model, voxels});
  // The sizes in the headers still promise the three bytes that are cut off.
  cutShort.resize(cutShort.size() - 3);
  Bytes countTooLarge = voxelChunk({{0, 0, 0, 1}});
  // Byte 12 is the first after the chunk's header and the lowest of the voxel count, which now
  // says 200 where one voxel follows.
  countTooLarge[12] = 200;
  // One colour short of a full table.
  const Bytes cutPalette = chunk("RGBA", Bytes(255 * 4, 0));
  // The root is node 0 and leads to node 1, so the cases that use it only have to add a node 1
  // with its fault.
  const Bytes root = transformChunk(0, 1, "", "");
  // The turns "3" and "5" fail for different reasons. 3 has both low bits set, so its first row
  // names axis 3, which doesn't exist; 5 is 1 | 1 << 2, so its first two rows both name axis 1.
  // The group holding node 0 closes the loop 0, 1, 0.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "does not start with \"VOX \""},
      {{'V', 'O', 'X', ' ', 150, 0, 0, 0}, "no MAIN chunk"},
      {cutShort, "past the end"},
      {voxFile({}), "holds no model"},
      {voxFile({model}), "has no XYZI chunk"},
      {voxFile({voxels}), "without a SIZE chunk"},
      {voxFile({model, model, voxels}), "two SIZE chunks"},
      {voxFile({sizeChunk(0, 2, 2), voxels}), "a model side of 0"},
      {voxFile({sizeChunk(2, 257, 2), voxels}), "a model side of 257"},
      {voxFile({model, countTooLarge}), "counts 200 voxels but holds fewer"},
      {voxFile({model, voxelChunk({{1, 2, 0, 1}})}), "lies outside its model's size"},
      {voxFile({model, voxels, cutPalette}), "fewer than 256 colours"},
      {voxFile({model, voxels, groupChunk(1, {2}), shapeChunk(2, 0)}), "no root"},
      {voxFile({model, voxels, root, groupChunk(1, {0})}), "contains itself"},
      {voxFile({model, voxels, root, groupChunk(1, {5})}), "scene node 5 does not exist"},
      {voxFile({model, voxels, root, groupChunk(1, {})}), "the scene shows no model"},
      {voxFile({model, voxels, root, shapeChunk(1, 1)}), "shows model 1, but the file holds 1"},
      {voxFile({model, voxels, root, shapeChunk(0, 0)}), "two scene nodes have the id 0"},
      {voxFile({model, voxels, transformChunk(0, 1, "3", ""), shapeChunk(1, 0)}), "\"3\" is no turn"},
      {voxFile({model, voxels, transformChunk(0, 1, "5", ""), shapeChunk(1, 0)}), "\"5\" is no turn"},
      {voxFile({model, voxels, transformChunk(0, 1, "", "1 2"), shapeChunk(1, 0)}), "not three whole numbers"},
      {voxFile({model, voxels, transformChunk(0, 1, "", "1 2 3 4"), shapeChunk(1, 0)}), "not three whole numbers"},
      {voxFile({model, voxels, transformChunk(0, 1, "", "0 0 9999999"), shapeChunk(1, 0)}), "within 1048576"},
  };
  for (const auto& [bytes, fault] : cases) {
    const std::string error = readError(bytes);
    EXPECT_NE(error.find(fault), std::string::npos) << "expected \"" << fault << "\", got \"" << error << "\"";
  }
  // Nodes nested deeper than the walk goes, and a scene that shares its
  // children so that the walk would never end.
  std::vector<Bytes> deep = {model, voxels};
  // Makes a chain of MAX_SCENE_DEPTH + 1 transforms, each leading to the next, with a shape below
  // the last.
  for (int i = 0; i <= VoxFile::MAX_SCENE_DEPTH; ++i) deep.push_back(transformChunk(i, i + 1, "", ""));
  deep.push_back(shapeChunk(VoxFile::MAX_SCENE_DEPTH + 1, 0));
  EXPECT_NE(readError(voxFile(deep)).find("nests deeper than"), std::string::npos);
  std::vector<Bytes> shared = {model, voxels, root};
  // Each group names the same transform 64 times, and that leads to the next group. Eight levels
  // make 64^8 = 2^48 paths out of 18 nodes. There is no loop and the nesting is shallow, so only a
  // limit on the steps of the walk can stop it.
  for (int level = 0; level < 8; ++level) {
    shared.push_back(groupChunk(1 + 2 * level, std::vector<int>(64, 2 + 2 * level)));
    shared.push_back(transformChunk(2 + 2 * level, 3 + 2 * level, "", ""));
  }
  // The last transform, node 16, leads to 17. Without this group the file would have the fault of
  // a missing node as well.
  shared.push_back(groupChunk(17, {}));
  EXPECT_NE(readError(voxFile(shared)).find("the scene walks more than"), std::string::npos);
}

TEST(VoxFileTest, PaletteIsTheFilesOrTheDefault) {
  const Bytes model = sizeChunk(1, 1, 1);
  const Bytes voxels = voxelChunk({{0, 0, 0, 1}});
  // Without RGBA: the format's default, of which these entries are listed
  // in its description (index: 0xAABBGGRR).
  const VoxFile plain = readGood(voxFile({model, voxels}));
  EXPECT_FALSE(plain.hasPalette);
  const std::map<int, uint32_t> listed = {{1, 0xffffffff},   {2, 0xffccffff},   {7, 0xffffccff},   {36, 0xff0000ff},
                                          {37, 0xffffffcc},  {215, 0xff330000}, {216, 0xff0000ee}, {226, 0xff00ee00},
                                          {236, 0xffee0000}, {246, 0xffeeeeee}, {255, 0xff111111}};
  // The value is put together from the four fields by shifts, so it doesn't depend on the
  // machine's byte order. Entry 36, 0xff0000ff, is alpha 255, blue 0, green 0 and red 255.
  for (const auto& [index, value] : listed) {
    const VoxColour c = plain.palette[index];
    EXPECT_EQ((uint32_t(c.a) << 24 | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r), value) << "index " << index;
  }
  // The file's colours start at index 1.
  const VoxColour red{200, 10, 20, 255}, glass{30, 40, 250, 128};
  // Entries near both ends of the table are checked, so a shift by one would show, and the alpha
  // of 128 must come through unchanged.
  const VoxFile own = readGood(voxFile({model, voxels, paletteChunk({{1, red}, {255, glass}})}));
  EXPECT_TRUE(own.hasPalette);
  EXPECT_EQ(own.palette[1], red);
  EXPECT_EQ(own.palette[255], glass);
}

TEST(VoxFileTest, RotationByteIsASignedPermutation) {
  // The format's example: rows (0 1 0), (0 0 -1), (-1 0 0).
  VoxTurn turn;
  // Bits 0-1 and 2-3 name the axis that the first and second row take, and the third row gets the
  // one left over. Bits 4, 5 and 6 make the rows negative. Here the rows are y, -z and -x, so (1,
  // 2, 3) gives (2, -3, -1).
  ASSERT_TRUE(VoxTurn::fromByte(1 | 2 << 2 | 0 << 4 | 1 << 5 | 1 << 6, turn));
  EXPECT_EQ(turn.apply({{1, 2, 3}}), (std::array<int64_t, 3>{{2, -3, -1}}));
  // 4 is 0 | 1 << 2 with no sign bits: rows x, y and z, the turn that changes nothing.
  ASSERT_TRUE(VoxTurn::fromByte(4, turn));
  EXPECT_EQ(turn.apply({{1, 2, 3}}), (std::array<int64_t, 3>{{1, 2, 3}}));
  // A turn after another is their product.
  VoxTurn quarter, half;
  ASSERT_TRUE(VoxTurn::fromByte(1 | 0 << 2 | 1 << 4, quarter));  // (x, y) -> (-y, x)
  // (1, 2, 3) goes to (-2, 1, 3) after one quarter and to (-1, -2, 3) after two.
  half = quarter.after(quarter);
  EXPECT_EQ(half.apply({{1, 2, 3}}), (std::array<int64_t, 3>{{-1, -2, 3}}));
}

TEST(VoxSceneTest, ModelIsTurnedZUpAndKeepsItsMargins) {
  // A 3 x 4 x 5 model with voxels near three corners; the box keeps the
  // empty margins.
  const VoxFile file = readGood(voxFile({sizeChunk(3, 4, 5), voxelChunk({{0, 0, 0, 1}, {2, 1, 0, 2}, {1, 3, 4, 3}})}));
  Int3 size;
  const auto cells = sceneCells(file, size);
  // The file's height, 5, becomes the second side and its depth, 4, the third.
  EXPECT_EQ(size, Int3(3, 5, 4));
  // (x, y, z) -> (x, z, sy - 1 - y)
  const std::map<Cell, int> expected = {{Cell(0, 0, 3), 1}, {Cell(2, 0, 2), 2}, {Cell(1, 4, 0), 3}};
  // With sy = 4, voxel (2, 1, 0) goes to (2, 0, 4 - 1 - 1) = (2, 0, 2). The depth is mirrored, not
  // just swapped with the height, or the model would come out as its mirror image.
  EXPECT_EQ(cells, expected);
}

TEST(VoxSceneTest, PackShowsItsFirstModel) {
  const VoxFile file = readGood(voxFile({chunk("PACK", {2, 0, 0, 0}), sizeChunk(2, 2, 2), voxelChunk({{1, 1, 1, 5}}),
                                         sizeChunk(4, 4, 4), voxelChunk({{3, 3, 3, 6}})}));
  // Both models are read, though without scene nodes only the first is placed.
  EXPECT_EQ(file.models.size(), 2u);
  Int3 size;
  const auto cells = sceneCells(file, size);
  // One voxel in a corner still gives the full 2 x 2 x 2: the size comes from the model's box and
  // not from its filled cells.
  EXPECT_EQ(size, Int3(2, 2, 2));
  EXPECT_EQ(cells, (std::map<Cell, int>{{Cell(1, 1, 0), 5}}));
}

TEST(VoxSceneTest, SceneTurnsAndMovesEachModelAboutItsCentre) {
  // Model 0: 2 x 1 x 1, voxels colour 1 at x 0 and colour 2 at x 1, centre
  // cell (1, 0, 0). Model 1: 1 x 1 x 3, colour 3 at z 0, colour 4 at z 2,
  // centre (0, 0, 1). The root group holds model 0 moved by (10, 0, 0) and
  // turned a quarter about z ((x, y) -> (-y, x)), and a group moved by
  // (0, 0, 5) that holds model 1 turned half about x ((y, z) -> (-y, -z)).
  const std::string quarterZ = std::to_string(1 | 0 << 2 | 1 << 4);
  // The rows are x, -y and -z: 0 + 4 + 32 + 64 = 100, written into the file as the text "100".
  const std::string halfX = std::to_string(0 | 1 << 2 | 1 << 5 | 1 << 6);
  const VoxFile file =
      readGood(voxFile({sizeChunk(2, 1, 1), voxelChunk({{0, 0, 0, 1}, {1, 0, 0, 2}}), sizeChunk(1, 1, 3),
                        voxelChunk({{0, 0, 0, 3}, {0, 0, 2, 4}}), transformChunk(0, 1, "", ""), groupChunk(1, {2, 4}),
                        transformChunk(2, 3, quarterZ, "10 0 0"), shapeChunk(3, 0), transformChunk(4, 5, "", "0 0 5"),
                        groupChunk(5, {6}), transformChunk(6, 7, halfX, ""), shapeChunk(7, 1)}));
  ASSERT_TRUE(file.hasScene);
  // One placement for each shape reached; groups and transforms add none of their own.
  ASSERT_EQ(file.placements.size(), 2u);
  // Voxel centres relative to the centre cell, turned, give the cell that
  // holds them. Model 0: (-0.5, 0.5, 0.5) and (0.5, 0.5, 0.5) turn to
  // (-0.5, -0.5, 0.5) and (-0.5, 0.5, 0.5): cells (9, -1, 0) colour 1 and
  // (9, 0, 0) colour 2. Model 1: (0.5, 0.5, -0.5) and (0.5, 0.5, 1.5) turn
  // to (0.5, -0.5, 0.5) and (0.5, -0.5, -1.5): cells (0, -1, 5) colour 3
  // and (0, -1, 3) colour 4. The box in the file's space: x 0 to 9, y -1
  // to 0, z 0 to 5; in the world's (x, z, -y) axes (10, 6, 2).
  Int3 size;
  // The box is moved so that its lowest corner is (0, 0, 0). The file's y runs from -1 to 0 and is
  // mirrored, so y 0 becomes world z 0 and y -1 becomes z 1: cell (9, -1, 0) ends at (9, 0, 1),
  // and (0, -1, 5) at (0, 5, 1).
  const auto cells = sceneCells(file, size);
  EXPECT_EQ(size, Int3(10, 6, 2));
  const std::map<Cell, int> expected = {{Cell(9, 0, 1), 1}, {Cell(9, 0, 0), 2}, {Cell(0, 5, 1), 3}, {Cell(0, 3, 1), 4}};
  EXPECT_EQ(cells, expected);
}

// Three transforms show the same model: one is hidden itself, one lies in the hidden layer 3, and
// one in layer 1, which is shown.
TEST(VoxSceneTest, HiddenNodesAndLayersShowNothing) {
  Bytes hiddenLayer;
  put32(hiddenLayer, 3);
  putDict(hiddenLayer, {{"_hidden", "1"}});
  put32(hiddenLayer, 0xffffffffu);
  Bytes shownLayer;
  put32(shownLayer, 1);
  // The key is there but says "0", so the reader has to look at its value and not just find it.
  putDict(shownLayer, {{"_hidden", "0"}});
  put32(shownLayer, 0xffffffffu);
  // The layers come after the nodes that name them, so whether a node shows can only be settled
  // once all chunks are read.
  const VoxFile file = readGood(
      voxFile({sizeChunk(1, 1, 1), voxelChunk({{0, 0, 0, 1}}), transformChunk(0, 1, "", ""), groupChunk(1, {2, 4, 6}),
               transformChunk(2, 3, "", "5 0 0", true), shapeChunk(3, 0), transformChunk(4, 5, "", "0 5 0", false, 3),
               shapeChunk(5, 0), transformChunk(6, 7, "", "0 0 5", false, 1), shapeChunk(7, 0),
               chunk("LAYR", hiddenLayer), chunk("LAYR", shownLayer)}));
  ASSERT_EQ(file.placements.size(), 1u);
  // The three transforms move along different axes, so the translation tells which one was kept:
  // node 6.
  EXPECT_EQ(file.placements[0].translation, (std::array<int64_t, 3>{{0, 0, 5}}));
}

TEST(VoxSceneTest, LaterModelsWinWhereModelsOverlap) {
  const VoxFile file =
      readGood(voxFile({sizeChunk(1, 1, 1), voxelChunk({{0, 0, 0, 1}}), sizeChunk(1, 1, 1), voxelChunk({{0, 0, 0, 2}}),
                        transformChunk(0, 1, "", ""), groupChunk(1, {2, 4}), transformChunk(2, 3, "", ""),
                        shapeChunk(3, 0), transformChunk(4, 5, "", ""), shapeChunk(5, 1)}));
  Int3 size;
  // Both models fill the same cell. The later child of the group, colour 2, replaces colour 1
  // there.
  EXPECT_EQ(sceneCells(file, size), (std::map<Cell, int>{{Cell(0, 0, 0), 2}}));
}

TEST(VoxelBoxMergeTest, BoxesCoverEveryCellOnceWithItsValue) {
  struct Case {
    const char* name;
    Int3 size;
    std::function<int(int, int, int)> value;
    // The most boxes the merge may give; fewer are fine.
    int64_t maxBoxes;
  };
  // A fixed seed, and a generator whose sequence the standard lays down, give the same noise on
  // every run.
  std::mt19937 random(7);
  std::map<Cell, int> noise;
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 9; ++y)
      for (int z = 0; z < 21; ++z) noise[Cell(x, y, z)] = random() % 3 == 0 ? 0 : 1 + static_cast<int>(random() % 2);
  // The checkerboard has 6 * 6 * 6 / 2 = 108 filled cells, none sharing a face with another, so
  // each needs its own box. The shell can do with one box for each of its six sides. The noise is
  // only held to the number of its cells, as its test is about the cover.
  const std::vector<Case> cases = {
      {"solid box across blocks", Int3(37, 20, 18), [](int, int, int) { return 9; }, 1},
      {"two slabs", Int3(20, 6, 20), [](int, int y, int) { return y < 3 ? 1 : 2; }, 2},
      {"checkerboard", Int3(6, 6, 6), [](int x, int y, int z) { return (x + y + z) % 2 ? 1 : 0; }, 108},
      {"hollow shell", Int3(18, 18, 18), [](int x, int y, int z) { return x % 17 && y % 17 && z % 17 ? 0 : 3; }, 6},
      {"noise", Int3(40, 9, 21), [&](int x, int y, int z) { return noise[Cell(x, y, z)]; }, 40 * 9 * 21},
  };
  for (const Case& c : cases) {
    VoxelGrid grid;
    std::map<Cell, int> expected;
    for (int x = 0; x < c.size.x(); ++x)
      for (int y = 0; y < c.size.y(); ++y)
        for (int z = 0; z < c.size.z(); ++z)
          if (const int v = c.value(x, y, z)) {
            // The shapes lie away from the origin, so boxes counted from the shape's own corner
            // instead of the grid's would not match.
            grid.set(Int3(x, y, z) + Int3(3, 5, 30), static_cast<uint8_t>(v));
            expected[Cell(x + 3, y + 5, z + 30)] = v;
          }
    const std::vector<VoxelBox> boxes = mergeIntoBoxes(grid);
    std::map<Cell, int> covered;
    // emplace() leaves a cell that is already there alone and says so. Without this flag, a cell
    // covered twice with the same value would go unseen in the map.
    bool overlap = false;
    for (const VoxelBox& box : boxes)
      for (int x = box.cells.lo.x(); x < box.cells.hi.x(); ++x)
        for (int y = box.cells.lo.y(); y < box.cells.hi.y(); ++y)
          for (int z = box.cells.lo.z(); z < box.cells.hi.z(); ++z)
            overlap |= !covered.emplace(Cell(x, y, z), box.value).second;
    EXPECT_FALSE(overlap) << c.name;
    // Comparing the whole maps finds missing cells, extra cells and wrong values at once.
    EXPECT_EQ(covered, expected) << c.name;
    EXPECT_LE(static_cast<int64_t>(boxes.size()), c.maxBoxes) << c.name;
    // The merge takes the cells out of the grid as it goes, so a caller that still needs them must
    // read them first.
    EXPECT_EQ(grid.countFilled(), 0) << c.name;
  }
}

TEST(VoxPicturesTest, PicturesAreTheColourAndItsShadowedShade) {
  ScopedScratchFolder folder("vox");
  const VoxColour orange{255, 128, 0, 255}, glass{16, 32, 200, 100};
  // The name is red, green and blue in hex, with the alpha added only when it isn't 255: 16, 32,
  // 200, 100 gives 1020c864.
  EXPECT_EQ(voxPictureName(orange), "vox_ff8000.png");
  EXPECT_EQ(voxPictureName(glass), "vox_1020c864.png");
  // The demo's shadowed pictures: red x 0.52, green x 0.55, blue x 0.62.
  EXPECT_EQ(shadowedVoxColour(orange), (VoxColour{133, 70, 0, 255}));
  // The products are rounded to the nearest whole number and the alpha is kept: 16 * 0.52 = 8.32
  // gives 8, 32 * 0.55 = 17.6 gives 18, and 200 * 0.62 is 124.
  EXPECT_EQ(shadowedVoxColour(glass), (VoxColour{8, 18, 124, 100}));
  int written = 0;
  ASSERT_EQ(writeMissingVoxPictures(folder.path(), {orange, glass}, written), "");
  // Two colours, each with a plain and a shadowed picture.
  EXPECT_EQ(written, 4);
  const struct {
    std::string path;
    VoxColour colour;
  } files[] = {{"cube_textures/vox_ff8000.png", orange},
               {"cube_shadowed_textures/vox_ff8000.png", shadowedVoxColour(orange)},
               {"cube_textures/vox_1020c864.png", glass},
               {"cube_shadowed_textures/vox_1020c864.png", shadowedVoxColour(glass)}};
  for (const auto& f : files) {
    const LoadedImage image = loadImage(folder.path() + "/" + f.path, false);
    EXPECT_EQ(image.isAlpha, f.colour.a != 255) << f.path;
    const size_t n = image.isAlpha ? 4 : 3;
    // This has to hold before the loop, which steps by whole pixels and reads all n bytes of each.
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height) * n) << f.path;
    for (size_t i = 0; i < image.pixels.size(); i += n) {
      const VoxColour got{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2],
                          n == 4 ? image.pixels[i + 3] : uint8_t(255)};
      ASSERT_EQ(got, f.colour) << f.path;
    }
  }
  // A picture that exists is kept.
  folder.write("cube_textures/vox_ff8000.png", "mine");
  folder.write("cube_shadowed_textures/vox_ff8000.png", "mine");
  ASSERT_EQ(writeMissingVoxPictures(folder.path(), {orange}, written), "");
  // The count is that of the last call alone; the 4 from the call before must be gone.
  EXPECT_EQ(written, 0);
  std::ifstream kept(folder.pathOf("cube_textures/vox_ff8000.png"));
  // The text is no picture at all, so any rewriting would show here even if the count were wrong.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
}

TEST(VoxContentTest, OneTypePerColourAndOneZonePerSolidBox) {
  // A solid 4 x 3 x 2 block of palette entry 1 on a 4 x 3 x 1 layer of
  // entries 2 and 3, which hold one colour; entry 4 unused.
  const VoxColour red{200, 10, 20, 255}, glass{30, 40, 250, 128};
  std::vector<VoxVoxel> voxels;
  for (uint8_t x = 0; x < 4; ++x)
    for (uint8_t y = 0; y < 3; ++y) {
      // Entries 2 and 3 alternate like a chessboard but hold the same colour. The layer only
      // becomes one zone if the cells are merged by colour and not by palette index.
      voxels.push_back({x, y, 0, static_cast<uint8_t>(2 + (x + y) % 2)});
      for (uint8_t z = 1; z < 3; ++z) voxels.push_back({x, y, z, 1});
    }
  const Bytes bytes =
      voxFile({sizeChunk(4, 3, 3), voxelChunk(voxels), paletteChunk({{1, red}, {2, glass}, {3, glass}, {4, red}})});
  VoxContent model;
  std::string error;
  ASSERT_TRUE(voxContentOf(bytes.data(), bytes.size(), model, error)) << error;
  EXPECT_EQ(model.content.size, Int3(4, 3, 3));
  // 4 * 3 cells in the layer and 4 * 3 * 2 in the block above it.
  EXPECT_EQ(model.nbVoxels, 36);
  ASSERT_EQ(model.colours.size(), 2u);
  ASSERT_EQ(model.content.types.size(), 2u);
  ASSERT_EQ(model.content.zones.size(), 2u);
  EXPECT_TRUE(model.content.isWellFormed());
  // A zone's type is an index into both `types` and `colours`, which run in step. The zones are
  // told apart by colour, so the test doesn't depend on their order.
  for (const BoxContent::Zone& zone : model.content.zones) {
    const VoxColour colour = model.colours[static_cast<size_t>(zone.type)];
    const CubeTypeDescription& type = model.content.types[static_cast<size_t>(zone.type)];
    EXPECT_EQ(type, voxCubeType(colour));
    EXPECT_EQ(type.names[3], voxPictureName(colour));
    // The glass layer is the bottom one (the file's z is up).
    if (colour == glass)
      EXPECT_EQ(std::make_tuple(zone.cells.lo, zone.cells.hi), std::make_tuple(Int3(0, 0, 0), Int3(4, 1, 3)));
    else
      EXPECT_EQ(std::make_tuple(zone.cells.lo, zone.cells.hi), std::make_tuple(Int3(0, 1, 0), Int3(4, 3, 3)));
  }
  // A file is read only when it is a regular one.
  ScopedScratchFolder folder("vox");
  // The path is that of the folder itself, which exists but can't be read as a model.
  EXPECT_FALSE(loadVoxContentFile(folder.path(), model, error));
  EXPECT_EQ(error, "is not a regular file");
  EXPECT_TRUE(loadVoxContentFile(folder.write("model.vox", bytes), model, error)) << error;
  // `model` has been filled before, so the count must be that of this file alone and not added to
  // what was there.
  EXPECT_EQ(model.content.zones.size(), 2u);
}

}  // namespace
