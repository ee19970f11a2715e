#pragma once

#include "core/BasicVector.h"

#include <array>
#include <cstdint>

// The six faces of a region's cube, in the axis order -x, +x, -y, +y, -z, +z:
// face 2 * axis for the low side, 2 * axis + 1 for the high side, so the
// opposite face of f is f ^ 1.
constexpr int NB_REGION_FACES = 6;
// One bit per unordered pair of different faces.
constexpr int NB_REGION_FACE_PAIRS = 15;
constexpr uint16_t ALL_REGION_FACE_PAIRS = (1u << NB_REGION_FACE_PAIRS) - 1u;

// The bit of the pair of faces a and b (a != b, in any order).
int regionFacePairBit(int a, int b);

// Which cells of a region (32 cubes on every axis) an opaque zone fills,
// and which of the region's faces the open cells connect.
class RegionCells {
 public:
  static constexpr int EDGE = 32;

  // Fills the cells from lo up to but not including hi, clamped to the region.
  void fill(Int3 lo, Int3 hi);
  bool isFilled(Int3 cell) const;
  // True when every cell from lo up to but not including hi (clamped to the
  // region) is filled; an empty box is.
  bool allFilled(Int3 lo, Int3 hi) const;
  // Bit regionFacePairBit(a, b) is set when open cells next to face a and
  // open cells next to face b are joined by open cells, each open cell
  // joined to every open cell that shares a face, an edge or a corner with it.
  uint16_t faceConnections() const;

 private:
  // Row y + 32 z: bit x set for a filled cell.
  std::array<uint32_t, EDGE * EDGE> rows{};
};
