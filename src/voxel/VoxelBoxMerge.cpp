/*
 * Turns a voxel grid into boxes by sweeping its blocks: a filled cell grows a box, the box's cells
 * are set to 0, and the sweep goes on. Cleared cells read as empty, so the grid itself records
 * what is covered and no cell lands in two boxes. Growth goes toward larger coordinates and may
 * leave the block it began in.
 */
#include "voxel/VoxelBoxMerge.h"

namespace {

// True when every cell of the box holds `value`.
bool allHold(const VoxelGrid& grid, const CellBox& box, uint8_t value) {
  for (int y = box.lo.y(); y < box.hi.y(); ++y)
    for (int z = box.lo.z(); z < box.hi.z(); ++z)
      for (int x = box.lo.x(); x < box.hi.x(); ++x)
        if (grid.get(Int3(x, y, z)) != value) return false;
  return true;
}

void clearBox(VoxelGrid& grid, const CellBox& box) {
  for (int y = box.lo.y(); y < box.hi.y(); ++y)
    for (int z = box.lo.z(); z < box.hi.z(); ++z)
      for (int x = box.lo.x(); x < box.hi.x(); ++x) grid.set(Int3(x, y, z), 0);
}

// The largest box the greedy rule grows from `start`.
CellBox growFrom(const VoxelGrid& grid, Int3 start, uint8_t value) {
  CellBox box = CellBox::cell(start);
  while (box.hi.x() < VoxelGrid::MAX_SIDE && grid.get(Int3(box.hi.x(), start.y(), start.z())) == value) box.hi.x() += 1;
  for (int axis : {2, 1}) {
    while (box.hi[axis] < VoxelGrid::MAX_SIDE) {
      CellBox next = box;
      // Only the layer just beyond the box is tested: a box of 5 x 1 x 1 cells tests 5 to grow
      // along z, and once it is 3 deep, 15 per step along y.
      next.lo[axis] = box.hi[axis];
      next.hi[axis] = box.hi[axis] + 1;
      if (!allHold(grid, next, value)) break;
      box.hi[axis] += 1;
    }
  }
  return box;
}

}  // namespace

std::vector<VoxelBox> mergeIntoBoxes(VoxelGrid& grid) {
  std::vector<VoxelBox> boxes;
  for (const Int3& corner : grid.tileCorners())
    for (int y = 0; y < VoxelGrid::TILE; ++y)
      for (int z = 0; z < VoxelGrid::TILE; ++z)
        for (int x = 0; x < VoxelGrid::TILE; ++x) {
          const Int3 cell = corner + Int3(x, y, z);
          const uint8_t value = grid.get(cell);
          if (value == 0) continue;
          const CellBox box = growFrom(grid, cell, value);
          clearBox(grid, box);
          boxes.push_back(VoxelBox{box, value});
        }
  return boxes;
}
