#pragma once

#include "core/BasicVector.h"
#include "voxel/VoxFile.h"
#include "voxel/VoxelGrid.h"

#include <cstdint>
#include <string>

// The cells a voxel model file fills, in the world's axes: the models
// placed as the file's scene places them, their box (the union of the
// placed models' sizes, empty margins included) starting at cell (0, 0, 0).
// The file's z is up: a voxel (x, y, z) of a box of (sx, sy, sz) cells
// fills cell (x, z, sy - 1 - y), a turn and not a mirror. Where placed
// models overlap, the one placed last wins. Each filled cell holds its
// colour's index into the file's palette (the first entry of that colour,
// when several entries hold it).
class VoxScene {
 public:
  // Largest side of the box and most voxels of all placed models.
  static constexpr int MAX_BOX_SIDE = 1 << 16;
  static constexpr int64_t MAX_VOXELS = int64_t(1) << 25;

  // False, with `error` saying why, when the box or the voxels exceed the
  // limits above.
  static bool place(const VoxFile& file, VoxScene& scene, std::string& error);

  // The box's size in cells (world axes: y up).
  Int3 size;
  VoxelGrid cells;
  // Voxels of the placed models, before overlaps were merged.
  int64_t nbPlacedVoxels = 0;
};
