#pragma once

#include "voxel/VoxelGrid.h"
#include "world/CellBox.h"

#include <cstdint>
#include <vector>

// A box of cells that all hold one value.
struct VoxelBox {
  CellBox cells;
  uint8_t value = 0;
};

// Covers the filled cells of the grid with boxes of one value each, no two
// overlapping (a greedy merge: from the first filled cell of each block, a
// run along x as long as the value lasts, grown along z by whole runs,
// then along y by whole slabs). Empties the grid as it goes.
std::vector<VoxelBox> mergeIntoBoxes(VoxelGrid& grid);
