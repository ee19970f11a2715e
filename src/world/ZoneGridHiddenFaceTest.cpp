/*
 * Finds out whether a single solid zone covers all four probes of a face, without walking the
 * whole list in the usual case. The constructor copies the boxes of the solid zones, fits a grid
 * around the finite ones and files them by cell in one flat array. isFaceHidden looks up the cell
 * of the first probe and tests the solids filed there, then those in alwaysTested. Filing and
 * lookup must both go through cellIndex, or a covering zone could be missed.
 */
#include "world/ZoneGridHiddenFaceTest.h"

#include "core/Fatal.h"
#include "world/CubeTypeManager.h"
#include "world/CubeZone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One cube: the typical zone edge, so a dense region files each zone in few cells.
constexpr double CELL_SIZE = 10.0;
constexpr int MAX_CELLS_PER_AXIS = 64;
// Zones touching more cells than this are tested for every face instead.
constexpr int64_t MAX_SPAN_CELLS = 4096;

bool isFinite(const Float3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

ZoneGridHiddenFaceTest::ZoneGridHiddenFaceTest(const std::vector<CubeZone>& zones) {
  CHECK(cubeTypeManager != nullptr);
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
    // Left out of the bounds, since one NaN or infinite value would spoil the cell size for the
    // other solids.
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
    // An extent of 320 gives cells of 10 and 33 of them. An extent of 1000 gives cells of 15.625,
    // and the cap cuts 65 to 64, so the far edge shares the last cell.
    double cellSize = std::max(CELL_SIZE, extent / MAX_CELLS_PER_AXIS);
    inverseCellSize[a] = static_cast<float>(1.0 / cellSize);
    dims[a] = std::min(MAX_CELLS_PER_AXIS, static_cast<int>(extent / cellSize) + 1);
  }

  // Cell ranges of every regular solid; the grid is filled in two passes.
  const size_t nbCells = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
  // Shifted by one: slot c + 1 holds the number for cell c. For cells with 2, 0 and 3 entries the
  // running sum below gives cellStart 0, 2, 2, 5.
  std::vector<int32_t> counts(nbCells + 1, 0);
  std::vector<std::array<int, 6>> ranges(solids.size());
  std::vector<bool> inGrid(solids.size(), false);
  for (size_t i = 0; i < solids.size(); ++i) {
    const Solid& solid = solids[i];
    if (!isFinite(solid.min) || !isFinite(solid.max)) continue;
    std::array<int, 6>& r = ranges[i];
    int64_t span = 1;
    for (int a = 0; a < 3; ++a) {
      // A box with min above max on an axis may get an empty range and be filed nowhere. Nothing
      // is lost, as no point lies inside it.
      r[a] = cellIndex(a, solid.min[a]);
      r[a + 3] = cellIndex(a, solid.max[a]);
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
  // The next free slot of each cell, kept apart so that cellStart stays intact for the lookup.
  // This pass must walk the same ranges as the counting pass, or entries would run into the next
  // cell.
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

// Non-decreasing in the coordinate, so a box's cell range holds the cell
// of every point inside it.
int ZoneGridHiddenFaceTest::cellIndex(int axis, float coordinate) const {
  double t = (static_cast<double>(coordinate) - static_cast<double>(gridMin[axis])) *
             static_cast<double>(inverseCellSize[axis]);
  // Coordinates outside the grid clamp to its edge cells. Both tests come before the cast, since
  // NaN or a double beyond the range of int cannot be converted.
  if (!(t > 0.0)) return 0;
  if (t >= static_cast<double>(dims[axis] - 1)) return dims[axis] - 1;
  return static_cast<int>(t);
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

bool ZoneGridHiddenFaceTest::isFaceHidden(const CubeZone& self, const Float3 probes[4]) const {
  bool finiteProbes = true;
  for (int k = 0; k < 4; ++k) finiteProbes = finiteProbes && isFinite(probes[k]);
  if (!finiteProbes) {
    for (const Solid& solid : solids)
      if (solid.zone != &self && containsAll(solid, probes)) return true;
    return false;
  }
  const size_t cell = static_cast<size_t>(
      cellOf(cellIndex(0, probes[0][0]), cellIndex(1, probes[0][1]), cellIndex(2, probes[0][2])));
  for (int32_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i) {
    const Solid& solid = solids[static_cast<size_t>(cellSolids[static_cast<size_t>(i)])];
    // The zone itself is told apart by address, so self must be the element of the list and not a
    // copy of it.
    if (solid.zone != &self && containsAll(solid, probes)) return true;
  }
  for (int32_t i : alwaysTested) {
    const Solid& solid = solids[static_cast<size_t>(i)];
    if (solid.zone != &self && containsAll(solid, probes)) return true;
  }
  return false;
}
