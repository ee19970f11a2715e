// A voxel model file through the reader, the placement of its scene's
// models, the merge into boxes and the box content they make, as
// `worldtool paste` and the editor take a model in. A malformed file must be refused with a message and
// never reach the fatal report; a good one must give boxes of one colour
// that cover every placed cell exactly once.

#include "FuzzSupport.h"

#include "voxel/VoxContent.h"
#include "voxel/VoxFile.h"
#include "voxel/VoxScene.h"
#include "voxel/VoxelBoxMerge.h"

#include <string>
#include <vector>

namespace {

// Returns the number of boxes, or -1 when the placement is refused.
int64_t checkModel(const VoxFile& file) {
  VoxScene scene;
  std::string error;
  if (!VoxScene::place(file, scene, error)) {
    if (error.empty()) fuzzFinding("a placement was refused without a message");
    return -1;
  }
  const int64_t filled = scene.cells.countFilled();
  if (filled > scene.nbPlacedVoxels) fuzzFinding("more cells filled than voxels placed");
  // A second placement to compare the boxes with.
  VoxScene reference;
  FUZZ_EXPECT(VoxScene::place(file, reference, error));
  const std::vector<VoxelBox> boxes = mergeIntoBoxes(scene.cells);
  FUZZ_EXPECT(scene.cells.countFilled() == 0);
  VoxelGrid covered;
  int64_t volume = 0;
  for (const VoxelBox& box : boxes) {
    if (box.value == 0 || box.cells.isFlat()) fuzzFinding("an empty box");
    for (int a = 0; a < 3; ++a)
      if (box.cells.lo[a] < 0 || box.cells.hi[a] > scene.size[a]) fuzzFinding("a box leaves the model's box");
    for (int y = box.cells.lo.y(); y < box.cells.hi.y(); ++y)
      for (int z = box.cells.lo.z(); z < box.cells.hi.z(); ++z)
        for (int x = box.cells.lo.x(); x < box.cells.hi.x(); ++x) {
          const Int3 cell(x, y, z);
          if (reference.cells.get(cell) != box.value) fuzzFinding("a box holds a cell of another colour");
          if (covered.get(cell) != 0) fuzzFinding("two boxes share a cell");
          covered.set(cell, 1);
          volume += 1;
        }
  }
  if (volume != filled) fuzzFinding("the boxes do not cover every filled cell");
  return static_cast<int64_t>(boxes.size());
}

// The same file as the box content a paste places.
void checkContent(const uint8_t* data, size_t size, size_t nbBoxes) {
  VoxContent model;
  std::string error;
  FUZZ_EXPECT(voxContentOf(data, size, model, error));
  FUZZ_EXPECT(model.content.isWellFormed());
  FUZZ_EXPECT(model.content.zones.size() == nbBoxes);
  FUZZ_EXPECT(model.colours.size() == model.content.types.size());
  FUZZ_EXPECT(model.content.objects.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzFatalHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VoxFile file;
  std::string error;
  bool read = false;
  if (!completesWithoutFatalReport([&] { read = VoxFile::read(data, size, file, error); }))
    fuzzFinding("the reader ended in the fatal report instead of refusing the file");
  if (!read) {
    if (error.empty()) fuzzFinding("a file was refused without a message");
    if (!file.models.empty() || !file.placements.empty()) fuzzFinding("a refused file left models behind");
    return 0;
  }
  if (file.placements.empty()) fuzzFinding("a file that was read shows no model");
  int64_t nbBoxes = -1;
  if (!completesWithoutFatalReport([&] { nbBoxes = checkModel(file); }))
    fuzzFinding("the placement or the merge ended in the fatal report");
  if (nbBoxes >= 0 && !completesWithoutFatalReport([&] { checkContent(data, size, static_cast<size_t>(nbBoxes)); }))
    fuzzFinding("the box content of a model ended in the fatal report");
  return 0;
}
