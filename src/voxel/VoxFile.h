#pragma once

#include "core/BasicVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One colour of a voxel model's palette.
struct VoxColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const VoxColour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const VoxColour& o) const { return !(*this == o); }
};

// One voxel of a model: its place inside the model's size and its colour
// index (1 to 255; 0 is no voxel).
struct VoxVoxel {
  uint8_t x = 0, y = 0, z = 0, colour = 0;
};

// One model of a file: its size (1 to MAX_MODEL_SIDE per axis, z up) and
// its voxels in file order.
struct VoxModel {
  Int3 size;
  std::vector<VoxVoxel> voxels;
};

// A turn of a model as the scene's rotation byte gives it: a signed
// permutation, output axis i = sign[i] * input axis axis[i].
struct VoxTurn {
  std::array<int, 3> axis{{0, 1, 2}};
  std::array<int, 3> sign{{1, 1, 1}};

  // The turn of a rotation byte; false when the byte names no signed
  // permutation (an axis index of 3, or two rows on one axis).
  static bool fromByte(int byte, VoxTurn& turn);
  // This turn after `inner` (inner first, then this).
  VoxTurn after(const VoxTurn& inner) const;
  // The turned vector.
  std::array<int64_t, 3> apply(const std::array<int64_t, 3>& v) const;
};

// A model where the scene puts it: turned, and its centre moved to
// `translation` (the model's centre is the cell floor(size / 2)).
struct VoxPlacement {
  int model = 0;
  VoxTurn turn;
  std::array<int64_t, 3> translation{{0, 0, 0}};
};

// A voxel model file (the RIFF-like "VOX " format of the common voxel
// editors): its models, its palette and where its scene places the models.
// Reading is pure and bounded: every size and count is checked against
// the bytes that remain and the limits below before anything is reserved.
class VoxFile {
 public:
  // Largest model side (voxel coordinates are bytes).
  static constexpr int MAX_MODEL_SIDE = 256;
  // Most models placed by one scene, and the deepest nesting of its nodes.
  static constexpr int MAX_PLACEMENTS = 1 << 16;
  static constexpr int MAX_SCENE_DEPTH = 64;
  // Most node visits of the walk through the scene (a node reached by two
  // paths is walked twice).
  static constexpr int64_t MAX_SCENE_VISITS = 1 << 18;
  // Largest translation of one scene node, per axis.
  static constexpr int64_t MAX_TRANSLATION = 1 << 20;

  // Reads a whole file. On failure returns false with `error` saying what
  // is wrong (and where), and `file` is left empty.
  static bool read(const uint8_t* data, size_t size, VoxFile& file, std::string& error);

  // The palette of the format's own default, used when a file has none.
  static const std::array<VoxColour, 256>& defaultPalette();

  std::vector<VoxModel> models;
  // By colour index (entry 0 unused).
  std::array<VoxColour, 256> palette{};
  bool hasPalette = false;
  // With a scene, one placement per model the scene shows, in the order
  // of its nodes (a transform node marked hidden, or in a hidden layer,
  // shows nothing below it); without one, the first model as it lies (an animation
  // of several models shows its first frame).
  std::vector<VoxPlacement> placements;
  bool hasScene = false;
};
