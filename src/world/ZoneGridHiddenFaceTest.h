#pragma once

#include "world/HiddenFaceTest.h"

#include <cstdint>
#include <vector>

class CubeZone;

// The hidden-face test through a uniform grid over the solid zones of a
// list. It gives exactly the answers of the literal test: only solid zones
// (valid, collidable type) can hide a face, a zone that contains the four
// probes contains the first one and every zone is filed in each grid cell
// its box reaches into (a first probe that is the first float of its cell,
// which a box may only touch, goes through every zone); zones with
// non-finite bounds, zones spanning very many cells and probes with
// non-finite coordinates are tested one by one.
class ZoneGridHiddenFaceTest : public HiddenFaceTest {
 public:
  // The list must stay unchanged while the test is used.
  explicit ZoneGridHiddenFaceTest(const std::vector<CubeZone>& zones);
  bool isFaceHidden(const CubeZone& self, const Float3 probes[4]) const override;

 private:
  struct Solid {
    const CubeZone* zone;
    Float3 min;
    Float3 max;
  };
  static bool probeBox(const Float3 probes[4], Float3& min, Float3& max);
  static bool containsBox(const Solid& solid, const Float3& min, const Float3& max);
  static bool containsAll(const Solid& solid, const Float3 probes[4]);
  // Whether a solid of the index list other than self contains the box.
  bool anyContains(const int32_t* begin, const int32_t* end, const CubeZone& self, const Float3& min,
                   const Float3& max) const;
  int cellIndex(int axis, float coordinate) const;
  int cellOfPoint(const Float3& point) const;
  int cellOf(int x, int y, int z) const { return x + (y + z * dims[1]) * dims[0]; }

  std::vector<Solid> solids;
  // Solids tested for every face: non-finite bounds or a very large span.
  std::vector<int32_t> alwaysTested;
  Float3 gridMin;
  Float3 inverseCellSize;
  int dims[3] = {1, 1, 1};
  float lastCell[3] = {0.f, 0.f, 0.f};
  // Cell c holds solids cellSolids[cellStart[c] .. cellStart[c + 1]).
  std::vector<int32_t> cellStart;
  std::vector<int32_t> cellSolids;
};
