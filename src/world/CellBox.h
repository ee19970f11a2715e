#pragma once

#include "core/BasicVector.h"
#include "world/CubeGrid.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// A box of cells in cube units: per axis from `lo` up to but not including
// `hi`. Its world box runs from cellToWorld(lo) to cellToWorld(hi).
struct CellBox {
  Int3 lo, hi;

  // The box between two corner cells, as a marked box covers it.
  static CellBox between(Int3 a, Int3 b) {
    CellBox box;
    for (int i = 0; i < 3; ++i) {
      box.lo[i] = std::min(a[i], b[i]);
      box.hi[i] = std::max(a[i], b[i]);
    }
    return box;
  }
  // The one cell c.
  static CellBox cell(Int3 c) { return CellBox{c, c + Int3(1, 1, 1)}; }
  // The cells of the region holding cell c, for regions of `regionCubes`
  // cubes (corners beyond the int range are held at its ends).
  static CellBox regionOf(Int3 c, int64_t regionCubes) {
    const auto clamp = [](int64_t v) {
      return static_cast<int>(
          std::max<int64_t>(std::numeric_limits<int>::min(), std::min<int64_t>(std::numeric_limits<int>::max(), v)));
    };
    CellBox region;
    for (int a = 0; a < 3; ++a) {
      const int64_t index = floorDivide(c[a], regionCubes);
      region.lo[a] = clamp(index * regionCubes);
      region.hi[a] = clamp((index + 1) * regionCubes);
    }
    return region;
  }

  // No cell at all: the corners share an x, y or z.
  bool isFlat() const { return lo.x() == hi.x() || lo.y() == hi.y() || lo.z() == hi.z(); }
  // The same for the box between two corner cells.
  static bool isFlat(Int3 a, Int3 b) { return between(a, b).isFlat(); }
  Int3 size() const { return hi - lo; }
  Float3 worldMin() const { return cellToWorld(lo); }
  Float3 worldMax() const { return cellToWorld(hi); }
};
