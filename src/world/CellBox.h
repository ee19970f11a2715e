#pragma once

#include "core/BasicVector.h"

#include <algorithm>
#include <cstdint>

// a / b rounded towards minus infinity: the region index of cell a when b
// is the region's edge in cubes.
inline int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// A box of cells in cube units: per axis from `lo` up to but not including
// `hi`. Its world box runs from lo * 10 to hi * 10.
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

  // No cell at all: the corners share an x, y or z.
  bool isFlat() const { return lo.x() == hi.x() || lo.y() == hi.y() || lo.z() == hi.z(); }
  Int3 size() const { return hi - lo; }
  Float3 worldMin() const { return Float3(lo) * 10.f; }
  Float3 worldMax() const { return Float3(hi) * 10.f; }
};
