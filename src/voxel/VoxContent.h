#pragma once

#include "voxel/VoxFile.h"
#include "world/BoxContent.h"
#include "world/CubeTypeDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A voxel model file as a box content, ready to be placed like a prefab:
// the box of the placed models (VoxScene: margins included, y up), one
// cube type per colour the voxels use (VoxPictures: its solid-colour
// picture on all six faces), in the order the boxes first use them, and
// the voxels merged into boxes of one colour as its zones. No objects.
struct VoxContent {
  // Largest file read (a full 256^3 model takes 64 MiB).
  static constexpr int64_t MAX_FILE_BYTES = int64_t(1) << 28;

  BoxContent content;
  // The colour of each of the content's types.
  std::vector<VoxColour> colours;
  // Cells filled (voxels after overlaps of a scene's models).
  int64_t nbVoxels = 0;
};

// The cube type of a voxel colour: its picture on every face, stretched
// once over each face at a fixed offset, solid.
CubeTypeDescription voxCubeType(VoxColour colour);

// True for a file name ending in ".vox" (in any case).
bool isVoxFileName(const std::string& name);

// From a file's bytes; false with `error` saying why the file is refused.
bool voxContentOf(const uint8_t* data, size_t size, VoxContent& out, std::string& error);
// From a file: a regular file of at most MAX_FILE_BYTES.
bool loadVoxContentFile(const std::string& path, VoxContent& out, std::string& error);
