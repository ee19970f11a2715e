#include "world/ZoneCreation.h"

#include "core/Fatal.h"
#include "world/CubeGrid.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <cmath>

namespace {

// Cell coordinates as 64-bit values so that region corners of extreme cells
// (and their differences) never overflow.
struct Cell64 {
  int64_t v[3];
};

int64_t regionCubes() { return cubesPerRegion(worldIndexator->regionSize); }

bool createZone64(IndexedWorld& world, const Cell64& a, const Cell64& b, int32_t cubeTypeIndex) {
  Cell64 positionMin, positionMax;
  for (int i = 0; i < 3; ++i) {
    positionMin.v[i] = std::min(a.v[i], b.v[i]);
    positionMax.v[i] = std::max(a.v[i], b.v[i]);
  }
  CHECK_AS(positionMin.v[0] != positionMax.v[0] && positionMin.v[1] != positionMax.v[1] &&
               positionMin.v[2] != positionMax.v[2],
           "positionMin.x() != positionMax.x() && positionMin.y() != positionMax.y() && positionMin.z() != "
           "positionMax.z()");
  Float3 size, center;
  for (int i = 0; i < 3; ++i) {
    size[i] = static_cast<float>((positionMax.v[i] - positionMin.v[i]) * CUBE_EDGE_UNITS);
    center[i] = static_cast<float>(positionMin.v[i] * CUBE_EDGE_UNITS) + size[i] * 0.5f;
  }
  return world.addCubeZone(size, center, cubeTypeIndex);
}

Cell64 widen(Int3 c) { return Cell64{{c.x(), c.y(), c.z()}}; }

}  // namespace

bool createZone(IndexedWorld& world, Int3 cornerA, Int3 cornerB, int32_t cubeTypeIndex) {
  return createZone64(world, widen(cornerA), widen(cornerB), cubeTypeIndex);
}

bool createZones(IndexedWorld& world, Int3 cornerA, Int3 cornerB, int32_t cubeTypeIndex) {
  CHECK(worldIndexator != nullptr);
  const int64_t rc = regionCubes();
  CHECK(rc > 0);
  Cell64 lo, hi;
  int64_t loIdx[3], hiIdx[3];
  for (int i = 0; i < 3; ++i) {
    lo.v[i] = std::min(cornerA[i], cornerB[i]);
    hi.v[i] = std::max(cornerA[i], cornerB[i]);
    loIdx[i] = static_cast<int64_t>(std::floor(static_cast<float>(lo.v[i]) / static_cast<float>(rc)));
    hiIdx[i] = static_cast<int64_t>(std::floor(static_cast<float>(hi.v[i]) / static_cast<float>(rc)));
  }
  if (loIdx[0] == hiIdx[0] && loIdx[1] == hiIdx[1] && loIdx[2] == hiIdx[2])
    return createZone64(world, hi, lo, cubeTypeIndex);

  // The regions that get a piece: a box ending on a border leaves the last
  // region empty on that axis. Growing the table for all of them at once
  // gives the table that filing piece after piece would, without growing it
  // once per piece; a box that does not fit in the table's bounds is refused
  // as a whole.
  Int3 first, last;
  for (int i = 0; i < 3; ++i) {
    int64_t lastIdx = hiIdx[i] > loIdx[i] && hi.v[i] == hiIdx[i] * rc ? hiIdx[i] - 1 : hiIdx[i];
    if (loIdx[i] < -WorldIndexator::MAX_REGION_INDEX || lastIdx > WorldIndexator::MAX_REGION_INDEX) return false;
    first[i] = static_cast<int>(loIdx[i]);
    last[i] = static_cast<int>(lastIdx);
  }
  if (!worldIndexator->reserveRegions(first, last)) return false;

  // Once a piece fails no further piece is created, so the walk ends there.
  for (int64_t rx = loIdx[0]; rx <= hiIdx[0]; ++rx)
    for (int64_t ry = loIdx[1]; ry <= hiIdx[1]; ++ry)
      for (int64_t rz = loIdx[2]; rz <= hiIdx[2]; ++rz) {
        const int64_t r[3] = {rx, ry, rz};
        Cell64 a, b;
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
          a.v[i] = r[i] == loIdx[i] ? lo.v[i] : r[i] * rc;
          b.v[i] = r[i] == hiIdx[i] ? hi.v[i] : (r[i] + 1) * rc;
          empty = empty || a.v[i] == b.v[i];
        }
        if (empty) continue;
        if (!createZone64(world, b, a, cubeTypeIndex)) return false;
      }
  return true;
}
