#include "world/RegionPassSight.h"

#include "render/WorldDisplay.h"
#include "world/RegionCells.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>

namespace {

// More regions than this in the box to walk (an eye far outside the world):
// every region in range is drawn.
constexpr int64_t MAX_WALKED_REGIONS = int64_t(1) << 20;
// World units around the eye's reach of the near plane that are opened too.
constexpr float NEAR_MARGIN = 1.f;
// How far around a region's vertices the cells they lie in are looked at.
constexpr float VERTEX_MARGIN = 0.5f;
constexpr float CUBE = 10.f;

bool boxesTouch(Float3 aMin, Float3 aMax, Float3 bMin, Float3 bMax) {
  for (int a = 0; a < 3; ++a)
    if (aMax[a] < bMin[a] || bMax[a] < aMin[a]) return false;
  return true;
}

// The cells from lo up to but not including hi that a closed interval
// (relative to the region's corner) touches.
void touchedCells(float from, float to, int& lo, int& hi) {
  const float first = std::floor(from / CUBE);
  lo = static_cast<int>(std::max(-1.f, std::min(32.f, first - (first * CUBE == from ? 1.f : 0.f))));
  hi = static_cast<int>(std::max(-1.f, std::min(33.f, std::floor(to / CUBE) + 1.f)));
}

}  // namespace

RegionPassSight::RegionPassSight(const WorldIndexator& indexator_, Int3 lo, Int3 hi)
    : indexator(indexator_), walk(lo, hi) {}

std::unique_ptr<RegionPassSight> RegionPassSight::walkFrom(const WorldIndexator& indexator, WorldDisplay& display,
                                                           Int3 rangeFrom, Int3 rangeTo) {
  SightView view;
  if (!display.getSightView(view) || !(rangeFrom <= rangeTo)) return nullptr;
  const Int3 eye = indexator.getPosIndex(view.eye);
  Int3 lo, hi;
  int64_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::min(rangeFrom[a], eye[a]);
    hi[a] = std::max(rangeTo[a], eye[a]);
    cells *= static_cast<int64_t>(hi[a]) - lo[a] + 1;
    if (cells > MAX_WALKED_REGIONS) return nullptr;
  }
  std::unique_ptr<RegionPassSight> sight(new RegionPassSight(indexator, lo, hi));
  sight->eyeIndex = eye;
  const float reach = view.nearReach + NEAR_MARGIN;
  sight->nearFrom = indexator.getPosIndex(view.eye - Float3(reach, reach, reach));
  sight->nearTo = indexator.getPosIndex(view.eye + Float3(reach, reach, reach));
  sight->nearOpened = display.sightFault() != SightFault::NEAR_PLANE_IGNORED;

  const float edge = indexator.regionSize;
  for (int z = lo.z(); z <= hi.z(); ++z)
    for (int y = lo.y(); y <= hi.y(); ++y)
      for (int x = lo.x(); x <= hi.x(); ++x) {
        const Int3 p(x, y, z);
        const bool opened = sight->isOpened(p);
        const Float3 min = sight->cellMin(p);
        sight->walk.setEnterable(p, opened || display.mayShowBox(min, min + Float3(edge, edge, edge)));
        if (opened || !indexator.isValidIndex(p)) continue;
        const WorldRegion* region = indexator.findRegion(p);
        if (region != nullptr && region->sight != nullptr && !region->sight->seeThrough)
          sight->walk.setConnections(p, region->sight->connections);
      }
  sight->walk.walk(eye, display.sightFault() == SightFault::FIRST_ENTRY_ONLY,
                   display.sightFault() != SightFault::GAPS_IGNORED);
  return sight;
}

Float3 RegionPassSight::cellMin(Int3 p) const {
  Float3 min;
  for (int a = 0; a < 3; ++a) min[a] = static_cast<float>(indexator.tableRegionOrigin[a] + p[a]) * indexator.regionSize;
  return min;
}

bool RegionPassSight::isOpened(Int3 p) const {
  if (p == eyeIndex) return true;
  return nearOpened && p >= nearFrom && p <= nearTo;
}

bool RegionPassSight::boxInFilledCells(Int3 p, Float3 min, Float3 max) const {
  if (isOpened(p) || !indexator.isValidIndex(p)) return false;
  const WorldRegion* region = indexator.findRegion(p);
  if (region == nullptr || region->sight == nullptr || region->sight->seeThrough) return false;
  const Float3 corner = cellMin(p);
  Int3 lo, hi;
  for (int a = 0; a < 3; ++a) touchedCells(min[a] - corner[a], max[a] - corner[a], lo[a], hi[a]);
  return region->sight->filled.allFilled(lo, hi);
}

bool RegionPassSight::geometryMayShow(Int3 p, const WorldRegion& region) const {
  if (walk.isReached(p)) return true;
  const VBOBounds& bounds = region.vboSet->getBounds();
  if (!bounds.hasVertices) return false;
  if (!bounds.finite) return true;
  const float edge = indexator.regionSize;
  const Float3 cell = cellMin(p);
  if (bounds.min >= cell && bounds.max <= cell + Float3(edge, edge, edge)) return false;
  // Vertices outside the region's cube show only through the regions they
  // lie in.
  const Float3 margin(VERTEX_MARGIN, VERTEX_MARGIN, VERTEX_MARGIN);
  const Float3 min = bounds.min - margin, max = bounds.max + margin;
  const Int3 from = indexator.getPosIndex(min) - Int3(1, 1, 1), to = indexator.getPosIndex(max) + Int3(1, 1, 1);
  for (int a = 0; a < 3; ++a)
    if (static_cast<int64_t>(to[a]) - from[a] > 8) return true;
  for (int z = from.z(); z <= to.z(); ++z)
    for (int y = from.y(); y <= to.y(); ++y)
      for (int x = from.x(); x <= to.x(); ++x) {
        const Int3 q(x, y, z);
        const Float3 qMin = cellMin(q);
        if (q == p || !boxesTouch(min, max, qMin, qMin + Float3(edge, edge, edge))) continue;
        // Beyond the walked box nothing is known.
        if (!walk.contains(q)) return true;
        // Reached through open space, lines of sight may pass between its
        // faces into its occluders.
        if (walk.isReachedInOpen(q) || (walk.isReached(q) && !boxInFilledCells(q, min, max))) return true;
      }
  return false;
}
