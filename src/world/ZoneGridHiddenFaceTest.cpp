#include "world/ZoneGridHiddenFaceTest.h"

#include "core/Fatal.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Across, one cube: the typical zone edge, so a dense region files each zone
// in few cells. Upwards, eight: ground is mostly columns many cubes tall
// under a one-cube cap, which taller cells file in fewer of them.
constexpr double CELL_SIZES[3] = {10.0, 80.0, 10.0};
constexpr int MAX_CELLS_PER_AXIS = 64;
// Zones touching more cells than this are tested for every face instead.
constexpr int64_t MAX_SPAN_CELLS = 4096;

bool isFinite(const Float3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The next float towards minus infinity (of a finite value; below the
// lowest float comes minus infinity).
float below(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // +0 goes the way of -0; the magnitude grows below zero and shrinks above it.
  if (bits == 0) bits = 0x80000000u;
  bits = (bits & 0x80000000u) != 0 ? bits + 1 : bits - 1;
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}

}  // namespace

ZoneGridHiddenFaceTest::ZoneGridHiddenFaceTest(const std::vector<CubeZone>& zones) {
  CHECK(cubeTypeManager != nullptr);
  solids.reserve(zones.size());
  for (const CubeZone& zone : zones) {
    CHECK_AS(zone.cubeTypeIndex >= 0, "id >= 0");
    if (!cubeTypeManager->isValidIndex(zone.cubeTypeIndex)) continue;
    if (!cubeTypeManager->getCubeType(zone.cubeTypeIndex)->collidable) continue;
    solids.push_back(Solid{&zone, zone.getMin(), zone.getMax()});
  }

  bool any = false;
  Float3 gridMax;
  for (int32_t i = 0; i < static_cast<int32_t>(solids.size()); ++i) {
    const Solid& solid = solids[static_cast<size_t>(i)];
    if (!isFinite(solid.min) || !isFinite(solid.max)) {
      alwaysTested.push_back(i);
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      gridMin[a] = any ? std::min(gridMin[a], solid.min[a]) : solid.min[a];
      gridMax[a] = any ? std::max(gridMax[a], solid.max[a]) : solid.max[a];
    }
    any = true;
  }
  for (int a = 0; a < 3; ++a) {
    // Negative when every solid has a negative size.
    double extent = any ? std::max(0.0, static_cast<double>(gridMax[a]) - static_cast<double>(gridMin[a])) : 0.0;
    double cellSize = std::max(CELL_SIZES[a], extent / MAX_CELLS_PER_AXIS);
    inverseCellSize[a] = static_cast<float>(1.0 / cellSize);
    dims[a] = std::min(MAX_CELLS_PER_AXIS, static_cast<int>(extent / cellSize) + 1);
    lastCell[a] = static_cast<float>(dims[a] - 1);
  }

  // Cell ranges of every regular solid; the grid is filled in two passes.
  const size_t nbCells = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
  std::vector<int32_t> counts(nbCells + 1, 0);
  std::vector<std::array<int, 6>> ranges(solids.size());
  std::vector<bool> inGrid(solids.size(), false);
  for (size_t i = 0; i < solids.size(); ++i) {
    const Solid& solid = solids[i];
    if (!isFinite(solid.min) || !isFinite(solid.max)) continue;
    std::array<int, 6>& r = ranges[i];
    int64_t span = 1;
    for (int a = 0; a < 3; ++a) {
      r[a] = cellIndex(a, solid.min[a]);
      // Up to the cell of the float below the maximum: a point inside lies
      // below that float or on the maximum, and cellOfPoint refuses points
      // that are the first float of their cell.
      r[a + 3] = std::max(r[a], cellIndex(a, below(solid.max[a])));
      span *= r[a + 3] - r[a] + 1;
    }
    if (span > MAX_SPAN_CELLS) {
      alwaysTested.push_back(static_cast<int32_t>(i));
      continue;
    }
    inGrid[i] = true;
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x) counts[static_cast<size_t>(cellOf(x, y, z)) + 1] += 1;
  }
  cellStart.assign(nbCells + 1, 0);
  for (size_t c = 0; c < nbCells; ++c) cellStart[c + 1] = cellStart[c] + counts[c + 1];
  cellSolids.resize(static_cast<size_t>(cellStart[nbCells]));
  std::vector<int32_t> next(cellStart.begin(), cellStart.end() - 1);
  for (size_t i = 0; i < solids.size(); ++i) {
    if (!inGrid[i]) continue;
    const std::array<int, 6>& r = ranges[i];
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x)
          cellSolids[static_cast<size_t>(next[static_cast<size_t>(cellOf(x, y, z))]++)] = static_cast<int32_t>(i);
  }
}

