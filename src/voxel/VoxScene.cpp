#include "voxel/VoxScene.h"

#include <algorithm>
#include <array>

namespace {

using Cell64 = std::array<int64_t, 3>;

// Where a placed model's voxel lies in the file's space. The model turns
// about its centre cell floor(size / 2): a voxel's centre, v + 1/2 - centre,
// is turned, and the cell is the one holding the turned centre, moved by
// the translation. Doubled, the centres are odd whole numbers.
Cell64 placedCell(const VoxPlacement& placement, const Int3& size, int x, int y, int z) {
  const Cell64 local{{x, y, z}};
  Cell64 doubled;
  for (int a = 0; a < 3; ++a) doubled[a] = 2 * local[a] + 1 - 2 * (size[a] / 2);
  const Cell64 turned = placement.turn.apply(doubled);
  Cell64 cell;
  for (int a = 0; a < 3; ++a) cell[a] = (turned[a] - 1) / 2 + placement.translation[a];
  return cell;
}

// The cells a placed model's size covers: per axis the first and the last.
void placedBox(const VoxPlacement& placement, const Int3& size, Cell64& lo, Cell64& hi) {
  const Cell64 a = placedCell(placement, size, 0, 0, 0);
  const Cell64 b = placedCell(placement, size, size.x() - 1, size.y() - 1, size.z() - 1);
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::min(a[i], b[i]);
    hi[i] = std::max(a[i], b[i]);
  }
}

}  // namespace

bool VoxScene::place(const VoxFile& file, VoxScene& scene, std::string& error) {
  scene = VoxScene();
  if (file.placements.empty()) {
    error = "the scene shows no model";
    return false;
  }
  Cell64 lo{}, hi{};
  int64_t voxels = 0;
  for (size_t i = 0; i < file.placements.size(); ++i) {
    const VoxPlacement& placement = file.placements[i];
    const VoxModel& model = file.models[static_cast<size_t>(placement.model)];
    Cell64 a, b;
    placedBox(placement, model.size, a, b);
    for (int k = 0; k < 3; ++k) {
      lo[k] = i == 0 ? a[k] : std::min(lo[k], a[k]);
      hi[k] = i == 0 ? b[k] : std::max(hi[k], b[k]);
    }
    voxels += static_cast<int64_t>(model.voxels.size());
  }
  for (int k = 0; k < 3; ++k)
    if (hi[k] - lo[k] + 1 > MAX_BOX_SIDE) {
      error = "the placed models span " + std::to_string(hi[k] - lo[k] + 1) + " cells along " + "xyz"[k] +
              " (at most " + std::to_string(MAX_BOX_SIDE) + ")";
      return false;
    }
  if (voxels > MAX_VOXELS) {
    error = "the placed models hold " + std::to_string(voxels) + " voxels (at most " + std::to_string(MAX_VOXELS) + ")";
    return false;
  }
  // The file's (x, y, z) is the world's (x, z, -y).
  scene.size = Int3(static_cast<int>(hi[0] - lo[0] + 1), static_cast<int>(hi[2] - lo[2] + 1),
                    static_cast<int>(hi[1] - lo[1] + 1));
  scene.nbPlacedVoxels = voxels;
  // Palette entries of one colour become its first entry, so that they merge.
  std::array<uint8_t, 256> first{};
  for (int i = 1; i < 256; ++i) {
    first[i] = static_cast<uint8_t>(i);
    for (int j = 1; j < i; ++j)
      if (file.palette[j] == file.palette[i]) {
        first[i] = static_cast<uint8_t>(j);
        break;
      }
  }
  for (const VoxPlacement& placement : file.placements) {
    const VoxModel& model = file.models[static_cast<size_t>(placement.model)];
    for (const VoxVoxel& voxel : model.voxels) {
      const Cell64 c = placedCell(placement, model.size, voxel.x, voxel.y, voxel.z);
      scene.cells.set(
          Int3(static_cast<int>(c[0] - lo[0]), static_cast<int>(c[2] - lo[2]), static_cast<int>(hi[1] - c[1])),
          first[voxel.colour]);
    }
  }
  return true;
}