// Non-decreasing in the coordinate (each rounding step keeps the order), so
// a box's cell range holds the cell of every point inside it. Only finite
// coordinates are asked for.
int ZoneGridHiddenFaceTest::cellIndex(int axis, float coordinate) const {
  const float t = (coordinate - gridMin[axis]) * inverseCellSize[axis];
  return static_cast<int>(std::min(std::max(t, 0.f), lastCell[axis]));
}

// The cell of the point, or -1 when on some axis it is the first float of its cell.
int ZoneGridHiddenFaceTest::cellOfPoint(const Float3& point) const {
  int index[3];
  for (int a = 0; a < 3; ++a) {
    index[a] = cellIndex(a, point[a]);
    if (cellIndex(a, below(point[a])) != index[a]) return -1;
  }
  return cellOf(index[0], index[1], index[2]);
}

// The box around the four probes, or false when a coordinate is not finite.
bool ZoneGridHiddenFaceTest::probeBox(const Float3 probes[4], Float3& min, Float3& max) {
  float lo[3], hi[3];
  bool finite = true;
  for (int a = 0; a < 3; ++a) lo[a] = hi[a] = probes[0][a];
  for (int k = 0; k < 4; ++k)
    for (int a = 0; a < 3; ++a) {
      const float v = probes[k][a];
      finite &= std::isfinite(v);
      lo[a] = v < lo[a] ? v : lo[a];
      hi[a] = v > hi[a] ? v : hi[a];
    }
  min = Float3(lo[0], lo[1], lo[2]);
  max = Float3(hi[0], hi[1], hi[2]);
  return finite;
}

// The comparisons of CubeZone::containsPoint for every probe: with finite
// probes a box holds all four when it holds the box around them.
bool ZoneGridHiddenFaceTest::containsBox(const Solid& solid, const Float3& min, const Float3& max) {
  bool inside = true;
  for (int a = 0; a < 3; ++a) inside &= !(solid.min[a] > min[a]) & !(solid.max[a] < max[a]);
  return inside;
}

bool ZoneGridHiddenFaceTest::containsAll(const Solid& solid, const Float3 probes[4]) {
  // The comparisons of CubeZone::containsPoint, probe after probe.
  for (int k = 0; k < 4; ++k) {
    // Edges count as inside. A NaN makes the comparison false and so does not rule the solid out,
    // which is why non-finite bounds and probes cannot rely on a cell.
    for (int a = 0; a < 3; ++a)
      if (solid.min[a] > probes[k][a]) return false;
    for (int a = 0; a < 3; ++a)
      if (solid.max[a] < probes[k][a]) return false;
  }
  return true;
}

bool ZoneGridHiddenFaceTest::anyContains(const int32_t* begin, const int32_t* end, const CubeZone& self,
                                         const Float3& min, const Float3& max) const {
  for (const int32_t* i = begin; i != end; ++i) {
    const Solid& solid = solids[static_cast<size_t>(*i)];
    if (containsBox(solid, min, max) && solid.zone != &self) return true;
  }
  return false;
}

bool ZoneGridHiddenFaceTest::isFaceHidden(const CubeZone& self, const Float3 probes[4]) const {
  Float3 min, max;
  if (!probeBox(probes, min, max)) {
    for (const Solid& solid : solids)
      if (solid.zone != &self && containsAll(solid, probes)) return true;
    return false;
  }
  const int cell = cellOfPoint(probes[0]);
  if (cell < 0) {
    for (const Solid& solid : solids)
      if (containsBox(solid, min, max) && solid.zone != &self) return true;
    return false;
  }
  const size_t first = static_cast<size_t>(cellStart[static_cast<size_t>(cell)]);
  const size_t end = static_cast<size_t>(cellStart[static_cast<size_t>(cell) + 1]);
  return anyContains(cellSolids.data() + first, cellSolids.data() + end, self, min, max) ||
         anyContains(alwaysTested.data(), alwaysTested.data() + alwaysTested.size(), self, min, max);
}
